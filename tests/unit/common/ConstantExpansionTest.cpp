/*
 * Expands texts with constants in braces against a host made of tables, so the results do not
 * depend on the registry, INI files or shell folders of the machine running the tests. The fixture
 * installs that host, a shell folder lookup and a command line in global state before each test. A
 * test then fills the tables it needs, expands a text and compares the result; failures go through
 * ErrorOf, which reduces the exception to its code. The scanning tests need no fixture, since they
 * work on the text alone.
 */
#include "common/ConstantExpansion.h"

#include <gtest/gtest.h>

#include <map>

#include "TestScriptEvents.h"
#include "base/Exceptions.h"
#include "common/RunState.h"
#include "common/ShellFolders.h"
#include "setupdata/Messages.h"
#include "startup/CmdLine.h"

namespace cw {
namespace {

// A machine made of tables: registry values by "root\key" and name, INI values by
// "file|section|key", environment variables, shell folders by folder number.
class TFakeHost : public TConstantHost {
public:
  struct TValue {
    // False makes QueryStringValue refuse the value although its name exists, which is how a value
    // of another type looks to the expansion.
    bool IsString;
    std::string Data;
  };
  std::map<std::string, std::map<std::string, TValue>> Keys;
  std::map<std::string, std::string> Ini, Env;
  // Every request is recorded, also one that finds nothing, so a test can see the names as they
  // arrived after decoding.
  std::vector<std::string> IniReads;
  TRunFacts Facts;
  TInstallChoices Choices;

  // The expansion gets a pointer to the host's own record, so a test can change Facts or Choices
  // after SetUp and the next expansion sees it.
  const TRunFacts* RunFacts() override { return &Facts; }
  const TInstallChoices* InstallChoices() override { return &Choices; }

  uintptr_t MainWindowHandle() override { return 1234; }
  uintptr_t WizardWindowHandle() override { return 0; }
  std::string ComputerName() override { return "BOX"; }
  std::string UserName() override { return "Ann"; }
  std::string GetEnv(const std::string& Name) override {
    auto it = Env.find(Name);
    return it == Env.end() ? std::string() : it->second;
  }
  std::unique_ptr<TRegistryKeyReader> OpenRegistryKey(uint32_t Root,
                                                      const std::string& SubKey) override {
    auto it = Keys.find(std::to_string(Root) + "\\" + SubKey);
    // A null reader stands for a missing key; the expansion then falls back to the default after
    // the bar.
    if (it == Keys.end()) return nullptr;
    return std::make_unique<TKey>(it->second);
  }
  std::string GetIniString(const std::string& Section, const std::string& Key,
                           const std::string& Default, const std::string& FileName) override {
    IniReads.push_back(FileName + "|" + Section + "|" + Key);
    auto it = Ini.find(FileName + "|" + Section + "|" + Key);
    return it == Ini.end() ? Default : it->second;
  }

private:
  class TKey : public TRegistryKeyReader {
  public:
    explicit TKey(const std::map<std::string, TValue>& Values) : Values(Values) {}
    bool QueryStringValue(const std::string& Name, std::string& Value) override {
      auto it = Values.find(Name);
      if (it == Values.end() || !it->second.IsString) return false;
      Value = it->second.Data;
      return true;
    }

