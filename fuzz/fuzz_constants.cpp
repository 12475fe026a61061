// Constant expansion, comma text and version texts, as they meet the setup data's strings and
// the script's arguments. Any input must end in a value or in the runtime's own exception
// (an internal error for a malformed constant), never in a crash or a hang.
//
// Input: the first byte selects what the rest is fed to (low two bits) and which lead-byte set
// the constant scanner uses (bit 2: the bytes 0x81..0xFE lead double-byte characters).
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/Exceptions.h"
#include "common/CommaText.h"
#include "common/ConstantExpansion.h"
#include "common/RunState.h"
#include "common/ScriptEvents.h"
#include "common/ShellFolders.h"
#include "common/VersionCheck.h"
#include "setupdata/Messages.h"
#include "startup/CmdLine.h"

namespace {

using cw::fuzz::TBytes;

// A machine with one registry key, one INI value and one environment variable, so that the
// lookups of {reg:}, {ini:} and {%} can succeed as well as fail.
class TFuzzKey : public cw::TRegistryKeyReader {
public:
  bool QueryStringValue(const std::string& ValueName, std::string& Value) override {
    if (ValueName != "Path") return false;
    Value = "C:\\Tool\\";
    return true;
  }
};

class TFuzzScript : public cw::TScriptEvents {
public:
  bool CheckFunction(const std::string& Name) override { return Name.size() % 2 == 0; }
  std::string CodeFunction(const std::string& Name, const std::string& Param) override {
    return Name + "(" + Param + ")";
  }
};

class TFuzzHost : public cw::TConstantHost {
public:
  uintptr_t MainWindowHandle() override { return 100; }
  uintptr_t WizardWindowHandle() override { return 0; }
  std::string ComputerName() override { return "BOX"; }
  std::string UserName() override { return "Ann"; }
  std::string GetEnv(const std::string& Name) override { return Name == "TEMP" ? "C:\\Temp" : ""; }
  std::unique_ptr<cw::TRegistryKeyReader> OpenRegistryKey(uint32_t Root,
                                                          const std::string& SubKey) override {
    if (SubKey != "Software\\X") return nullptr;
    return std::make_unique<TFuzzKey>();
  }
  std::string GetIniString(const std::string& Section, const std::string& Key,
                           const std::string& Default, const std::string& FileName) override {
    return (Section == "S" && Key == "K") ? std::string("ini value") : Default;
  }
  const cw::TRunFacts* RunFacts() override { return &Facts; }
  const cw::TInstallChoices* InstallChoices() override { return &Choices; }

