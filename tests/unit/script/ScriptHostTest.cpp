// The script host's calling protocol: registration, compile and run-time errors, missing
// routines, result types, named parameters, the event defaults and the line callback.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/Exceptions.h"
#include "common/RunState.h"
#include "pascal/PascalInterpreter.h"
#include "script/ScriptDeclarations.h"
#include "script/ScriptHostEvents.h"
#include "script/ScriptFuncPortable.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptHost.h"

namespace cw {
namespace {

class ScriptHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetScriptHostServices({[this](const std::string& Text) { Shown.push_back(Text); },
                           [this] { ++MessageRounds; }, [this] { ++PagesClosed; },
                           [this] { ++Releases; }, {}});
    InstallPortableScriptFunctions(Facts);
    SetupData.InstallHeader.QuietLevel = qlNormal;
  }
  void TearDown() override {
    StopScript();
    SetScriptHostServices({});
  }
  void Start(const std::string& Text) {
    StartScript(Text);
    ASSERT_TRUE(ScriptReady()) << (Shown.empty() ? "" : Shown[0]);
  }

  TRunFacts Facts;  // the run's facts the support functions read
  TScriptHostEvents Events;
  // Error texts in the order the host reported them. An empty list is a result too: it shows that
  // a default was given silently.
  std::vector<std::string> Shown;
  int MessageRounds = 0, PagesClosed = 0, Releases = 0;
};

TEST(ScriptDeclarations, AllFamiliesInOrderWith132Functions) {
  const char* Order[] = {"script dialog pages", "directory selection", "message box",
                         "common functions", "temporary-file extraction", "install utilities",
                         "shell link and type library", "setup runtime functions", "messages",
                         "random numbers", "system utilities", "directory creation",
                         "Windows functions", "wizard and application functions"};
  const size_t Sizes[] = {10, 1, 1, 36, 1, 13, 2, 6, 4, 1, 33, 1, 12, 11};
  const auto& Families = ScriptFamilyDeclarations();
  ASSERT_EQ(Families.size(), std::size(Order));
  size_t Total = 0;
  for (size_t I = 0; I < Families.size(); ++I) {
    EXPECT_STREQ(Families[I].Name, Order[I]);
    EXPECT_EQ(static_cast<int>(Families[I].Family), static_cast<int>(I));
    EXPECT_EQ(Families[I].Declarations.size(), Sizes[I]) << Order[I];
    Total += Families[I].Declarations.size();
  }
  EXPECT_EQ(Total, 132u);
}

// The registration text is in upper case and without the const keyword, but CONST inside a name
// has to survive: at the end of a name before a parenthesis, in its middle, and before a comma as
// in CustomConst.
TEST(ScriptDeclarations, RegistrationTextKeepsNamesEndingInConst) {
  const std::string Text = ScriptRegistrationText("function ChangeDirConst (const S: String): String;");
  // The space before the parenthesis disappears here, where the name ends in CONST, and stays in
  // CHANGEDIRCONSTEX below. The expected texts fix both forms.
  EXPECT_EQ(Text, "FUNCTION CHANGEDIRCONST(S: STRING): STRING;");
  EXPECT_EQ(ScriptDeclarationName(Text), "CHANGEDIRCONST");
  EXPECT_EQ(ScriptRegistrationText("function ChangeDirConstEx (const S: String; const CustomConst, CustomValue: String): String;"),
            "FUNCTION CHANGEDIRCONSTEX (S: STRING; CUSTOMCONST, CUSTOMVALUE: STRING): STRING;");
  // Without parameters the name ends at the semicolon instead of at a parenthesis.
  EXPECT_EQ(ScriptDeclarationName(ScriptRegistrationText("procedure Beep;")), "BEEP");
  TScriptFamily Family;
  ASSERT_TRUE(FindScriptFunctionFamily("changedirconst", Family));
  EXPECT_EQ(Family, TScriptFamily::SetupRuntime);
  // The lookup ignores case but needs the whole name; the beginning of ChangeDirConst is not
  // enough.
  EXPECT_FALSE(FindScriptFunctionFamily("ChangeDir", Family));
  EXPECT_FALSE(SetScriptFunction("NoSuchFunction", [](TPasCallArgs&) {}));
}