  private:
    // Refers to the entry in Keys, so a reader must not outlive that entry.
    const std::map<std::string, TValue>& Values;
  };
};

// The root in the decimal form OpenRegistryKey builds: 0x80000002 becomes "2147483650", and the
// full table key for example "2147483650\Software\X".
const std::string HKLM = std::to_string(0x80000002u);

class ConstantExpansion : public ::testing::Test {
protected:
  void SetUp() override {
    // ErrorOf recognises an internal error by this text and takes what replaces %1 as the code.
    MessageTable.Texts[msgErrorInternal] = "Internal error: %1";
    SetConstantHost(&Host);
    Host.Choices.Dir = "C:\\App";
    Host.Choices.Group = "My Group";
    Host.Facts.Dirs.WindowsDir = "C:\\WINDOWS";
    Host.Facts.Dirs.SystemDir = "C:\\WINDOWS\\system32";
    Host.Facts.Dirs.ProgramFilesDir = "C:\\Program Files";
    Host.Facts.Dirs.FontsFallbackDir = "C:\\WINDOWS\\system32";
    Host.Facts.Start.SetupSourceDir = "D:\\";
    // Set afresh for every test, because some tests turn them off and TearDown leaves them alone.
    Platform.UsingNewGUI = true;
    Platform.PerMachine = true;
    // The numbers are compared whole, flag bits included: the AppData entry is found only when
    // 0x1A is asked for together with 0x8000. The empty path of 0x14 is a folder the system knows
    // no place for.
    Folders = {{0x10, "C:\\Users\\Ann\\Desktop"},
               {0x19, "C:\\Users\\Public\\Desktop"},
               {0x02, "C:\\Users\\Ann\\Programs\\"},
               {0x17, "C:\\All\\Programs"},
               {0x14, ""},
               {0x1A | 0x8000, "C:\\Users\\Ann\\AppData"}};
    // Paths cached by an earlier test would otherwise answer in place of this table and make
    // LookupCount too low.
    ClearShellFolderCache();
    SetShellFolderLookup([this](int Number, bool) {
      // Counts only the requests that the cache did not answer.
      ++LookupCount;
      auto it = Folders.find(Number);
      return it == Folders.end() ? std::string() : it->second;
    });
    SetCommandLine("setup.exe /Lang=de /x", "C:\\setup.exe");
    Host.Facts.Start.FirstSwitchParam = 1;
  }
  void TearDown() override {
    // The host is a member of the fixture and the lookup captures this, so both must leave the
    // global state before the fixture is destroyed.
    SetConstantHost(nullptr);
    SetShellFolderLookup(nullptr);
    ClearShellFolderCache();
    SetScriptEvents(nullptr);
    // Drops the header options and lead bytes that single tests set, which would change how later
    // tests expand.
    SetupData = TSetupData();
    MessageTable.Texts[msgErrorInternal].clear();
  }

  // The internal error code an expansion raises, or "" when it succeeds.
  std::string ErrorOf(const std::string& S, const TCustomConstants& Custom = {}) {
    try {
      ExpandConstantsEx(S, Custom);
    } catch (const Exception& e) {
      const std::string prefix = "Internal error: ";
      const std::string text = e.what();
      // rfind with position 0 matches only at the start of the text. Any other message gets
      // "other: " in front, so it cannot pass for an expected code.
      return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : "other: " + text;
    }
    return "";
  }

  TFakeHost Host;
  std::map<int, std::string> Folders;
  int LookupCount = 0;
};

// A lone "}" is plain text and "{{" is one literal brace. Pairs are taken from the left: in
// "a{{{app}" the first two braces give "{" and the third opens the constant, so the result is
// "a{C:\App".
TEST_F(ConstantExpansion, BracesAndBackslashes) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"", ""},
      {"plain } text", "plain } text"},
      {"{app}\\x", "C:\\App\\x"},
      {"{{app}", "{app}"},
      {"{app}}", "C:\\App}"},
      {"{{", "{"},
      {"a{{{app}", "a{C:\\App"},
      {"{src}\\setup.exe", "D:\\setup.exe"},  // the drive root's backslash is not doubled
      {"{src}\\\\x", "D:\\\\x"},              // only one backslash is dropped
      {"{\\}\\", "\\\\"},                     // {\} is not a path
      {"{win}{sys}", "C:\\WINDOWSC:\\WINDOWS\\system32"},
      {"{hwnd},{wizardhwnd}", "1234,0"},
      {"{computername}/{username}/{groupname}", "BOX/Ann/My Group"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandConstants(c.In), c.Out) << c.In;
}

TEST_F(ConstantExpansion, ValuesAreNotScannedAgain) {
  // If the result were scanned again, the folder's own "{tmp}" would be taken for a constant.
  Host.Choices.Dir = "C:\\{tmp}";
  EXPECT_EQ(ExpandConstants("{app}"), "C:\\{tmp}");
}

