/*
 * Replaces constants in braces by scanning a text from left to right and handing the content of
 * each one to ExpandOneConstant, which tries the plain values, custom messages, path values and
 * lastly the caller's own names. Constants with arguments are split at separators outside nested
 * braces, then their escapes are decoded, and then the arguments go back through
 * ExpandConstantsEx. CheckConstants runs this same code with the host taken away and a record of
 * the first fault in place. The host, that record and the nesting count are shared by all calls
 * without a lock, so only one thread at a time may expand.
 */
#include "common/ConstantExpansion.h"

#include <functional>
#include <optional>

#include "base/Exceptions.h"
#include "common/CmdLineParams.h"
#include "common/ErrorMessages.h"
#include "common/Locale.h"
#include "common/PathNames.h"
#include "common/RunState.h"
#include "common/ScriptEvents.h"
#include "common/ShellFolders.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

// Null until SetConstantHost is called and again during a check, so every use below has to cope
// with null.
TConstantHost* Host = nullptr;

const TRunFacts& Facts() {
  // Static because the result is a reference: the empty facts must outlive the call.
  static const TRunFacts None;
  const TRunFacts* facts = Host ? Host->RunFacts() : nullptr;
  return facts ? *facts : None;
}

const TInstallChoices& Choices() {
  static const TInstallChoices None;
  const TInstallChoices* choices = Host ? Host->InstallChoices() : nullptr;
  return choices ? *choices : None;
}

// Set while CheckConstants reads a text: nothing is looked up, the first fault is recorded.
struct TConstantCheckState {
  // These point to the parameters of CheckConstants and are valid only while it runs. The first is
  // called without a test and must hold a function; the second may be empty.
  const std::function<void(const std::string&)>* OnCodeFunction;
  const std::function<void(const std::string&)>* OnCustomMessage;
  // Empty means that nothing has been recorded yet; once filled, neither is overwritten.
  std::string Code, Constant;
};
TConstantCheckState* Checking = nullptr;

// Records the code before raising, because CheckConstants reads it from the state and not from the
// exception. A code already there stays, so the first fault is the one reported.
[[noreturn]] void BadConstant(const std::string& Code) {
  if (Checking && Checking->Code.empty()) Checking->Code = Code;
  RaiseInternalError(Code);
}

// Deeper nesting than any real path needs; refused so a hostile text cannot exhaust the stack.
constexpr int MaxNestingDepth = 64;
int NestingDepth = 0;

// Counts the ExpandConstantsEx calls that are open at once. The outermost text is level 1, level
// 64 still passes and level 65 raises C104.
class TNestingGuard {
public:
  TNestingGuard() {
    if (++NestingDepth > MaxNestingDepth) {
      // The destructor does not run for an object whose constructor throws, so the count must be
      // taken back here, or each refusal would lower the limit for later expansions.
      --NestingDepth;
      BadConstant("C104");
    }
  }
  ~TNestingGuard() { --NestingDepth; }
  TNestingGuard(const TNestingGuard&) = delete;
  TNestingGuard& operator=(const TNestingGuard&) = delete;
};

// Constant scanning uses the setup header's own lead-byte set.
size_t CharLen(const std::string& S, size_t I) {
  // Going byte by byte would be wrong: the second byte of a double-byte character can have the
  // value of a backslash or a brace.
  return CharLengthAt(S, I, TLeadByteSet{SetupData.InstallHeader.DBCSLeadBytes, false});
}

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// Decodes the escape at S[I] ("%" + two hex digits) in place; false when it is malformed.
bool DecodeEscapeAt(std::string& S, size_t I) {
  // Both digits must exist after the percent sign: "%7" at the end of the text is malformed.
  if (I + 2 >= S.size()) return false;
  const int hi = HexDigitValue(S[I + 1]), lo = HexDigitValue(S[I + 2]);
  if (hi < 0 || lo < 0) return false;
  // Three characters become one: for "%7c" the value is 7 * 16 + 12 = 124, the "|". S is untouched
  // when the function returns false.
  S.replace(I, 3, 1, static_cast<char>(hi * 16 + lo));
  return true;
}