// The script compiles only if the type and constants it names were registered, and printing the
// constants checks their values as well.
TEST_F(ScriptHostTest, EveryDeclarationTypeAndConstantIsRegistered) {
  Start(R"(
function Probe: String;
var A: TArrayOfString;
begin
  SetArrayLength(A, 1);
  Result := IntToStr(csTerminate) + ' ' + IntToStr(wpFinished) + ' ' + IntToStr(mbCriticalError) +
    ' ' + IntToStr(sfLocalAppData) + ' ' + IntToStr(srUnknown) + ' ' + IntToStr(irInvalid) +
    ' ' + IntToStr(msgAboutSetupMenuItem) + ' ' + IntToStr(msgYesRadio) +
    ' ' + IntToStr(MB_SETFOREGROUND) + ' ' + IntToStr(MB_DEFBUTTON3) + ' ' + IntToStr(IDNO) +
    ' ' + IntToStr(HKEY_DYN_DATA) + ' ' + IntToStr(HKCC) + ' ' + IntToStr(SW_SHOWMINNOACTIVE);
end;
)");
  // Script integers are signed 32-bit, so HKEY_DYN_DATA, 0x80000006, prints as -2147483642. The
  // default "?" cannot be mistaken for a real result.
  EXPECT_EQ(CallScriptString("Probe", {}, true, "?"),
            "4 11 3 10 2 4 0 181 65536 512 7 -2147483642 -2147483643 7");
  // A registration failure would have failed the compile: all 130 functions are there.
  EXPECT_TRUE(Shown.empty());
}

TEST_F(ScriptHostTest, CompileErrorShowsLineAndPositionAndDisablesTheScript) {
  StartScript("function InitializeSetup: Boolean;\nbegin\n  Result := Undeclared;\nend;\n");
  EXPECT_FALSE(ScriptReady());
  ASSERT_EQ(Shown.size(), 1u);
  // The position counts from 1: two spaces, Result, a space, the assignment sign and another space
  // take 12 characters, so Undeclared starts at 13.
  EXPECT_EQ(Shown[0], "Script error on line 3, position 13: Unknown identifier.");
  Shown.clear();
  // With no usable script, calls fall back to their defaults without a further message. That
  // includes CheckFunction and CodeFunction, which do report a missing routine when a script is
  // loaded.
  EXPECT_FALSE(CallScriptBoolean("InitializeSetup", {}, false, false));
  EXPECT_TRUE(Events.InitializeSetup());
  EXPECT_TRUE(Events.CheckFunction("AnyCheck"));
  EXPECT_EQ(Events.CodeFunction("AnyCode", "fallback"), "fallback");
  EXPECT_TRUE(Shown.empty());
}

// Most events are optional: when the script lacks the routine, the event gives its own default and
// stays silent, True for NextButtonClick and False for SkipCurPage.
TEST_F(ScriptHostTest, MissingRoutines) {
  Start("procedure Other; begin end;");
  EXPECT_TRUE(Events.InitializeSetup());
  EXPECT_TRUE(Events.NextButtonClick(wpLicense));
  EXPECT_FALSE(Events.SkipCurPage(wpLicense));
  EXPECT_FALSE(Events.NeedRestart());
  Events.CurStepChanged(csStart);
  EXPECT_TRUE(Shown.empty());
  // Check and {code:} functions must exist.
  EXPECT_TRUE(Events.CheckFunction("NoSuchCheck"));
  EXPECT_EQ(Events.CodeFunction("NoSuchCode", "C:\\Default"), "C:\\Default");
  // UpdateReadyMemo also reports the missing routine, which makes it the third message, and its
  // result is empty.
  EXPECT_EQ(Events.UpdateReadyMemo("      "), "");
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0], "Script error on line 1, position 1: Unknown identifier.");
}

