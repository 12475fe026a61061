/*
 * Checks the reading of the command line in its stages. The line and the program's path are stored
 * first, for the whole process, and the calls that follow take their answers from there. The text
 * is split into parameters, the start mode tells whether the loader started the program and where
 * the switches begin, and the scan collects the switches from that position on. A test must
 * therefore set the line before it asks for anything, which the two fixtures do in their helper
 * methods.
 */
#include "startup/CmdLine.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "common/RunState.h"

namespace cw {
namespace {

using Params = std::vector<std::string>;

struct TSplitCase {
  const char* CmdLine;
  Params Expected;
};

// Quotes decide whether a space separates and then vanish: a"b c"d e gives "ab cd" and "e",
// because the space inside the quotes is kept and the one after d ends the parameter.
TEST(CmdLine, SplitsParametersByTheProgramsOwnRules) {
  const TSplitCase cases[] = {
      {"setup.exe", {}},
      {"setup.exe /Silent", {"/Silent"}},
      {"\"C:\\Program Files\\x\\setup.exe\"   /a  /b", {"/a", "/b"}},
      {"setup.exe \"\" /a", {"/a"}},                      // two quotes: an empty argument, skipped
      {"setup.exe a\"b c\"d e", {"ab cd", "e"}},          // quotes toggle and are not copied
      {"setup.exe /DIR=\"C:\\My Apps\\x\"", {"/DIR=C:\\My Apps\\x"}},
      {"setup.exe /a\t\t/b  ", {"/a", "/b"}},       // any control character separates
  };
  for (const auto& c : cases) {
    SetCommandLine(c.CmdLine, "C:\\setup.exe");
    Params got;
    // Counts from 1 because parameter 0 is the program, which the parameter count leaves out:
    // "setup.exe" alone has a count of 0.
    for (int i = 1; i <= CmdLineParamCount(); ++i) got.push_back(CmdLineParam(i));
    EXPECT_EQ(got, c.Expected) << c.CmdLine;
  }
}

TEST(CmdLine, ParameterZeroIsTheProgramAndBeyondTheLastIsEmpty) {
  SetCommandLine("\"C:\\dir one\\setup.exe\" /x", "C:\\dir one\\setup.exe");
  EXPECT_EQ(CmdLineParam(0), "C:\\dir one\\setup.exe");
  EXPECT_EQ(CmdLineParam(2), "");
  EXPECT_EQ(GetCmdTail(), "/x");
}

// A parameter is cut at the maximum length without losing text: of the maximum plus ten
// characters, the ten left over become parameter 2.
TEST(CmdLine, LongUnquotedTextBeginsTheNextParameter) {
  std::string longArg(MaxParamLength + 10, 'a');
  SetCommandLine("setup.exe " + longArg, "C:\\setup.exe");
  ASSERT_EQ(CmdLineParamCount(), 2);
  EXPECT_EQ(CmdLineParam(1).size(), MaxParamLength);
  EXPECT_EQ(CmdLineParam(2), std::string(10, 'a'));
}

class StartMode : public ::testing::Test {
protected:
  void Start(const std::string& cmdline) {
    SetCommandLine(cmdline, "C:\\Setup Dir\\setup.exe");
    Mode = DetermineStartMode();
  }
  TStartMode Mode;
};

// The loader's marker is matched with its case, unlike the ordinary switches, and needs five
// values after it. The second line fails on the lower-case name, the third has four values; both
// count as a direct start, with switches read from parameter 1 and the paths taken from the
// program's own file.
TEST_F(StartMode, DirectWhenNotStartedByTheLoader) {
  for (const char* line : {"setup.exe", "setup.exe /sl3 1 2 3 4 5", "setup.exe /SL3 1 2 3 4"}) {
    Start(line);
    EXPECT_FALSE(Mode.LoaderMode) << line;
    EXPECT_EQ(Mode.FirstSwitchParam, 1);
    EXPECT_EQ(Mode.SetupProgramFile, "C:\\Setup Dir\\setup.exe");
    EXPECT_EQ(Mode.SetupSourceDir, "C:\\Setup Dir");
    EXPECT_EQ(Mode.SetupDataOffset, 0);
  }
}

TEST_F(StartMode, LoaderArgumentsAreTaken) {
  Start("setup.exe /SL3 4242 \"D:\\my setup.exe\" 100 2000 30000 /Silent");
  EXPECT_TRUE(Mode.LoaderMode);
  // The marker is parameter 1 and its five values are 2 to 6, so the scan begins on the last
  // number, which matches no switch, and reaches /Silent at 7.
  EXPECT_EQ(Mode.FirstSwitchParam, 6);
  EXPECT_EQ(Mode.LoaderWindow, 4242u);
  EXPECT_EQ(Mode.SetupProgramFile, "D:\\my setup.exe");
  EXPECT_EQ(Mode.SetupSourceDir, "D:\\");  // a drive root keeps its backslash
  EXPECT_EQ(Mode.MessagesOffset, 100);
  EXPECT_EQ(Mode.SetupDataOffset, 2000);
  EXPECT_EQ(Mode.FileDataOffset, 30000);
}

TEST_F(StartMode, MalformedLoaderNumberRaisesTheConversionError) {
  try {
    Start("setup.exe /SL3 1 C:\\x.exe 12z 0 0");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12z' is not a valid integer value");
  }
  // The loader's numbers are 32-bit: one that needs more bits is malformed too.
  for (const char* number : {"4294967296", "-2147483649", "99999999999999"}) {
    try {
      // A wrongly accepted number is recorded without leaving the test, so the remaining numbers
      // are still tried.
      Start(std::string("setup.exe /SL3 1 C:\\x.exe 0 ") + number + " 0");
      ADD_FAILURE() << number << " accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(number) + "' is not a valid integer value");
    }
  }
  // The largest accepted values: the window handle is kept unsigned and can fill all 32 bits,
  // while this offset is tried at the signed maximum.
  Start("setup.exe /SL3 4294967295 C:\\x.exe 0 2147483647 0");
  EXPECT_EQ(Mode.LoaderWindow, 4294967295u);
  EXPECT_EQ(Mode.SetupDataOffset, 2147483647);
}

class Switches : public ::testing::Test {
protected:
  void Scan(const std::string& cmdline) {
    SetCommandLine(cmdline, "C:\\setup.exe");
    // The start position comes from the start mode, so the line has to be stored before this call.
    S = ScanSwitches(DetermineStartMode().FirstSwitchParam);
  }
  TCommandLine S;
};

TEST_F(Switches, WholeParameterSwitchesInAnyCase) {
  Scan("setup.exe /sILENT /verysilent /NORESTART /noicons /detachedmsg /unattended");
  EXPECT_TRUE(S.CmdSilent && S.CmdVerySilent && S.CmdNoRestart && S.CmdNoIcons && S.CmdDetachedMsg &&
              S.CmdUnattended);
  EXPECT_TRUE(UnattendedSwitchGiven());
}

TEST_F(Switches, WholeParameterMatchOnly) {
  Scan("setup.exe /Silent=1 /SilentX /Unattended=1");
  EXPECT_FALSE(S.CmdSilent);
  EXPECT_FALSE(S.CmdUnattended || UnattendedSwitchGiven());
}

// A repeated list switch replaces the earlier list and does not add to it: one,two is dropped for
// three,four. The quotes around "three" are already gone when the list is split at its comma.
TEST_F(Switches, PrefixSwitchesTakeTheRestAndTheLastWins) {
  Scan("setup.exe /dir=C:\\a /DIR=\"C:\\b c\" /Group=G /LOADINF=l.ini /saveinf=s.ini "
       "/components=one,two /Components=\"three\",four /log=\"C:\\my trace.txt\"");
  EXPECT_EQ(S.CmdDir, "C:\\b c");
  EXPECT_EQ(S.CmdLog, "C:\\my trace.txt");
  EXPECT_EQ(S.CmdGroup, "G");
  EXPECT_EQ(S.CmdLoadInf, "l.ini");
  EXPECT_EQ(S.CmdSaveInf, "s.ini");
  EXPECT_EQ(S.CmdComponents, (Params{"three", "four"}));
}

TEST_F(Switches, TasksAndType) {
  Scan("setup.exe /TYPE=compact /tasks=desktop,quicklaunch");
  EXPECT_EQ(S.CmdType, "compact");
  EXPECT_EQ(S.CmdTasks, (Params{"desktop", "quicklaunch"}));
  Scan("setup.exe /Tasks=");  // given but empty: no task at all, unlike no switch
  ASSERT_TRUE(S.CmdTasks.has_value());
  EXPECT_TRUE(S.CmdTasks->empty());
  Scan("setup.exe");
  EXPECT_FALSE(S.CmdTasks.has_value());
}

// The password is taken as given but never shown in the trace's copy of the parameters, in
// whatever case and quoting it came.
TEST_F(Switches, PasswordIsTakenAndHiddenFromTheTrace) {
  Scan("setup.exe /VerySilent /password=\"open sesame\" /DIR=\"C:\\a b\"");
  EXPECT_EQ(S.CmdPassword, "open sesame");
  Scan("setup.exe /VerySilent");
  EXPECT_FALSE(S.CmdPassword.has_value());
  Scan("setup.exe /VerySilent /password=\"open sesame\" /DIR=\"C:\\a b\"");
  // The trace is rebuilt from the split parameters and is not a copy of the typed line. That is
  // why the quotes now enclose the whole /DIR parameter, and why the password switch appears in
  // capitals.
  EXPECT_EQ(TracedParameters(), "/VerySilent /PASSWORD=*** \"/DIR=C:\\a b\"");
  Scan("setup.exe \"/PASSWORD=x y\" /Password=secret");
  EXPECT_EQ(S.CmdPassword, "secret");
  // The later password is the one used, but both must be hidden, including the one that was
  // overridden.
  EXPECT_EQ(TracedParameters().find("secret"), std::string::npos);
  EXPECT_EQ(TracedParameters().find("x y"), std::string::npos);
}

// Names are compared without case, and the first unknown one ends the search: "ghost" is reported
// and "other" after it is not. An empty name shows up as a pair of quotes inside the quotes.
TEST(UnknownChoiceError, NamesTheSwitchAndTheFirstUnknownName) {
  TSetupData Data;
  Data.ItemLists.Components.resize(2);
  Data.ItemLists.Components[0].Name = "main";
  Data.ItemLists.Components[1].Name = "help";
  Data.ItemLists.Tasks.resize(1);
  Data.ItemLists.Tasks[0].Name = "desktop";
  Data.ItemLists.Types.resize(1);
  Data.ItemLists.Types[0].Name = "full";
  const struct {
    Params Components;
    std::optional<Params> Tasks;
    const char* Type;
    const char* Error;  // a part of the error; "" for none
  } cases[] = {
      {{"MAIN", "help"}, Params{"Desktop"}, "FULL", ""},
      {{}, Params{}, "", ""},
      {{"main", "ghost", "other"}, std::nullopt, "", "/COMPONENTS= naming \"ghost\""},
      {{}, Params{"desktop", "nothing"}, "", "/TASKS= naming \"nothing\""},
      {{}, std::nullopt, "huge", "/TYPE= naming \"huge\""},
      {{"main", ""}, std::nullopt, "", "naming \"\"\"\""},  // "/COMPONENTS=main," names nothing
  };
  for (const auto& c : cases) {
    TCommandLine S;
    S.CmdComponents = c.Components;
    S.CmdTasks = c.Tasks;
    S.CmdType = c.Type;
    const std::string error = UnknownChoiceError(S, Data);
    // An empty expectation needs an exact comparison, because searching for an empty string
    // succeeds in any text and would hide an unexpected error.
    if (*c.Error == '\0')
      EXPECT_EQ(error, "") << c.Type;
    else
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
  }
}

TEST_F(Switches, EmptyDirValueIsTaken) {
  Scan("setup.exe /DIR=C:\\a /DIR=");  // the empty value overrides the earlier one
  EXPECT_EQ(S.CmdDir, "");
}

TEST_F(Switches, LoaderModeScanStartsAtTheSixthParameter) {
  Scan("setup.exe /SL3 1 /Silent 0 0 0 /NoIcons");
  EXPECT_FALSE(S.CmdSilent);  // parameter 3 is the loader's file name, not a switch
  EXPECT_TRUE(S.CmdNoIcons);
}

}  // namespace
}  // namespace cw