  cw::TRunFacts Facts;
  cw::TInstallChoices Choices;
};

TFuzzHost Host;

// Shell folders that exist, keyed by number: every other folder is unknown ("C101").
std::string FakeShellFolder(int FolderNumber, bool) {
  switch (FolderNumber & 0xFF) {
    case 0x02: return "C:\\Menu\\Programs";
    case 0x17: return "C:\\All\\Programs\\";
    case 0x10: return "C:\\Desktop";
    case 0x1A: return "C:\\AppData";
    default: return "";
  }
}

void PrepareRunState() {
  cw::MessageTable.Texts[cw::msgErrorInternal] = "Internal error: %1";
  cw::SetConstantHost(&Host);
  Host.Choices.Dir = "C:\\";
  Host.Choices.Group = "Group";
  cw::TDirectories& dirs = Host.Facts.Dirs;
  dirs.WindowsDir = "C:\\WINDOWS";
  dirs.SystemDir = "C:\\WINDOWS\\SYSTEM";
  dirs.SystemDrive = "C:";
  dirs.ProgramFilesDir = "C:\\Program Files";
  dirs.CommonFilesDir = "C:\\Program Files\\Common Files";
  dirs.FontsFallbackDir = "C:\\WINDOWS\\SYSTEM";
  dirs.DaoDir = "C:\\Program Files\\Common Files\\Microsoft Shared\\DAO";
  dirs.RunTempDir = "C:\\Temp\\cw-abcde.tmp";
  Host.Facts.Start.SetupSourceDir = "D:\\";
  Host.Facts.Start.SetupProgramFile = "D:\\SETUP.EXE";
  cw::Platform.UsingNewGUI = true;
  cw::Platform.UserIsAdmin = true;
  cw::SetShellFolderLookup(FakeShellFolder);
  cw::SetCommandLine("setup.exe /SILENT /Lang=de \"/Path=C:\\a b\"", "D:\\SETUP.EXE");
  Host.Facts.Start.FirstSwitchParam = 1;
  // A script whose {code:} functions echo their argument and whose checks alternate.
  Host.Facts.Summary.ScriptPresent = true;
  static TFuzzScript Script;
  cw::SetScriptEvents(&Script);
}

void SetLeadBytes(bool DoubleByte) {
  auto& bits = cw::SetupData.InstallHeader.DBCSLeadBytes;
  bits.fill(0);
  if (!DoubleByte) return;
  for (int c = 0x81; c <= 0xFE; ++c) bits[c >> 3] |= static_cast<uint8_t>(1u << (c & 7));
}

void FuzzExpansion(const std::string& Text) {
  const cw::TCustomConstants custom = {{"olddata", "old\\"}, {"break", "\n"}};
  try {
    (void)cw::ExpandConstantsEx(Text, custom);
  } catch (const cw::Exception&) {
  }
  // The scanning primitives on their own: positions they return lie inside the text.
  const size_t brace = Text.find('{');
  if (brace != std::string::npos) {
    const size_t end = cw::SkipConstant(Text, brace);
    if (end != std::string::npos && (end <= brace || end > Text.size())) std::abort();
  }
  const size_t found = cw::FindOutsideBraces(',', Text);
  if (found != std::string::npos && (found >= Text.size() || Text[found] != ',')) std::abort();
  std::string decoded = Text;
  if (cw::DecodePercentEscapes(decoded) && decoded.size() > Text.size()) std::abort();
  decoded = Text;
  if (cw::ConvertPercentStr(decoded) && decoded.size() > Text.size()) std::abort();
}

// Reading and writing comma text: writing a list and reading it back gives the same list
// (except that an empty last item of a longer list is written as a trailing comma, which
// reads as nothing).
void FuzzCommaText(const std::string& Text) {
  const std::vector<std::string> list = cw::SetCommaText(Text);
  const std::string written = cw::GetCommaText(list);
  const bool lastItemKept = list.size() < 2 || !list.back().empty();
  if (lastItemKept && written.size() <= cw::MaxCommaTextLength && cw::SetCommaText(written) != list)
    std::abort();
  (void)cw::CommaTextContainsName(Text, "main");
}

void FuzzVersionTexts(const std::string& Text) {
  cw::TVersionRequirement parsed;
  if (cw::ParseVersionRequirement(Text, parsed))
    (void)cw::FormatWindowsVersion(parsed.WinNTPart, parsed.WinNTServicePack);
  const size_t split = Text.find('|');
  const std::string min = Text.substr(0, split);
  const std::string below = split == std::string::npos ? std::string() : Text.substr(split + 1);
  for (const cw::TOSVersionInfo os : {cw::TOSVersionInfo{true, 0x05000893u, 0x0300},
                                      cw::TOSVersionInfo{false, 0x040A07CEu, 0}}) {
    const int result = cw::ScriptInstallOnThisVersion(min, below, os);
    if (result < 0 || result > 4) std::abort();
  }
  (void)cw::ServicePackFromText(Text.c_str());
}

const std::vector<TBytes>& Seeds() {
  static std::vector<TBytes> seeds;
  if (!seeds.empty()) return seeds;
  auto add = [](uint8_t Mode, const std::string& Text) {
    TBytes seed{Mode};
    seed.insert(seed.end(), Text.begin(), Text.end());
    seeds.push_back(seed);
  };
  add(0, "{app}\\{{x}} {reg:HKLM\\Software\\X,Path|{pf}\\Y}\\z {ini:{win}\\my.ini,S,K|%7c}");
  add(0, "{param:Lang|en} {code:Get|{src}%2c{srcexe}} {%TEMP} {group}\\{olddata}\\a");
  add(4, "{userdesktop}\\\x81}\\{commonprograms}{\x81{}");
  add(1, "Main, \"Help files\",,\"a\"\"b\" c");
  add(2, "4.1, 4.0sp6|0, 5.0.2195");
  add(2, "0, 3.51sp5|4.10.1998,5.1sp2");
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PrepareRunState();
  cw::fuzz::SeedEmptyCorpus(argc, argv, Seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const uint8_t mode = Data[0];
  const std::string text(reinterpret_cast<const char*>(Data + 1), Size - 1);
  SetLeadBytes((mode & 4) != 0);
  switch (mode & 3) {
    case 0: FuzzExpansion(text); break;
    case 1: FuzzCommaText(text); break;
    case 2: FuzzVersionTexts(text); break;
    default:
      FuzzExpansion(text);
      FuzzCommaText(text);
      FuzzVersionTexts(text);
      break;
  }
  cw::ClearShellFolderCache();
  return 0;
}