// A routine of the wrong kind gives one message and the default. The messages must come in the
// order of the calls, and such an error does not close the dialog page.
TEST_F(ScriptHostTest, ResultKindsAreChecked) {
  Start(R"(
procedure NextButtonClick(CurPage: Integer); begin end;
function DeInitializeSetup: Boolean; begin Result := False; end;
function Number: Integer; begin Result := 1; end;
function Text: String; begin Result := 'x'; end;
)");
  EXPECT_TRUE(Events.NextButtonClick(wpWelcome));  // the default after the message
  Events.DeInitializeSetup();
  EXPECT_FALSE(CallScriptBoolean("Number", {}, true, false));
  EXPECT_EQ(CallScriptString("Number", {}, true, "d"), "d");
  EXPECT_FALSE(CallScriptBoolean("Text", {}, true, false));
  EXPECT_EQ(Shown, (std::vector<std::string>{
                       "Script error: the result type of function NextButtonClick should be Boolean.",
                       "Script error: DeInitializeSetup should be a procedure.",
                       "Script error: the result type of function Number should be Boolean.",
                       "Script error: the result type of function Number should be String.",
                       "Script error: the result type of function Text should be Boolean."}));
  EXPECT_EQ(PagesClosed, 0);
}

TEST_F(ScriptHostTest, NamedParametersReachTheEvents) {
  Start(R"(
var Log: String;
procedure CurStepChanged(Step: Integer); begin Log := Log + IntToStr(Step); end;
function SkipCurPage(Page: Integer): Boolean; begin Result := Page = wpReady; end;
function CheckPassword(P: String): Boolean; begin Result := P = 'secret'; end;
function UpdateReadyMemo(Space: String): String; begin Result := '[' + Space + ']' + Log; end;
function GetPath(Default: String): String; begin Result := Default + '\sub'; end;
function IsOn: Boolean; begin Result := False; end;
)");
  // Log is a script global that lives on between calls, so the five steps 0 to 4 leave "01234",
  // which UpdateReadyMemo returns below.
  for (int Step = csStart; Step <= csTerminate; ++Step) Events.CurStepChanged(static_cast<TCurStep>(Step));
  EXPECT_TRUE(Events.SkipCurPage(wpReady));
  EXPECT_FALSE(Events.SkipCurPage(wpLicense));
  EXPECT_TRUE(Events.CheckPassword("secret"));
  EXPECT_FALSE(Events.CheckPassword("guess"));
  EXPECT_EQ(Events.UpdateReadyMemo("      "), "[      ]01234");
  EXPECT_EQ(Events.CodeFunction("GetPath", "C:\\App"), "C:\\App\\sub");
  EXPECT_FALSE(Events.CheckFunction("isOn"));
  EXPECT_TRUE(Shown.empty());
  // A parameter the routine does not take is named by its number.
  EXPECT_TRUE(CallScriptBoolean("SkipCurPage", {{"CurPage", std::string("x")}}, false, true));
  EXPECT_TRUE(CallScriptBoolean("IsOn", {{"Extra", 1}}, true, true));
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0], "Script error: error in parameter 1.");
  EXPECT_EQ(Shown[1], "Script error: error in parameter 1.");
}

// Dividing by Z = 0 fails while the routine runs. Unlike a wrong result type, this also closes the
// dialog page, once.
TEST_F(ScriptHostTest, RunTimeErrorClosesTheDialogPageAndGivesTheDefault) {
  Start("function NextButtonClick(CurPage: Integer): Boolean;\r\nvar Z: Integer;\r\n"
        "begin\r\n  Z := 0;\r\n  Result := 10 div Z = 1;\r\nend;\r\n");
  EXPECT_TRUE(Events.NextButtonClick(wpSelectDir));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].rfind("Script error on line 5, position ", 0), 0u) << Shown[0];
  EXPECT_EQ(PagesClosed, 1);
}