// Splits S at the first Sep outside constants. Without Sep: nullopt.
struct TSplit {
  std::string Left, Right;
};
std::optional<TSplit> SplitOutsideBraces(char Sep, const std::string& S) {
  // An unterminated constant ahead of Sep also gives npos, so the caller then sees a missing
  // separator.
  const size_t p = FindOutsideBraces(Sep, S);
  if (p == std::string::npos) return std::nullopt;
  return TSplit{S.substr(0, p), S.substr(p + 1)};
}
// As above, but a missing Sep leaves everything on the left (an optional "|Default").
TSplit SplitOptional(char Sep, const std::string& S) {
  // "Path" and "Path|" give the same result, an empty right part.
  if (auto split = SplitOutsideBraces(Sep, S)) return *split;
  return TSplit{S, std::string()};
}

// Decodes the escapes of every part; on failure raises the constant kind's internal error.
void DecodeParts(std::initializer_list<std::string*> Parts, const char* ErrorCode) {
  for (std::string* part : Parts)
    if (!DecodePercentEscapes(*part)) BadConstant(ErrorCode);
}

std::optional<uint32_t> RootKeyOf(const std::string& Name) {
  // These are the predefined root key handles of Windows. The gap at 0x80000004 is
  // HKEY_PERFORMANCE_DATA, which cannot be named here.
  static const struct {
    const char* Name;
    uint32_t Handle;
  } roots[] = {{"HKCR", 0x80000000u},
               {"HKCU", 0x80000001u},
               {"HKLM", 0x80000002u},
               {"HKU", 0x80000003u},
               {"HKCC", 0x80000005u}};
  for (const auto& root : roots)
    if (CompareText(Name, root.Name) == 0) return root.Handle;
  return std::nullopt;
}

// {reg:Root\SubKey,ValueName|Default}
std::string ExpandRegConst(const std::string& Args, const TCustomConstants& Custom) {
  // The order of the splits matters. "HKLM\Software\Vendor,Path|{pf}\Tool" first loses "HKLM" at
  // the first backslash, then the default "{pf}\Tool" at the "|", and only then is
  // "Software\Vendor" parted from "Path". Taking the default off before looking for the comma
  // keeps a comma in the default from passing for the one before the value name.
  const auto rootSplit = SplitOutsideBraces('\\', Args);
  if (!rootSplit || rootSplit->Left.empty()) BadConstant("C103");
  const auto root = RootKeyOf(rootSplit->Left);
  if (!root) BadConstant("C103");
  TSplit valueSplit = SplitOptional('|', rootSplit->Right);
  auto keySplit = SplitOutsideBraces(',', valueSplit.Left);
  if (!keySplit) BadConstant("C103");
  std::string subKey = keySplit->Left, valueName = keySplit->Right, def = valueSplit.Right;
  DecodeParts({&subKey, &valueName, &def}, "C103");

  // The default is expanded even when the registry has a value, so a faulty constant in it raises
  // on every machine and not just where the value is missing.
  std::string value = ExpandConstantsEx(def, Custom);
  if (!Host) return value;
  if (auto key = Host->OpenRegistryKey(*root, ExpandConstantsEx(subKey, Custom))) {
    std::string data;
    // The default is replaced only when the query succeeds; a key that opens but lacks the value
    // keeps it. The value name is expanded only once the key is open.
    if (key->QueryStringValue(ExpandConstantsEx(valueName, Custom), data)) value = data;
  }
  return value;
}

