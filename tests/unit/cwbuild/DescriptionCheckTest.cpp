// The checks that catch an author's mistakes before any output is written: the script, the
// names of script functions, constants, required values, duplicate keys, near-miss names, and
// the warnings.
#include <gtest/gtest.h>

#include "CwbuildTestSupport.h"
#include "cwbuild/DescriptionError.h"
#include "cwbuild/Diagnostics.h"

namespace cw::test {
namespace {

// Loads descriptions with deliberate mistakes and compares the messages. Each test writes the
// source files it needs into the scratch folder first, since a missing source is itself an error.
// Lists are compared as a whole, so an extra, missing, reordered or reworded message fails the
// test.
class DescriptionCheckTest : public TCwbuildTest {
protected:
  // The error lines of loading Json; empty when it loads.
  std::vector<std::string> Errors(const std::string& Json, const TLoadOptions& Options = {}) {
    try {
      // The second argument is the name that messages start with, which keeps the changing scratch
      // path out of the expected text. Warnings are not returned from here: a description that
      // loads with warnings gives an empty list, just like one without. An exception of another
      // type is not caught and fails the test.
      LoadDescription(WriteFile("desc.json", Json), "desc.json", Options);
      return {};
    } catch (const EDescriptionError& e) {
      return e.Lines();
    }
  }
};

// The doubled backslash leaves the two characters \n in the text, which JSON then turns into a
// line break; a raw line break is not allowed inside a JSON string. The functions cover three
// signatures: IsOk is fit for Check, Name is fit for {code:}, and Count, with its Integer
// parameter, is fit for neither.
const char* const Script =
    "function IsOk: Boolean; begin Result := True; end;\\n"
    "function Name(Default: String): String; begin Result := Default; end;\\n"
    "function Count(S: Integer): String; begin Result := ''; end;";

// A description with the script above, one file whose fields are Fields, and More after it.
std::string WithFile(const std::string& Fields, const std::string& More = "") {
  // The pieces are pasted together as text. Fields follows a comma, so it must not be empty, and
  // More follows a closed list, so it must begin with its own comma, as in , "Ini": [...]. The
  // source a.txt has to exist before the result is loaded.
  return std::string(R"({"Setup": {"ProductName": "T", "ScriptText": ")") + Script + R"("},
    "Files": [{"Source": "a.txt", )" + Fields + "}]" + More + "}";
}

TEST_F(DescriptionCheckTest, EachMistakeIsReportedWithItsPlaceAndFix) {
  WriteFile("a.txt", "a");
  // The error is expected at 3:3, the x after two blanks on the third line. Foo on the fourth line
  // is undeclared as well, but a script stops at its first error, so one message is expected.
  WriteFile("broken.pas", "procedure A;\nbegin\n  x := 1;\n  Foo(2)\nend;");
  // The semicolon is missing after the first A, but this shows only when the next token is read,
  // so the place reported is 4:3, the second A.
  WriteFile("syntax.pas", "procedure A;\nbegin\n  A\n  A;\nend;");
  // Each description holds a single mistake, so a row also shows that no follow-up message
  // appears. Constants are checked inside one another: {code:{code:Nam}} is reported for the inner
  // name, and {reg:...|{pff}} for its default value. In the Registry row {olddata} passes and only
  // {break} is refused. A suggestion appears for a near miss, such as {ap} for {app}, and is left
  // out where nothing is close. Language names are compared without case, so "DE" repeats "de",
  // and the message shows the later spelling.
  struct TCase {
    std::string Json, Message;
  } cases[] = {
      {R"({"Setup": {"ProductName": "T", "ScriptFile": "broken.pas"}})",
       "desc.json: Setup.ScriptFile: broken.pas:3:3: Unknown identifier \"x\""},
      {R"({"Setup": {"ProductName": "T", "ScriptFile": "syntax.pas"}})",
       "desc.json: Setup.ScriptFile: syntax.pas:4:3: Semicolon (';') expected (found \"A\")"},
      {R"({"Setup": {"ProductName": "T", "ScriptText": "procedure A;\nbegin\nend"}})",
       "desc.json: Setup.ScriptText: script:3:4: Unexpected end of file"},
      {WithFile(R"("TargetName": "{app}\\a", "Check": "IsOK2")"),
       "desc.json: Files[0].Check: the script has no function \"IsOK2\" (expected a Boolean function without parameters)"},
      {WithFile(R"("TargetName": "{app}\\a", "Check": "Name")"),
       "desc.json: Files[0].Check: the script's \"Name\" is not a Boolean function without parameters"},
      {R"({"Setup": {"ProductName": "T"}, "Dirs": [{"Name": "{app}\\d", "Check": "IsOk"}]})",
       "desc.json: Dirs[0].Check: names the script function \"IsOk\", but the setup has no script"},
      {WithFile(R"("TargetName": "{app}\\{code:Count|3}")"),
       "desc.json: Files[0].TargetName: {code:Count}: the script's \"Count\" is not a String function with one String parameter"},
      {WithFile(R"("TargetName": "{app}\\{code:{code:Nam}}")"),
       "desc.json: Files[0].TargetName: {code:Nam}: the script has no function \"Nam\" (expected a String function with one String parameter)"},
      {WithFile(R"("TargetName": "{ap}\\a")"),
       "desc.json: Files[0].TargetName: unknown constant \"{ap}\" (did you mean \"{app}\"?) (a literal brace is written \"{{\")"},
      {WithFile(R"("TargetName": "{app}\\{reg:HKLM\\S,V|{pff}}")"),
       "desc.json: Files[0].TargetName: unknown constant \"{pff}\" (did you mean \"{pf}\"?) (a literal brace is written \"{{\")"},
      {WithFile(R"("TargetName": "{app\\a")"), "desc.json: Files[0].TargetName: \"{\" without its \"}\" in \"{app\\a\""},
      {WithFile(R"("TargetName": "{app}\\{reg:HKXX\\S,V}")"),
       "desc.json: Files[0].TargetName: malformed constant \"{reg:HKXX\\S,V}\" (expected {reg:HKxx\\SubKey,ValueName|Default}; "
       "a literal %, | or , is written %25, %7c or %2c)"},
      {WithFile(R"("TargetName": "{app}\\a")", R"(, "Ini": [{"Filename": "{ini:x.ini,Section}", "Section": "S"}])"),
       "desc.json: Ini[0].Filename: malformed constant \"{ini:x.ini,Section}\" (expected {ini:Filename,Section,Key|Default}; "
       "a literal %, | or , is written %25, %7c or %2c)"},
      {WithFile(R"("TargetName": "{app}\\{param:Lang|50%}")"),
       "desc.json: Files[0].TargetName: malformed constant \"{param:Lang|50%}\" (expected {param:Name|Default}; "
       "a literal % or | is written %25 or %7c)"},
      {WithFile(R"("TargetName": "{app}\\a")",
                R"(, "Registry": [{"RootKey": "HKCU", "Subkey": "S", "Typ": "string", "ValueData": "{olddata}{break}"}])"),
       "desc.json: Registry[0].ValueData: unknown constant \"{break}\" (a literal brace is written \"{{\")"},
      {R"({"Setup": {"ProductName": "T", "Options": ["hfCreateProductDir"]}})",
       "desc.json: Setup.DefaultInstallDir: must not be empty when Options has \"hfCreateProductDir\" (for example \"{pf}\\T\")"},
      {WithFile(R"("TargetName": "")"), "desc.json: Files[0].TargetName: must not be empty (for example \"{app}\\Name.exe\")"},
      {R"({"Setup": {"ProductName": "T"}, "Setup": {"ProductName": "U"}})",
       "desc.json: Setup: given more than once (a later value would silently replace the earlier)"},
      {R"({"Setup": {"ProductName": "T"}, "Dirs": [{"Name": "a"}, {"Name": "b", "Name": "c"}]})",
       "desc.json: Dirs[1].Name: given more than once (a later value would silently replace the earlier)"},
      {R"({"Setup": {"ProductName": "T", "DefaultInstalDir": "x"}})",
       "desc.json: Setup.DefaultInstalDir: unknown field (did you mean \"DefaultInstallDir\"?)"},
      {WithFile(R"("TargetName": "{app}\\")"),
       "desc.json: Files[0].TargetName: \"{app}\\\" names a folder, but TargetName is the installed file's own name "
       "(for example \"{app}\\ReadMe.txt\"); to install several files into a folder give Source a wildcard and the folder "
       "in DestDir"},
      {WithFile(R"("TargetName": "{desktop}\\a")"),
       "desc.json: Files[0].TargetName: unknown constant \"{desktop}\": write {userdesktop} (the current user's desktop) "
       "or {commondesktop} (all users')"},
      {WithFile(R"("TargetName": "{uninstallexe}")"),
       "desc.json: Files[0].TargetName: unknown constant \"{uninstallexe}\": the uninstaller's name is chosen when "
       "installing (uninsNNN.exe); for a shortcut to it give Setup.UninstallShortcutName and add "
       "\"hfAlwaysUninstallShortcut\" to Setup.Options"},
      {R"({"Setup": {"ProductName": "T"}, "Registry": [{"RootKey": "HKCU", "Subkey": "S", "ValueName": "V", "ValueData": "x"}]})",
       "desc.json: Registry[0].ValueData: without Typ the value type is \"none\", which writes only the key and drops this "
       "data; add \"Typ\": \"string\" (or \"expandsz\", \"dword\", \"binary\", \"multisz\")"},
      {WithFile(R"("TargetName": "{app}\\{cm:Lanch}")", R"(, "CustomMessages": {"Launch": "x"})"),
       "desc.json: Files[0].TargetName: {cm:Lanch}: no custom message of that name (did you mean \"Launch\"?)"},
      {R"({"Setup": {"ProductName": "T"}, "CustomMessages": {"Docs": "x"}, "Components": [{"Name": "a", "Description": "{cm:Doc}"}]})",
       "desc.json: Components[0].Description: {cm:Doc}: no custom message of that name (did you mean \"Docs\"?)"},
      {R"({"Setup": {"ProductName": "T"}, "Languages": [{"Name": "xx"}]})",
       "desc.json: Languages[0].Name: no translation of \"xx\" is shipped; give its Messages or MessagesFile"},
      {R"({"Setup": {"ProductName": "T"}, "Languages": [{"Name": "de"}, {"Name": "DE"}]})",
       "desc.json: Languages[1].Name: language \"DE\" is listed twice"},
      {R"({"Setup": {"ProductName": "T"}, "Languages": [{"Name": "de fr"}]})",
       "desc.json: Languages[0].Name: a language name is letters, digits, - and _ only"},
      {R"({"Setup": {"ProductName": "T"}, "Languages": [{"Name": "en"}, {"Name": "de"}], "CustomMessages": {"A": {"en": "a", "fr": "b"}}})",
       "desc.json: CustomMessages.A.fr: not a language of this setup"},
      {R"({"Setup": {"ProductName": "T", "ShowLanguageDialog": "always"}})",
       "desc.json: Setup.ShowLanguageDialog: expected \"yes\", \"no\" or \"auto\""},
      {R"({"Setup": {"ProductName": "T", "Options": ["hfCreateProductDirectory"]}})",
       "desc.json: Setup.Options[0]: unknown flag \"hfCreateProductDirectory\" (did you mean \"hfCreateProductDir\"?)"},
  };
  // Expecting a list of one makes a second message fail as well as none. The rows have no names,
  // so the JSON is printed to identify the case.
  for (const auto& c : cases)
    EXPECT_EQ(Errors(c.Json), std::vector<std::string>{c.Message}) << c.Json;
}

TEST_F(DescriptionCheckTest, SeveralMistakesAreReportedTogetherInOneRun) {
  WriteFile("a.txt", "a");
  // Six mistakes of different kinds in one description. A missing file or an unknown field must
  // not keep the later checks from running, or the author would have to load once for each
  // mistake.
  auto errors = Errors(R"({"Setup": {"ProductName": "T", "Colour": 1, "Options": ["hfCreateProductDir"]},
    "Tasks": [{"Name": "icons"}],
    "Files": [{"Source": "a.txt", "TargetName": "{ap}\\a", "Tasks": "icon"},
              {"Source": "gone.txt", "TargetName": "{app}\\b"},
              {"Source": "a.txt", "TargetName": "{app}\\c", "Check": "IsOk"}]})");
  // The order follows the checks, not the text. Unknown fields and missing files come up first,
  // then task names, script functions and constants, and the required value comes last. That is
  // why Files[1] stands before Files[0] here, and why Setup appears at both ends. Adding a check
  // between these changes the expected order.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "desc.json: Setup.Colour: unknown field",
                        "desc.json: Files[1].Source: file \"gone.txt\" not found",
                        "desc.json: Files[0].Tasks: unknown task \"icon\" (did you mean \"icons\"?)",
                        "desc.json: Files[2].Check: names the script function \"IsOk\", but the setup has no script",
                        "desc.json: Files[0].TargetName: unknown constant \"{ap}\" (did you mean \"{app}\"?) "
                        "(a literal brace is written \"{{\")",
                        "desc.json: Setup.DefaultInstallDir: must not be empty when Options has \"hfCreateProductDir\" "
                        "(for example \"{pf}\\T\")"}));
}