TEST_F(ConstantExpansion, CustomConstants) {
  // Of two entries with the same name the first one counts, so "second" must not appear.
  const TCustomConstants custom{{"olddata", "C:\\old\\"}, {"olddata", "second"}, {"app", "no"}};
  EXPECT_EQ(ExpandConstantsEx("{olddata}\\x", custom), "C:\\old\\\\x");  // not a path
  EXPECT_EQ(ExpandConstantsEx("{app}", custom), "C:\\App");  // built-in constants come first
  EXPECT_EQ(ErrorOf("{olddata}"), "C102");
}

// In this table C102 is an unknown name and C104 a missing closing brace, while C103, C105, C106
// and C100_Zub belong to a malformed reg:, ini:, param: and code: constant. {APP} is unknown
// because case matters there. In "{a{b}" the only closing brace ends the inner constant, so the
// outer one stays open. The last row shows that a default is expanded too and fails with its own
// code.
TEST_F(ConstantExpansion, Errors) {
  struct Case {
    const char* In;
    const char* Code;
  } cases[] = {
      {"{APP}", "C102"},
      {"{}", "C102"},
      {"{app", "C104"},
      {"x{", "C104"},
      {"{app{{}", "C102"},  // "{{" inside does not nest: the constant is "app{{"
      {"{a{b}", "C104"},
      {"{reg:HKLM,Path}", "C103"},
      {"{reg:\\Software,Path}", "C103"},
      {"{reg:HKXX\\Software,Path}", "C103"},
      {"{reg:HKLM\\Software}", "C103"},
      {"{reg:HKLM\\Software,Path|%zz}", "C103"},
      {"{reg:HKLM\\Software,Path|%4}", "C103"},
      {"{ini:,Sec,Key}", "C105"},
      {"{ini:file.ini}", "C105"},
      {"{ini:file.ini,Sec}", "C105"},
      {"{ini:file.ini,Sec|x,y}", "C105"},
      {"{ini:file.ini,Sec,Key|%g0}", "C105"},
      {"{param:a%}", "C106"},
      {"{code:F|%}", "C100_Zub"},
      {"{reg:HKLM\\S,V|{nope}}", "C102"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.In), c.Code) << c.In;
}

TEST_F(ConstantExpansion, DeepNestingIsRefused) {
  std::string s = "x";
  // So many levels must end in an error that can be caught, since unbounded recursion would
  // exhaust the stack. The test fixes only that 10 levels pass and 10000 do not; the limit may lie
  // anywhere between.
  for (int i = 0; i < 10000; ++i) s = "{code:F|" + s + "}";
  EXPECT_EQ(ErrorOf(s), "C104");
  std::string shallow = "x";
  // Without a script, code: gives back its parameter, so "x" comes through all ten levels
  // unchanged.
  for (int i = 0; i < 10; ++i) shallow = "{code:F|" + shallow + "}";
  EXPECT_EQ(ExpandConstants(shallow), "x");
}

TEST_F(ConstantExpansion, Registry) {
  // "Num" exists but is no string, so its default is used. The empty name is reached by leaving
  // the value name out after the comma. "a|b" must be written a%7cb, because a bare bar would
  // start the default.
  Host.Keys[HKLM + "\\Software\\X"] = {{"Path", {true, "C:\\Tool\\"}},
                                       {"Num", {false, "\x05"}},
                                       {"", {true, "default value"}},
                                       {"a|b", {true, "piped"}}};
  // Found only if the {app} inside the key name is expanded before the key is opened.
  Host.Keys[HKLM + "\\Software\\C:\\App"] = {{"V", {true, "nested key"}}};
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"{reg:HKLM\\Software\\X,Path}", "C:\\Tool\\"},
      {"{reg:hklm\\Software\\X,Path}\\x", "C:\\Tool\\x"},  // a path value
      {"{reg:HKLM\\Software\\X,Path|{pf}\\Y}", "C:\\Tool\\"},
      {"{reg:HKLM\\Software\\Missing,Path|{pf}\\Y}", "C:\\Program Files\\Y"},
      {"{reg:HKLM\\Software\\X,Other|{pf}\\Y}", "C:\\Program Files\\Y"},
      {"{reg:HKLM\\Software\\X,Num|no number}", "no number"},
      {"{reg:HKLM\\Software\\X,}", "default value"},
      {"{reg:HKLM\\Software\\X,a%7cb}", "piped"},
      {"{reg:HKCU\\Software\\X,Path|none}", "none"},
      {"{reg:HKLM\\Software\\{app},V}", "nested key"},
      {"{reg:HKLM\\Software\\X,Missing|a%2cb}", "a,b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandConstants(c.In), c.Out) << c.In;
}