// {ini:Filename,Section,Key|Default}
std::string ExpandIniConst(const std::string& Args, const TCustomConstants& Custom) {
  const auto fileSplit = SplitOutsideBraces(',', Args);
  if (!fileSplit || fileSplit->Left.empty()) BadConstant("C105");
  // As with {reg:}, the default comes off before the second comma is sought.
  // "{win}\my.ini,Main,Dir|C:\A,B" gives section "Main", key "Dir" and default "C:\A,B".
  const TSplit defaultSplit = SplitOptional('|', fileSplit->Right);
  const auto keySplit = SplitOutsideBraces(',', defaultSplit.Left);
  if (!keySplit) BadConstant("C105");
  std::string fileName = fileSplit->Left, section = keySplit->Left, key = keySplit->Right,
              def = defaultSplit.Right;
  DecodeParts({&fileName, &section, &key, &def}, "C105");

  // All four arguments are expanded before the host is asked, so a check finds faults in each of
  // them.
  fileName = ExpandConstantsEx(fileName, Custom);
  section = ExpandConstantsEx(section, Custom);
  key = ExpandConstantsEx(key, Custom);
  def = ExpandConstantsEx(def, Custom);
  return Host ? Host->GetIniString(section, key, def, fileName) : def;
}

// {param:Name|Default}: the first parameter "/Name=value" from FirstSwitchParam on.
std::string ExpandParamConst(const std::string& Args, const TCustomConstants& Custom) {
  TSplit split = SplitOptional('|', Args);
  DecodeParts({&split.Left, &split.Right}, "C106");
  const std::string prefix = "/" + ExpandConstantsEx(split.Left, Custom) + "=";
  const std::string def = ExpandConstantsEx(split.Right, Custom);
  // Both parts have been expanded by now, so their faults are found, but the command line stays
  // unread during a check.
  if (Checking) return def;
  for (int i = Facts().Start.FirstSwitchParam; i <= CmdLineParamCount(); ++i) {
    const std::string param = CmdLineParam(i);
    // For {param:Dir|C:\A} the prefix is "/Dir=", and "/Dir=D:\B" yields "D:\B". A bare "/Dir="
    // yields an empty string and not the default, and the first match ends the search.
    if (AnsiSameText(param.substr(0, prefix.size()), prefix)) return param.substr(prefix.size());
  }
  return def;
}

// {code:Function|Param}
std::string ExpandCodeConst(const std::string& Args, const TCustomConstants& Custom) {
  TSplit split = SplitOptional('|', Args);
  DecodeParts({&split.Left, &split.Right}, "C100_Zub");
  const std::string function = ExpandConstantsEx(split.Left, Custom);
  const std::string param = ExpandConstantsEx(split.Right, Custom);
  if (Checking) {
    // A name that another constant computes is known only on the user's machine.
    if (split.Left.find('{') == std::string::npos) (*Checking->OnCodeFunction)(function);
    // The script is not run during a check; the expanded parameter takes the place of its result.
    return param;
  }
  return ScriptEvents().CodeFunction(function, param);
}

// {cm:Name,Arg1,...}: the active language's custom message, %1... replaced by the arguments.
std::string ExpandCustomMessageConst(const std::string& Args, const TCustomConstants& Custom) {
  std::vector<std::string> parts;
  std::string rest = Args;
  // Each round cuts one part off the front, and the remainder is pushed after the loop.
  // "Hello,{app},x" gives the name "Hello" and two arguments, while "Hello," gives one empty
  // argument.
  for (auto split = SplitOutsideBraces(',', rest); split; split = SplitOutsideBraces(',', rest)) {
    parts.push_back(split->Left);
    rest = split->Right;
  }
  parts.push_back(rest);
  for (std::string& part : parts)
    if (!DecodePercentEscapes(part)) BadConstant("C102");
  // The name has its escapes decoded but is not expanded, unlike the arguments, so a constant
  // cannot compute it.
  const std::string& name = parts.front();
  std::vector<std::string> arguments;
  for (size_t i = 1; i < parts.size(); ++i) arguments.push_back(ExpandConstantsEx(parts[i], Custom));
  if (Checking) {
    // No message is looked up during a check, so an empty name is refused here; whether any other
    // name exists is left to the callback.
    if (name.empty()) BadConstant("C102");
    if (Checking->OnCustomMessage && *Checking->OnCustomMessage) (*Checking->OnCustomMessage)(name);
    return std::string();
  }
  const std::string* text = FindCustomMessage(name);
  if (!text) BadConstant("C102");
  return FormatMsgText(*text, arguments);
}