TEST_F(ScriptHostTest, SupportFunctionsAndTheirErrors) {
  Start(R"(
function Texts: String;
var S: String;
begin
  S := 'a-b';
  StringChange(S, '-', '+');
  Result := Trim('  x  ') + '|' + Format2('%s=%-3s.', 'k', 'v') + '|' + S + '|' +
    AddBackslash('C:\App') + '|' + ExtractFileName('C:\App\x.txt') + '|' + AddPeriod('Done') + '|' +
    IntToStr(CompareText('abc', 'ABC'));
end;
function BadFormat: String; begin Result := Format1('%d', 'x'); end;
procedure NotHere; begin Beep; end;
)");
  // StringChange alters S in place, and %-3s pads v on the right to three characters, giving "k=v
  // .".
  EXPECT_EQ(CallScriptString("Texts", {}, true, ""), "x|k=v  .|a+b|C:\\App\\|x.txt|Done.|0");
  EXPECT_TRUE(Shown.empty());
  // An exception inside a support function leaves the call.
  EXPECT_THROW(CallScriptString("BadFormat", {}, true, ""), std::exception);
  // A declared function that nothing serves yet is a run-time error of the call.
  SetScriptFunction("Beep", nullptr);
  CallScriptProcedure("NotHere", {}, true);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("Call of a registered routine failed"), std::string::npos) << Shown[0];
}

TEST_F(ScriptHostTest, LineCallbackLetsMessagesThroughOnATimeBudget) {
  // The message service flips the state the script polls, so the loop ends once it has run.
  SetScriptHostServices({[this](const std::string& Text) { Shown.push_back(Text); },
                         [this] {
                           ++MessageRounds;
                           SetupData.InstallHeader.QuietLevel = qlSilent;
                         },
                         {}, {}, {}});
  Start(R"(
function Spin: Integer;
var I: Integer;
begin
  I := 0;
  while (not WizardSilent) and (I < 200000000) do I := I + 1;
  Result := I;
end;
)");
  EXPECT_TRUE(CallScriptBoolean("Spin", {}, true, true));  // an Integer result: message, default
  // The first round makes WizardSilent true, so the loop ends before a second one falls due.
  EXPECT_EQ(MessageRounds, 1);
  ASSERT_EQ(Shown.size(), 1u);
  // Short calls do not pay for a message round.
  SetupData.InstallHeader.QuietLevel = qlNormal;
  MessageRounds = 0;
  EXPECT_EQ(Events.SkipCurPage(wpLicense), false);
  EXPECT_EQ(MessageRounds, 0);
}

// A request to end the run that arrives while a call runs ends that call with the silent abort,
// endless loop or not; a call that starts after the request runs to its end, and the script
// stays usable.
TEST_F(ScriptHostTest, EndRequestedDuringACallEndsItWithTheSilentAbort) {
  bool End = false;
  TScriptHostServices Services;
  Services.ShowError = [this](const std::string& Text) { Shown.push_back(Text); };
  // The first round leaves End False and the second sets it, so Forever has to survive one round
  // before it is aborted.
  Services.ProcessMessages = [&] { End = ++MessageRounds >= 2; };
  Services.EndRequested = [&] { return End; };
  SetScriptHostServices(Services);
  Start(R"(
procedure Forever; begin while True do ; end;
function Count: String;
var I: Integer;
begin
  for I := 1 to 300000 do ;
  Result := 'done';
end;
)");
  EXPECT_THROW(CallScriptProcedure("Forever", {}, true), EAbort);
  EXPECT_EQ(MessageRounds, 2);
  EXPECT_TRUE(Shown.empty());
  // DeInitializeSetup after a cancel, for example.
  EXPECT_EQ(CallScriptString("Count", {}, true, "default"), "done");
  EXPECT_TRUE(Shown.empty());
}

TEST_F(ScriptHostTest, StopScriptReleasesTheFunctionState) {
  Start("procedure P; begin end;");
  // Routine names are found regardless of case, as in Pascal.
  EXPECT_TRUE(ScriptHasRoutine("p"));
  StopScript();
  EXPECT_FALSE(ScriptReady());
  EXPECT_FALSE(ScriptHasRoutine("P"));
  // A lower bound: the exact number of releases is not part of what is checked.
  EXPECT_GE(Releases, 1);
  EXPECT_TRUE(Events.InitializeSetup());
}

}  // namespace
}  // namespace cw