TEST_F(ConstantExpansion, Ini) {
  Host.Ini["C:\\WINDOWS\\my.ini|Sec|Key"] = "found";
  Host.Ini["C:\\WINDOWS\\my.ini||Key"] = "no section";
  EXPECT_EQ(ExpandConstants("{ini:{win}\\my.ini,Sec,Key|%7c}"), "found");
  EXPECT_EQ(ExpandConstants("{ini:{win}\\my.ini,Sec,Other|%7c}"), "|");
  EXPECT_EQ(ExpandConstants("{ini:{win}\\my.ini,Sec,Other}"), "");
  // An empty section is passed on as it is; only leaving the section or key out altogether is an
  // error.
  EXPECT_EQ(ExpandConstants("{ini:{win}\\my.ini,,Key}"), "no section");
  // Decoded text is expanded afterwards: a literal brace needs "%7b%7b".
  EXPECT_EQ(ExpandConstants("{ini:{win}\\my%2cini,S%7b%7b,K|d}"), "d");
  // The file name is decoded from "my%2cini" to "my,ini". The section goes from "S%7b%7b" to "S{{"
  // by decoding and then to "S{" by expansion.
  EXPECT_EQ(Host.IniReads.back(), "C:\\WINDOWS\\my,ini|S{|K");
}

TEST_F(ConstantExpansion, Param) {
  EXPECT_EQ(ExpandConstants("{param:Lang|en}"), "de");
  // The switch name is compared without regard to case.
  EXPECT_EQ(ExpandConstants("{param:LANG|en}"), "de");
  EXPECT_EQ(ExpandConstants("{param:Country|{app}}"), "C:\\App");
  EXPECT_EQ(ExpandConstants("{param:x|d}"), "d");  // "/x" has no "="
  // "/Lang=de" is parameter 1, so a search that starts at 2 passes over it and gives the default.
  Host.Facts.Start.FirstSwitchParam = 2;
  EXPECT_EQ(ExpandConstants("{param:Lang|en}"), "en");
}

TEST_F(ConstantExpansion, Code) {
  EXPECT_EQ(ExpandConstants("{code:GetDir|{app}}"), "C:\\App");  // no script: the parameter
  std::vector<std::string> calls;
  TTestScriptEvents script;
  script.OnCode = [&](const std::string& F, const std::string& P) {
    calls.push_back(F + "(" + P + ")");
    return std::string("D:\\Out\\");
  };
  // The script is local to this test, so no code: constant may be expanded between the end of the
  // test and TearDown, which clears the pointer.
  SetScriptEvents(&script);
  // %7c is decoded after the split at the bar, so the script receives "C:\App|x" as one parameter.
  // Its result ends in a backslash, which takes the place of the one before "f".
  EXPECT_EQ(ExpandConstants("{code:GetDir|{app}%7cx}\\f"), "D:\\Out\\f");
  EXPECT_EQ(ExpandConstants("{code:NoParam}"), "D:\\Out\\");
  // A constant without a bar calls the function with an empty parameter.
  EXPECT_EQ(calls, (std::vector<std::string>{"GetDir(C:\\App|x)", "NoParam()"}));
}

TEST_F(ConstantExpansion, Environment) {
  Host.Env["TEMP"] = "C:\\Temp\\";
  EXPECT_EQ(ExpandConstants("{%TEMP}\\a"), "C:\\Temp\\a");
  // An unset variable gives an empty text, not an error.
  EXPECT_EQ(ExpandConstants("[{%UNSET}]"), "[]");
}