// {group}: the Programs folder joined with the chosen group name.
std::string ExpandGroupConst() {
  if (Checking) return std::string();
  // The group lies in the common Programs folder unless the header has hfUsePersonalMenu.
  const bool common = !SetupData.InstallHeader.Options.Contains(hfUsePersonalMenu);
  const std::string programs = GetShellFolder(common, sfPrograms);
  if (programs.empty()) BadConstant("C100");
  return PathCombine(programs, Choices().Group);
}

// Returns nothing when Name is no shell folder, which lets the caller try its custom constants. An
// empty string is a result, given while checking. The user's variant is compared first and wins
// where both variants have the same name.
std::optional<std::string> ShellFolderConst(const std::string& Name) {
  for (int id = 0; id < ShellFolderIDCount; ++id)
    for (bool common : {false, true}) {
      const auto folderID = static_cast<TShellFolderID>(id);
      if (Name != ShellFolderConstantName(common, folderID)) continue;
      if (Checking) return std::string();
      std::string path = GetShellFolder(common, folderID);
      if (path.empty()) {
        // Only the fonts folder has a fallback; a missing path for any other would leave a broken
        // file name, so it raises.
        if (folderID != sfFonts) BadConstant("C101");
        path = Facts().Dirs.FontsFallbackDir;
      }
      return path;
    }
  return std::nullopt;
}

struct TDirectoryConst {
  const char* Name;
  // A function and not a string, so the fact is read at each expansion and follows a change of
  // host. The reference points into the host's data or the static empty set.
  const std::string& (*Value)();
  const char* Meaning;
};
// A row here makes a constant both expandable and listed by KnownConstants. A folder that only
// 64-bit Windows has must also be named in Only64BitConsts, or its empty value would pass without
// an error.
const TDirectoryConst DirectoryConsts[] = {
    {"src", []() -> const std::string& { return Facts().Start.SetupSourceDir; }, "the folder setup was started from"},
    {"srcexe", []() -> const std::string& { return Facts().Start.SetupProgramFile; }, "the full path of the setup program"},
    {"tmp", []() -> const std::string& { return Facts().Dirs.RunTempDir; }, "the run's own temporary folder, removed when setup ends"},
    {"app", []() -> const std::string& { return Choices().Dir; }, "the application folder the user chose"},
    {"win", []() -> const std::string& { return Facts().Dirs.WindowsDir; }, "the Windows folder"},
    {"sys", []() -> const std::string& { return Facts().Dirs.SystemDir; }, "the Windows system folder (the 64-bit one in 64-bit install mode)"},
    {"sd", []() -> const std::string& { return Facts().Dirs.SystemDrive; }, "the system drive, e.g. C:"},
    {"pf", []() -> const std::string& { return Facts().Dirs.ProgramFilesDir; }, "the Program Files folder (the 64-bit one in 64-bit install mode)"},
    {"cf", []() -> const std::string& { return Facts().Dirs.CommonFilesDir; }, "the Common Files folder (the 64-bit one in 64-bit install mode)"},
    {"pf32", []() -> const std::string& { return Facts().Dirs.ProgramFiles32Dir; }, "the 32-bit Program Files folder (Program Files (x86) on 64-bit Windows)"},
    {"pf64", []() -> const std::string& { return Facts().Dirs.ProgramFiles64Dir; }, "the 64-bit Program Files folder; 64-bit Windows only"},
    {"cf32", []() -> const std::string& { return Facts().Dirs.CommonFiles32Dir; }, "the 32-bit Common Files folder"},
    {"cf64", []() -> const std::string& { return Facts().Dirs.CommonFiles64Dir; }, "the 64-bit Common Files folder; 64-bit Windows only"},
    {"sys32", []() -> const std::string& { return Facts().Dirs.System32Dir; }, "the 32-bit system folder (SysWOW64 on 64-bit Windows, the system folder elsewhere)"},
    {"sys64", []() -> const std::string& { return Facts().Dirs.System64Dir; }, "the 64-bit system folder; 64-bit Windows only (named System32 in 64-bit install mode, its Sysnative alias in 32-bit mode)"},
    {"userpf", []() -> const std::string& { return Facts().Dirs.UserProgramFilesDir; },
     "the user's own programs folder, for an installation that needs no administrator rights: the system's "
     "(%LOCALAPPDATA%\\Programs) on Windows 7 and later, the local application data folder's Programs before"},
    {"dao", []() -> const std::string& { return Facts().Dirs.DaoDir; }, "the DAO folder (Common Files\\Microsoft Shared\\DAO)"}};