// A per-user setup refuses every entry that writes the machine's places, at its field, with what
// to use instead; the same entries in a machine-wide setup, and a shortcut or program that only
// refers to a machine folder, are fine.
TEST_F(DescriptionCheckTest, AUserScopeSetupRefusesEntriesThatNeedTheMachine) {
  WriteFile("a.txt", "a");
  WriteFile("a.dll", "a");
  // Used for both scopes, and ends with the brace that closes the whole description. Some entries
  // are there to be accepted even for one user: the folder in {app}, the shortcut in {group}, the
  // HKCR key, and the program in {sys} that Run starts. Shortcuts[0] is refused for where it is
  // created, on the common desktop, and not for the {sys} program it points to.
  const std::string lists = R"("Dirs": [{"Name": "{pf32}\\Tool"}, {"Name": "{app}\\data"}],
    "Files": [{"Source": "a.txt", "TargetName": "{sys}\\a.txt"},
              {"Source": "a.dll", "TargetName": "{app}\\a.dll", "Options": ["ffRegisterServer", "ffShared"]},
              {"Source": "a.txt", "TargetName": "{app}\\font.ttf", "FontTitle": "Tool Font"}],
    "Shortcuts": [{"ShortcutName": "{commondesktop}\\Tool", "Filename": "{sys}\\notepad.exe"},
                  {"ShortcutName": "{group}\\Tool", "Filename": "{win}\\notepad.exe"}],
    "Ini": [{"Filename": "{win}\\tool.ini", "Section": "S", "KeyName": "K", "Value": "V"}],
    "Registry": [{"RootKey": "HKLM", "Subkey": "Software\\Tool"}, {"RootKey": "HKCR", "Subkey": ".tool"}],
    "InstallDelete": [{"Name": "{pf64}\\Tool\\old.txt", "DeleteKind": "files"}],
    "Run": [{"Name": "{sys}\\cmd.exe"}]})";
  // Setup is pasted after a comma, so it must hold at least one field. The object opened here is
  // closed by the end of lists.
  auto scoped = [&](const std::string& Scope, const std::string& Setup) {
    return R"({"Setup": {"ProductName": "T", "InstallScope": ")" + Scope + "\", " + Setup + "}, " + lists;
  };
  // The middle part shared by the messages; each one finishes it with its own verb, "write", "ask
  // for" or "do", and its own advice.
  const std::string tail = ", which a per-user setup (InstallScope \"user\") cannot ";
  // Eleven messages from one load. The Setup fields come first, then the folders list by list,
  // then the registry root, and the file options and the font last. Files[1] appears twice because
  // each of its two options is refused separately. The advice depends on the constant: {pf},
  // {pf32} and {pf64} lead to {userpf}, {sys} to {app}, and {win} to {localappdata}.
  EXPECT_EQ(Errors(scoped("user", R"("DefaultInstallDir": "{pf}\\T", "Options": ["hfAdminRequired"])")),
            (std::vector<std::string>{
                "desc.json: Setup.DefaultInstallDir: {pf} is a folder of the whole machine" + tail + "write; use {userpf}",
                "desc.json: Setup.Options: \"hfAdminRequired\" asks for administrator rights" + tail +
                    "ask for; leave it out, or make the setup InstallScope \"machine\"",
                "desc.json: Dirs[0].Name: {pf32} is a folder of the whole machine" + tail + "write; use {userpf}",
                "desc.json: Files[0].TargetName: {sys} is a folder of the whole machine" + tail + "write; use {app}",
                "desc.json: Shortcuts[0].ShortcutName: {commondesktop} is a folder of the whole machine" + tail +
                    "write; use {userdesktop}",
                "desc.json: Ini[0].Filename: {win} is a folder of the whole machine" + tail + "write; use {localappdata}",
                "desc.json: InstallDelete[0].Name: {pf64} is a folder of the whole machine" + tail + "write; use {userpf}",
                "desc.json: Registry[0].RootKey: HKLM is the whole machine's registry" + tail +
                    "write; use HKCU (HKCR entries go to the user's HKCU\\Software\\Classes)",
                "desc.json: Files[1].Options: \"ffRegisterServer\" registers a COM server for the whole machine" + tail +
                    "do; leave it out and register its classes with Registry entries under HKCR",
                "desc.json: Files[1].Options: \"ffShared\" counts the file's users in the whole machine's registry" +
                    tail + "do; leave it out: the file is the user's own",
                "desc.json: Files[2].FontTitle: a font is installed for the whole machine" + tail +
                    "do; leave FontTitle out and install the font file into {app}",
            }));
  // The same lists must load without an error for the whole machine, which ties the refusals above
  // to the scope and not to the entries. Errors leaves warnings out, so this makes no statement
  // about them.
  EXPECT_EQ(Errors(scoped("machine", R"("DefaultInstallDir": "{pf}\\T")")), std::vector<std::string>{});
}