TEST_F(ConstantExpansion, ShellFolders) {
  EXPECT_EQ(ExpandConstants("{commondesktop}"), "C:\\Users\\Public\\Desktop");
  EXPECT_EQ(ExpandConstants("{userdesktop}"), "C:\\Users\\Ann\\Desktop");
  EXPECT_EQ(ExpandConstants("{userprograms}\\x"), "C:\\Users\\Ann\\Programs\\x");
  EXPECT_EQ(ExpandConstants("{userappdata}"), "C:\\Users\\Ann\\AppData");
  EXPECT_EQ(ExpandConstants("{fonts}"), "C:\\WINDOWS\\system32");  // no folder: fallback
  // This folder is missing from the table and, unlike the fonts folder, has no fallback directory.
  EXPECT_EQ(ErrorOf("{usertemplates}"), "C101");
  // A common folder the system does not know falls back to the user's.
  Folders[0x15] = "C:\\Users\\Ann\\Templates";
  // The empty answer for this folder may already be cached from the failed expansion above, and
  // would hide the new entry.
  ClearShellFolderCache();
  EXPECT_EQ(ExpandConstants("{commontemplates}"), "C:\\Users\\Ann\\Templates");
}

TEST_F(ConstantExpansion, ShellFoldersAreCached) {
  // Four constants name two folders, so the lookup should run twice.
  ExpandConstants("{userdesktop}{userdesktop}{fonts}{fonts}");
  EXPECT_EQ(LookupCount, 2);  // the empty fonts folder is cached too
}

TEST_F(ConstantExpansion, NonAdministratorGetsUserFolders) {
  // The common desktop is still in the table, so getting the user's path shows that PerMachine
  // decides, not a missing folder.
  Platform.PerMachine = false;
  EXPECT_EQ(ExpandConstants("{commondesktop}"), "C:\\Users\\Ann\\Desktop");
}

TEST_F(ConstantExpansion, WithoutTheNewShellOnlyFontsHasAFolder) {
  Platform.UsingNewGUI = false;
  EXPECT_EQ(ErrorOf("{userdesktop}"), "C101");
  EXPECT_EQ(ErrorOf("{localappdata}"), "C101");
  EXPECT_EQ(ExpandConstants("{fonts}"), "C:\\WINDOWS\\system32");
  EXPECT_EQ(ErrorOf("{group}"), "C100");
  // The desktop is in the table too, so the errors above come from refusing before any lookup; the
  // fonts path is the fallback directory.
  EXPECT_EQ(LookupCount, 0);
}

TEST_F(ConstantExpansion, Group) {
  EXPECT_EQ(ExpandConstants("{group}\\App.lnk"), "C:\\All\\Programs\\My Group\\App.lnk");
  // The option switches to the user's Programs folder even though PerMachine is true. That folder
  // ends in a backslash in the table, and joining the group name must not double it.
  SetupData.InstallHeader.Options.Include(hfUsePersonalMenu);
  EXPECT_EQ(ExpandConstants("{group}"), "C:\\Users\\Ann\\Programs\\My Group");
}

TEST_F(ConstantExpansion, LeadBytesAreNotBraces) {
  // 0x81 leads a double-byte character; its trail byte here is "{" or "}".
  SetupData.InstallHeader.DBCSLeadBytes[0x81 >> 3] |= 1 << (0x81 & 7);
  EXPECT_EQ(ExpandConstants("\x81{x"), "\x81{x");
  EXPECT_EQ(ExpandConstants("{code:F|\x81}x}"), "\x81}x");
  // The first comma is a trail byte and belongs to the key name, so the second one separates the
  // value name. In the default, likewise, the bar after 0x81 is text.
  EXPECT_EQ(ExpandConstants("{reg:HKLM\\S\x81,,V|\x81|d}"), "\x81|d");
}