// The folders 32-bit Windows lacks.
constexpr const char* Only64BitConsts[] = {"pf64", "cf64", "sys64"};

// The value of a directory constant; one of the 64-bit folders on 32-bit Windows (where it is
// empty) raises rather than naming a folder that is not there.
const std::string& DirectoryConstValue(const TDirectoryConst& Dir) {
  const std::string& value = Dir.Value();
  // Other folders may be empty and are returned so. The check is exempt because it runs without a
  // host, where every folder is empty.
  if (value.empty() && !Checking)
    for (const char* name : Only64BitConsts)
      if (std::string(Dir.Name) == name) throw Exception(FormatMsg1(msgNotOnThisPlatform, "32-bit Windows"));
  return value;
}

const TDirectoryConst* DirectoryConst(const std::string& Name) {
  for (const auto& dir : DirectoryConsts)
    if (Name == dir.Name) return &dir;
  return nullptr;
}

// Rest is set only on a match. A text shorter than the prefix does not match, while "reg:" alone
// matches with an empty Rest, which the constant's own parser then judges.
bool HasPrefix(const std::string& S, const char* Prefix, std::string& Rest) {
  const std::string p = Prefix;
  if (S.compare(0, p.size(), p) != 0) return false;
  Rest = S.substr(p.size());
  return true;
}

// A new kind needs a row in PlainConsts and a case in PlainConst. Without the case the loop runs
// on and the name is treated as if the table did not have it.
enum class TPlainConst { Backslash, Hwnd, ComputerName, UserName, GroupName, WizardHwnd };
const struct {
  const char* Name;
  TPlainConst Kind;
  const char* Meaning;
} PlainConsts[] = {
    {"\\", TPlainConst::Backslash, "a single backslash"},
    {"hwnd", TPlainConst::Hwnd, "the main window's handle, in decimal"},
    {"computername", TPlainConst::ComputerName, "the computer's name"},
    {"username", TPlainConst::UserName, "the logged-on user's name"},
    {"groupname", TPlainConst::GroupName, "the program group name the user chose"},
    {"wizardhwnd", TPlainConst::WizardHwnd, "the wizard window's handle in decimal; 0 without a wizard"}};

// The constants whose values are not paths.
std::optional<std::string> PlainConst(const std::string& C) {
  for (const auto& plain : PlainConsts) {
    if (C != plain.Name) continue;
    switch (plain.Kind) {
      case TPlainConst::Backslash: return std::string("\\");
      case TPlainConst::Hwnd: return std::to_string(Host ? Host->MainWindowHandle() : 0);
      case TPlainConst::ComputerName: return Host ? Host->ComputerName() : std::string();
      case TPlainConst::UserName: return Host ? Host->UserName() : std::string();
      case TPlainConst::GroupName: return Choices().Group;
      case TPlainConst::WizardHwnd: return std::to_string(Host ? Host->WizardWindowHandle() : 0);
    }
  }
  return std::nullopt;
}