TEST_F(DescriptionCheckTest, ErrorsStopAtTheCap) {
  std::string dirs;
  // Entries after the first need a comma before them; a trailing one would not be valid JSON. Each
  // of the 80 folders has one unknown constant, well beyond the cap.
  for (int i = 0; i < 80; ++i) dirs += std::string(i ? "," : "") + R"({"Name": "{bad}"})";
  auto errors = Errors(R"({"Setup": {"ProductName": "T"}, "Dirs": [)" + dirs + "]}");
  // The closing note is a line of its own, so 80 mistakes give 50 messages and 1 note, 51 in all.
  // Asserting the size first also keeps back() from being called on an empty list.
  ASSERT_EQ(errors.size(), TDiagnostics::MaxErrors + 1);
  EXPECT_EQ(errors.back(), "(stopped after 50 errors)");
}

TEST_F(DescriptionCheckTest, ProbableMistakesAreWarningsAndWerrorMakesThemErrors) {
  WriteFile("a.txt", "a");
  // Entries that must stay silent stand beside those that warn. Files[0] lies in {app}, Files[2]
  // has "ffShared", and Files[3] and Files[4] have special file kinds, so only Files[1] is
  // reported. Files[0] also names the component "main" and all three tasks, which leaves "extras"
  // as the one nothing uses. Task c starts unticked, so the clash is between a and b.
  const std::string json = R"({"Setup": {"ProductName": "T", "Options": ["hfUninstallable"], "UninstallShortcutName": "Remove T"},
    "Types": [{"Name": "full"}],
    "Components": [{"Name": "main", "Types": "full"}, {"Name": "extras"}],
    "Tasks": [{"Name": "a", "GroupDescription": "G", "Options": ["tsExclusive"]},
              {"Name": "b", "GroupDescription": "G", "Options": ["tsExclusive"]},
              {"Name": "c", "GroupDescription": "G", "Options": ["tsExclusive", "tsUnchecked"]}],
    "Files": [{"Source": "a.txt", "TargetName": "{app}\\a", "Components": "main", "Tasks": "a, b, c"},
              {"Source": "a.txt", "TargetName": "{sys}\\a.dll"},
              {"Source": "a.txt", "TargetName": "{sys}\\b.dll", "Options": ["ffShared"]},
              {"Source": "a.txt", "TargetName": "{sys}\\unins.exe", "FileKind": "uninstallerexe"},
              {"Source": "a.txt", "TargetName": "{sys}\\reg.exe", "FileKind": "registrarexe"}]})";
  // The component "extras" earns two warnings, one for being in no type and one for being named by
  // no entry. The clash of tasks is reported at the later one, b, and comes after the file's
  // warning although Tasks stands before Files in the JSON.
  const std::vector<std::string> warnings = {
      "desc.json: Setup.UninstallShortcutName: warning: setup creates the uninstall shortcut only with \"hfUninstallable\" "
      "and \"hfAlwaysUninstallShortcut\" in Options (Windows lists the program among the programs to remove instead); "
      "add them, or leave the name out",
      "desc.json: Components[1].Types: warning: no setup type includes component \"extras\", so a silent installation "
      "leaves it out and only a custom type offers it; list the types that include it, for example \"Types\": [\"full\"]",
      "desc.json: Components[1].Name: warning: component \"extras\" is not named by any entry, so choosing it installs nothing",
      "desc.json: Files[1].TargetName: warning: \"{sys}\\a.dll\" is outside {app} and the uninstaller will delete it; "
      "if other programs use it, add \"ffShared\" or \"ffNeverUninstall\" to Options",
      "desc.json: Tasks[1].Options: warning: task \"b\" and task \"a\" are exclusive in one group and both ticked by "
      "default; only one can be; add \"tsUnchecked\" to one"};
  // Load throws on an error, so reaching the comparison shows that warnings alone do not stop a
  // description from loading.
  EXPECT_EQ(Load(json).Warnings, warnings);
  TLoadOptions werror;
  werror.WarningsAsErrors = true;
  // The texts stay the same, the word "warning" included; the option changes only that loading now
  // fails with them.
  EXPECT_EQ(Errors(json, werror), warnings);
}

TEST_F(DescriptionCheckTest, TheSampleHasNoErrorsAndNoWarnings) {
  // Found from this source file's own folder: three levels up is the folder that contains tests.
  // If the compiler was given a relative path, __FILE__ is relative too, and the test must then
  // run from the matching folder. The sample is loaded in place so that the files it names are
  // looked up beside it, and an error in it would throw and fail the test.
  TBuildDescription d = LoadDescription(std::filesystem::path(__FILE__).parent_path() / "../../../examples/sample/sample.json");
  EXPECT_EQ(d.Warnings, std::vector<std::string>{});
}

}  // namespace
}  // namespace cw::test