// The result is the index just after the closing brace, or npos when the constant is never closed.
// In "{a{{{b}}" the braces at 2 and 3 are a literal pair, the one at 4 opens a second level, and
// those at 6 and 7 close both, which gives 8.
TEST(ConstantScanning, SkipConstant) {
  struct Case {
    const char* S;
    size_t Start;
    size_t End;
  } cases[] = {
      {"{app}x", 0, 5},
      {"{", 0, std::string::npos},
      {"{{", 0, 2},
      {"{a{b}c}d", 0, 7},
      {"{a{{b}", 0, 6},    // "{{" inside is a literal pair
      {"{a{{{b}}", 0, 8},  // the third brace opens a level again
      {"{a{b}", 0, std::string::npos},
      {"x{y}", 1, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(SkipConstant(c.S, c.Start), c.End) << c.S;
}

TEST(ConstantScanning, FindOutsideBraces) {
  EXPECT_EQ(FindOutsideBraces(',', "a,b"), 1u);
  EXPECT_EQ(FindOutsideBraces(',', "{a,b},c"), 5u);
  // An unclosed brace hides everything after it.
  EXPECT_EQ(FindOutsideBraces(',', "{a,b"), std::string::npos);
  EXPECT_EQ(FindOutsideBraces(',', "abc"), std::string::npos);
  // The character is compared before a brace is skipped as a constant, so an opening brace can
  // itself be searched for.
  EXPECT_EQ(FindOutsideBraces('{', "a{b}"), 1u);
}

// DecodePercentEscapes leaves text inside braces alone, so that a nested constant can decode its
// own escapes, and therefore fails on an unclosed brace. ConvertPercentStr pays no heed to braces:
// "{x%7c}%7c" becomes "{x%7c}|" with the first and "{x|}|" with the second.
TEST(ConstantScanning, PercentEscapes) {
  struct Case {
    const char* In;
    bool Ok;
    const char* Decoded;
    bool ConvertOk;
    const char* Converted;
  } cases[] = {
      {"a%7cb%2C", true, "a|b,", true, "a|b,"},
      {"%25%7b", true, "%{", true, "%{"},
      {"{x%7c}%7c", true, "{x%7c}|", true, "{x|}|"},
      {"%", false, "", false, ""},
      {"%4", false, "", false, ""},
      {"%g1", false, "", false, ""},
      {"{x", false, "", true, "{x"},
      {"", true, "", true, ""},
  };
  for (const Case& c : cases) {
    std::string s = c.In;
    EXPECT_EQ(DecodePercentEscapes(s), c.Ok) << c.In;
    // After a failure the content of the string is not promised, so it is not compared.
    if (c.Ok) {
      EXPECT_EQ(s, c.Decoded) << c.In;
    }
    // Both functions work in place, so the second needs the input again.
    s = c.In;
    EXPECT_EQ(ConvertPercentStr(s), c.ConvertOk) << c.In;
    if (c.ConvertOk) {
      EXPECT_EQ(s, c.Converted) << c.In;
    }
  }
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// {cm:Name,Arg...}: the active language's text, its arguments expanded and escaped like reg:'s;
// an unknown name is an internal error, and the checker reports the names it meets.
TEST_F(ConstantExpansion, CustomMessagesOfTheActiveLanguage) {
  TMessageLanguage en{"en", "English", 0x0409, std::vector<std::string>(SetupMessageCount), {{"Run", "Run %1 in %2"}}, {}, {}, {}};
  TMessageLanguage de = en;
  de.Name = "de";
  de.CustomMessages = {{"Run", "%1 in %2 starten"}};
  LoadMessageTableFromData(BuildMessagesData({en, de}));
  SelectMessageLanguage(1);
  // Must follow the loading, which brings in the languages' own texts, empty here; without the
  // prefix ErrorOf could not recognise the code.
  MessageTable.Texts[msgErrorInternal] = "Internal error: %1";
  EXPECT_EQ(ExpandConstants("{cm:Run,Tool,{app}}"), "Tool in C:\\App starten");
  // %2c is decoded only after the arguments are split, so "a,b" is one argument. Nothing is left
  // for %2, which stays as written.
  EXPECT_EQ(ExpandConstants("{cm:Run,a%2cb}"), "a,b in %2 starten");
  EXPECT_EQ(ErrorOf("{cm:Walk}"), "C102");
  std::vector<std::string> names;
  EXPECT_FALSE(CheckConstants("{app}\\{cm:Walk,{cm:Run}}", {}, [](const std::string&) {},
                              [&](const std::string& Name) { names.push_back(Name); }));
  // A constant in an argument is reported before the one that holds it.
  EXPECT_EQ(names, (std::vector<std::string>{"Run", "Walk"}));
  FreeMessageTable();
}

}  // namespace
}  // namespace cw