// Indexed by TShellFolderID, so the order must follow that enumeration. An entry left out at the
// end would be a null pointer, from which KnownConstants would build a string.
const char* const ShellFolderMeanings[ShellFolderIDCount] = {
    "desktop", "Start Menu", "Programs folder of the Start Menu", "Startup folder",
    "Send To folder", "Fonts folder", "application data folder", "documents folder",
    "templates folder", "favourites folder", "local (not roaming) application data folder"};

// The constants whose values are paths.
std::optional<std::string> PathConst(const std::string& C, const TCustomConstants& Custom) {
  std::string args;
  // The name is everything after the percent sign. Values from the environment, registry, INI
  // files, command line and script count as paths too: with TEMP set to "C:\", {%TEMP}\x gives
  // "C:\x".
  if (!C.empty() && C[0] == '%') return Host ? Host->GetEnv(C.substr(1)) : std::string();
  if (HasPrefix(C, "reg:", args)) return ExpandRegConst(args, Custom);
  if (HasPrefix(C, "ini:", args)) return ExpandIniConst(args, Custom);
  if (HasPrefix(C, "param:", args)) return ExpandParamConst(args, Custom);
  if (HasPrefix(C, "code:", args)) return ExpandCodeConst(args, Custom);
  if (const TDirectoryConst* dir = DirectoryConst(C)) return DirectoryConstValue(*dir);
  if (C == "group") return ExpandGroupConst();
  return ShellFolderConst(C);
}

}  // namespace

void SetConstantHost(TConstantHost* NewHost) { Host = NewHost; }

// A plain text search that expands nothing. It therefore also finds a constant nested in another's
// arguments, as in {reg:HKCU\A,B|{pf64}}, even if the default would not be used.
bool UsesOnly64BitConstant(const std::string& S) {
  for (const char* name : Only64BitConsts)
    if (S.find("{" + std::string(name) + "}") != std::string::npos) return true;
  return false;
}

// Built-in names come before custom ones, so a caller cannot redefine {app}. A custom value is
// never treated as a path, and a backslash after it stays.
TConstantValue ExpandOneConstant(const std::string& Content, const TCustomConstants& CustomConsts) {
  if (auto value = PlainConst(Content)) return {*value, false};
  std::string args;
  if (HasPrefix(Content, "cm:", args)) return {ExpandCustomMessageConst(args, CustomConsts), false};
  if (auto value = PathConst(Content, CustomConsts)) return {*value, true};
  for (const TCustomConstant& custom : CustomConsts)
    if (custom.Name == Content) return {custom.Value, false};
  BadConstant("C102");
}

namespace {

// ExpandOneConstant; while checking, the innermost constant that fails is noted.
TConstantValue ExpandOneConstantNoted(const std::string& Content, const TCustomConstants& CustomConsts) {
  if (!Checking) return ExpandOneConstant(Content, CustomConsts);
  try {
    return ExpandOneConstant(Content, CustomConsts);
  } catch (...) {
    // Nested constants fail first and the exception then passes outwards, so the innermost one is
    // noted and the outer ones find the field filled. In {ini:a,b,c|{ap}} that is "{ap}".
    if (Checking->Constant.empty()) Checking->Constant = "{" + Content + "}";
    throw;
  }
}

}  // namespace

// Plain, directory and shell folder names come from the tables that expansion searches. The forms
// with arguments and {group} are written out here and must be kept in step with PathConst and
// ExpandOneConstant by hand.
std::vector<TConstantInfo> KnownConstants() {
  std::vector<TConstantInfo> known;
  for (const auto& plain : PlainConsts) known.push_back({plain.Name, plain.Meaning});
  known.push_back({"%NAME", "the environment variable NAME; empty when it is not set"});
  known.push_back({"reg:Root\\SubKey,ValueName|Default",
                   "a string value from the registry (Root: HKCR, HKCU, HKLM, HKU or HKCC); Default when it is missing"});
  known.push_back({"ini:Filename,Section,Key|Default", "a value from an INI file; Default when it is missing"});
  known.push_back({"param:Name|Default", "the value of the command-line parameter /Name=value; Default when it is not given"});
  known.push_back({"cm:Name,Arg1,...",
                   "the custom message Name in the language of the run, %1... replaced by the arguments"});
  known.push_back({"code:Function|Param",
                   "the result of the script's String function Function, called with Param as its one parameter"});
  for (const auto& dir : DirectoryConsts) known.push_back({dir.Name, dir.Meaning});
  known.push_back({"group", "the program group folder the user chose in the Start Menu"});
  for (int id = 0; id < ShellFolderIDCount; ++id) {
    const auto folderID = static_cast<TShellFolderID>(id);
    const std::string user = ShellFolderConstantName(false, folderID), common = ShellFolderConstantName(true, folderID);
    const std::string meaning = ShellFolderMeanings[id];
    // A folder with one name for both variants is listed once, without saying whose it is.
    if (user == common) {
      known.push_back({user, "the " + meaning});
      continue;
    }
    known.push_back({user, "the current user's " + meaning});
    known.push_back({common, "all users' " + meaning + " (the user's own when not an administrator)"});
  }
  return known;
}

std::optional<TConstantFault> CheckConstants(const std::string& S, const std::vector<std::string>& CustomNames,
                                             const std::function<void(const std::string&)>& OnCodeFunction,
                                             const std::function<void(const std::string&)>& OnCustomMessage) {
  TCustomConstants custom;
  // An empty value is enough, since only the name has to be recognised.
  for (const std::string& name : CustomNames) custom.push_back({name, std::string()});
  TConstantCheckState state{&OnCodeFunction, &OnCustomMessage, {}, {}};
  // Saved so that a check begun from a callback of another check hands the outer state back when
  // it ends.
  TConstantCheckState* outer = Checking;
  TConstantHost* host = Host;
  Checking = &state;
  // With no host, the shared code takes its empty-value paths and reaches neither the registry nor
  // the environment. Both globals must be put back after the catch, or later expansions would
  // yield empty values.
  Host = nullptr;
  std::optional<TConstantFault> fault;
  try {
    ExpandConstantsEx(S, custom);
  } catch (const std::exception&) {
    fault = TConstantFault{state.Code, state.Constant};
  }
  Checking = outer;
  Host = host;
  return fault;
}

std::string ExpandConstants(const std::string& S) { return ExpandConstantsEx(S, {}); }

std::string ExpandConstantsEx(const std::string& S, const TCustomConstants& CustomConsts) {
  TNestingGuard guard;
  std::string result = S;
  size_t i = 0;
  while (i < result.size()) {
    if (result[i] != '{') {
      i += CharLen(result, i);
      continue;
    }
    if (i + 1 < result.size() && result[i + 1] == '{') {
      // Drops one brace of the pair and steps over the other, so "a{{b}" becomes "a{b}" and the
      // brace that is left does not open a constant.
      result.erase(i, 1);
      ++i;
      continue;
    }
    const size_t end = SkipConstant(result, i);
    if (end == std::string::npos) {
      // There is no content to name here, so the rest of the text from the brace on is noted.
      if (Checking && Checking->Constant.empty()) Checking->Constant = result.substr(i);
      BadConstant("C104");
    }
    // The end lies one past the closing brace. For "{app}" at 0 it is 5, so the content starts at
    // 1 and is 5 - 0 - 2 = 3 characters long.
    const std::string content = result.substr(i + 1, end - i - 2);
    const TConstantValue value = ExpandOneConstantNoted(content, CustomConsts);
    result.replace(i, end - i, value.Value);
    // Goes on behind the inserted value, so braces in it are left alone: a registry value that
    // holds "{app}" appears literally, and no value can cause endless expansion.
    i += value.Value.size();
    // {app}\x with {app} = "C:\" gives "C:\x".
    if (value.IsPath && PathEndsWithBackslash(value.Value) && i < result.size() &&
        result[i] == '\\')
      result.erase(i, 1);
  }
  return result;
}

std::string ExpandCustomMessages(const std::string& S) {
  std::string result = S;
  for (size_t at = result.find("{cm:"); at != std::string::npos; at = result.find("{cm:", at)) {
    const size_t end = SkipConstant(result, at);
    if (end == std::string::npos) BadConstant("C104");
    // Constants in the message's arguments are expanded in full: {cm:Run,{app}} gets the real
    // folder, while an {app} elsewhere in the text stays as written.
    const std::string value = ExpandOneConstant(result.substr(at + 1, end - at - 2), {}).Value;
    result.replace(at, end - at, value);
    // The search resumes after the value, so a "{cm:" within the message text is not expanded.
    at += value.size();
  }
  return result;
}

// The caller must ensure that S[Start] is the brace, as it is not tested. A brace that ends the
// text has no partner and gives npos.
size_t SkipConstant(const std::string& S, size_t Start) {
  if (Start + 1 >= S.size()) return std::string::npos;
  // A literal pair counts as a complete unit, which lets FindOutsideBraces and
  // DecodePercentEscapes step over it.
  if (S[Start + 1] == '{') return Start + 2;
  int depth = 1;
  bool afterOpening = false;  // the previous character was a "{" that opened a level
  for (size_t i = Start + 1; i < S.size(); i += CharLen(S, i)) {
    const char c = S[i];
    if (c == '{') {
      // "{{" inside a constant is a literal pair: the second brace undoes the first.
      depth += afterOpening ? -1 : 1;
      // In "{a{{b}" the depth goes 1, 2, 1 and the only "}" closes it, giving 6. In "{a{b}}" the
      // inner brace stays open, so the second "}" is needed. Toggling the flag makes a third brace
      // in a row open a level again.
      afterOpening = !afterOpening;
      continue;
    }
    afterOpening = false;
    if (c == '}' && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

// In "{a,b},c" a search for the comma jumps from 0 to 5, past the nested one, and returns 5.
size_t FindOutsideBraces(char Ch, const std::string& S) {
  size_t i = 0;
  while (i < S.size()) {
    if (S[i] == Ch) return i;
    if (S[i] == '{') {
      i = SkipConstant(S, i);
      if (i == std::string::npos) return std::string::npos;
    } else {
      i += CharLen(S, i);
    }
  }
  return std::string::npos;
}

bool DecodePercentEscapes(std::string& S) {
  size_t i = 0;
  while (i < S.size()) {
    if (S[i] == '%') {
      if (!DecodeEscapeAt(S, i)) return false;
      // The decoded character is stepped over and never read as the start of another escape:
      // "%257c" becomes "%7c" and not "|".
      ++i;
    } else if (S[i] == '{') {
      // Escapes in a nested constant must wait for its own splitting. In {param:A|{param:B%7cC}}
      // early decoding would turn the inner name "B|C" into the name "B" with the default "C".
      i = SkipConstant(S, i);
      if (i == std::string::npos) return false;
    } else {
      i += CharLen(S, i);
    }
  }
  return true;
}

// Braces have no meaning here, so escapes within them are decoded as well. On failure the earlier
// escapes stay decoded: "%41%zz" returns false and leaves "A%zz".
bool ConvertPercentStr(std::string& S) {
  for (size_t i = 0; i < S.size(); ++i)
    if (S[i] == '%' && !DecodeEscapeAt(S, i)) return false;
  return true;
}

}  // namespace cw
