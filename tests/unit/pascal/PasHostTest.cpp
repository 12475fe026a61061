// The interpreter as the script host uses it: running routines by name with named parameters,
// result variables, callbacks, registration, re-entrant runs and exceptions of registered
// routines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PasTestUtil.h"

namespace cw {
namespace {

using namespace pastest;

// Builds a dispatcher that ignores the call's arguments and returns Ok, captured by value so that
// the lambda can outlive this function. A dispatcher that returns false ends the script's run with
// peNativeCallFailed.
TPasDispatcher Returns(bool Ok) {
  return [Ok](TPascalInterpreter&, const std::string&, TPasCallArgs&) { return Ok; };
}

// Gives each test its own interpreter, which SetUp provides with TArrayOfString, the standard
// routines and WriteLn before the test compiles anything. Tests of the unit callback and of absent
// standard routines create further interpreters, since this one is already prepared.
class PasHost : public ::testing::Test {
protected:
  void SetUp() override { PrepareInterpreter(Script, Output); }

  // ASSERT_TRUE returns from this helper alone, so after a failed compile the failure is recorded
  // but the calling test still goes on to its next line.
  void Compile(const std::string& Source) {
    ASSERT_TRUE(Script.Compile(Source)) << Script.LastErrorCode() << " at "
                                        << Script.LastErrorPosition() << ": "
                                        << Script.LastError().Detail;
  }

  TPascalInterpreter Script;
  // WriteLn's dispatcher keeps a reference to this string and appends to it, so the text of
  // several runs within one test adds up.
  std::string Output;
};

// An interpreter with nothing compiled and one whose program lacks the name report the same code
// and position, so these two values do not tell the cases apart.
TEST_F(PasHost, MissingRoutineIsUnknownIdentifierAtMinusOne) {
  std::vector<TPasVariable> None;
  EXPECT_FALSE(Script.RunRoutine("InitializeSetup", None));  // nothing compiled yet
  EXPECT_EQ(Script.LastErrorCode(), peUnknownIdentifier);
  EXPECT_EQ(Script.LastErrorPosition(), -1);
  // The routine is declared in lower case and looked up in mixed case: names match without regard
  // to case.
  Compile("function initializesetup: Boolean; begin Result := True; end; begin end.");
  EXPECT_TRUE(Script.HasRoutine("InitializeSetup"));
  EXPECT_FALSE(Script.HasRoutine("DeInitializeSetup"));
  EXPECT_FALSE(Script.HasRoutine(""));
  EXPECT_FALSE(Script.RunRoutine("DeInitializeSetup", None));
  EXPECT_EQ(Script.LastErrorCode(), peUnknownIdentifier);
  EXPECT_EQ(Script.LastErrorPosition(), -1);
}

// The type codes are 14 for Boolean, 8 for String and 6 for Integer. One Result object passes
// through the four runs, and each run replaces what the run before left in it.
TEST_F(PasHost, ResultVariablesCarryTheirTypeCodes) {
  Compile(
      "function B(CurPage: Integer): Boolean; begin Result := CurPage = 3; end;\n"
      "function S(Default: String): String; begin Result := Default + '!'; end;\n"
      "function N: Integer; begin Result := -5; end;\n"
      "procedure NextButtonClick(CurPage: Integer); begin end;");
  std::vector<TPasVariable> Page{TPasVariable::MakeLongint("CurPage", 3)};
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("B", Page, &Result));
  EXPECT_EQ(Result->TypeCode(), 14);
  EXPECT_TRUE(Result->GetBoolean());
  std::vector<TPasVariable> Text{TPasVariable::MakeString("Default", "abc")};
  ASSERT_TRUE(Script.RunRoutine("S", Text, &Result));
  EXPECT_EQ(Result->TypeCode(), 8);
  EXPECT_EQ(Result->GetString(), "abc!");
  std::vector<TPasVariable> None;
  ASSERT_TRUE(Script.RunRoutine("N", None, &Result));
  EXPECT_EQ(Result->TypeCode(), 6);
  EXPECT_EQ(Result->GetLongint(), -5);
  // A procedure where the host expects a function: it runs and returns no result.
  ASSERT_TRUE(Script.RunRoutine("NextButtonClick", Page, &Result));
  // Result still held the -5 of N before this run, so an empty optional proves that RunRoutine
  // clears it and does not merely leave it alone.
  EXPECT_FALSE(Result.has_value());
}

struct TParamCase {
  const char* Name;
  std::vector<TPasVariable> Params;
  // The zero-based index of the parameter, negated: 0 for the first, -1 for the second, -2 for a
  // third. No index gives a positive number, which leaves 1 free to mean success.
  int Position;  // of the parameter error; 1 means none
};

// The reported position is the first place where the given list and the declared one differ. F
// declares two parameters, so {L(1)} fails at index 1, giving -1, and a list of three fails at
// index 2, giving -2. A Boolean is not converted to an Integer.
TEST_F(PasHost, ParameterErrorsNameTheParameter) {
  Compile("function F(A: Integer; S: String): Boolean; begin Result := True; end;");
  auto L = [](int32_t V) { return TPasVariable::MakeLongint("A", V); };
  auto S = [](const char* V) { return TPasVariable::MakeString("S", V); };
  const TParamCase Cases[] = {
      {"fitting", {L(1), S("x")}, 1},
      {"first of the wrong type", {S("x"), S("x")}, 0},
      {"second of the wrong type", {L(1), L(2)}, -1},
      {"none", {}, 0},
      {"second missing", {L(1)}, -1},
      {"one too many", {L(1), S("x"), L(3)}, -2},
      {"Boolean for an integer", {TPasVariable::MakeBoolean("A", true), S("x")}, 0},
  };
  // C is a copy because RunRoutine takes the parameters by mutable reference, for writing back var
  // parameters, and the table is const.
  for (auto C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Ok = Script.RunRoutine("F", C.Params);
    if (C.Position == 1) {
      EXPECT_TRUE(Ok);
      continue;
    }
    EXPECT_FALSE(Ok);
    EXPECT_EQ(Script.LastErrorCode(), peParameterError);
    EXPECT_EQ(Script.LastErrorPosition(), C.Position);
  }
}

TEST_F(PasHost, ParametersAreConvertedAndVarParametersWrittenBack) {
  Compile(
      "function Low(B: Byte): Integer; begin Result := B; end;\n"
      "procedure Twice(var N: Integer; var S: String); begin N := N * 2; S := S + S; end;");
  // A Longint is accepted for a Byte parameter and cut to its low eight bits: 300 - 256 = 44.
  std::vector<TPasVariable> Byte{TPasVariable::MakeLongint("B", 300)};
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("Low", Byte, &Result));
  EXPECT_EQ(Result->GetLongint(), 44);
  std::vector<TPasVariable> Vars{TPasVariable::MakeLongint("N", 21),
                                 TPasVariable::MakeString("S", "ab")};
  // The host's own vector is the channel for var parameters: after the run its entries hold the
  // new values, 21 * 2 = 42 and 'ab' twice. The entries keep their names, as the last check shows.
  ASSERT_TRUE(Script.RunRoutine("Twice", Vars));
  EXPECT_EQ(Vars[0].GetLongint(), 42);
  EXPECT_EQ(Vars[1].GetString(), "abab");
  EXPECT_EQ(Vars[0].Name(), "N");
}

TEST_F(PasHost, GlobalsLastFromCallToCallUntilTheNextCompile) {
  const char* Source =
      "var Count: Integer;\n"
      "function Next: Integer; begin Count := Count + 1; Result := Count; end;";
  Compile(Source);
  std::vector<TPasVariable> None;
  std::optional<TPasVariable> Result;
  for (int Expected = 1; Expected <= 3; ++Expected) {
    ASSERT_TRUE(Script.RunRoutine("Next", None, &Result));
    EXPECT_EQ(Result->GetLongint(), Expected);
  }
  // Compiling even the same text starts with fresh globals, so Next returns 1 here and not 4.
  Compile(Source);
  ASSERT_TRUE(Script.RunRoutine("Next", None, &Result));
  EXPECT_EQ(Result->GetLongint(), 1);
}

// The callback comes once per 100 backward jumps, not once per source line, and its return value
// decides whether the script continues. Calls is never reset, so the second run carries on from
// the first run's count.
TEST_F(PasHost, LineCallbackRunsWhileTheScriptRunsAndCanStopIt) {
  int Calls = 0;
  Script.SetLineCallback(
      [&Calls](TPascalInterpreter&) {
        ++Calls;
        return Calls < 50;
      },
      100);
  Compile(
      "function Spin(N: Integer): Integer; var I: Integer;\n"
      "begin for I := 1 to N do Result := Result + 1; end;");
  std::vector<TPasVariable> Params{TPasVariable::MakeLongint("N", 1000)};
  ASSERT_TRUE(Script.RunRoutine("Spin", Params));
  // A loop over 1000 values jumps back 999 times, and 999 / 100 rounds down to 9 calls.
  EXPECT_EQ(Calls, 9);  // 999 backward jumps
  // The count stands at 9, so the callback returns false on its 41st call of this run, after
  // roughly 4100 jumps out of a hundred million.
  Params[0] = TPasVariable::MakeLongint("N", 100000000);
  EXPECT_FALSE(Script.RunRoutine("Spin", Params));
  EXPECT_EQ(Script.LastErrorCode(), peScriptStopped);
  // Exactly 50 shows that the callback is not asked again once it has returned false.
  EXPECT_EQ(Calls, 50);
}

TEST_F(PasHost, EndlessLoopsReachTheLineCallback) {
  int Calls = 0;
  // With an interval of 1 the third call already ends the run. The program that recurses without
  // any loop has to get here too, so routine calls must lead to the callback as well as backward
  // jumps; otherwise it would end with a stack overflow instead.
  Script.SetLineCallback([&Calls](TPascalInterpreter&) { return ++Calls < 3; }, 1);
  const char* Loops[] = {
      "begin while True do ; end.",
      "begin repeat until False; end.",
      "procedure P; begin P; end; begin P; end.",
      "var I: Integer; begin I := 0; while I < 10 do begin if I = 5 then Continue; Inc(I); end; "
      "end.",
  };
  for (const char* Source : Loops) {
    SCOPED_TRACE(Source);
    // The callback counts in this variable by reference. Left at 3, it would stop the next program
    // on its very first call.
    Calls = 0;
    Compile(Source);
    EXPECT_FALSE(Script.RunMainBlock());
    EXPECT_EQ(Script.LastErrorCode(), peScriptStopped);
  }
}

// Compile asks for SYSTEM even when the source has no uses clause, and passes unit names in upper
// case. The callback's return value becomes the error code of the compile, with peNone letting it
// go on.
TEST_F(PasHost, UnitCallbackIsAskedForSystemFirstThenForUsedUnits) {
  std::vector<std::string> Asked;
  TPascalInterpreter Hosted([&Asked](TPascalInterpreter& Sender, const std::string& Unit) {
    Asked.push_back(Unit);
    if (Unit == "SYSTEM") {
      // Registering is allowed from inside this callback, although Compile is already under way;
      // what is registered here can be used by the program being compiled.
      Sender.EnableStandardRoutines();
      Sender.RegisterConstant("wpReady", 8);
      return int(peNone);
    }
    return Unit == "EXTRA" ? int(peNone) : int(peUnknownIdentifier);
  });
  ASSERT_TRUE(Hosted.Compile(
      "uses Extra; function F: Integer; begin Result := Length('ab') + wpReady; end;"));
  EXPECT_EQ(Asked, (std::vector<std::string>{"SYSTEM", "EXTRA"}));
  std::vector<TPasVariable> None;
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Hosted.RunRoutine("F", None, &Result));
  // Length('ab') is 2 and wpReady is 8, so both the standard routine and the constant came from
  // the SYSTEM call.
  EXPECT_EQ(Result->GetLongint(), 10);
  EXPECT_FALSE(Hosted.Compile("uses Extra, Other; begin end."));
  EXPECT_EQ(Hosted.LastErrorCode(), peUnknownIdentifier);
  // Positions count characters from zero: "uses " takes 0 to 4, "Extra" 5 to 9, the comma and the
  // blank 10 and 11.
  EXPECT_EQ(Hosted.LastErrorPosition(), 12);  // "Other"
  // Refusing SYSTEM fails even an empty program. The callback's own number is passed through
  // unchanged, at position 0 because no unit name in the text caused it.
  TPascalInterpreter Refusing([](TPascalInterpreter&, const std::string&) { return 30; });
  EXPECT_FALSE(Refusing.Compile("begin end."));
  EXPECT_EQ(Refusing.LastErrorCode(), 30);
  EXPECT_EQ(Refusing.LastErrorPosition(), 0);
}

TEST_F(PasHost, StandardRoutinesExistOnlyWhenEnabled) {
  TPascalInterpreter Bare;
  EXPECT_FALSE(Bare.Compile("var I: Integer; begin I := Length('abc'); end."));
  EXPECT_EQ(Bare.LastErrorCode(), peUnknownIdentifier);
  // The routines can be added after a failed compile, and the same interpreter then accepts the
  // same source.
  EXPECT_TRUE(Bare.EnableStandardRoutines());
  EXPECT_TRUE(Bare.Compile("var I: Integer; begin I := Length('abc'); end."));
}

TEST_F(PasHost, RegisteredConstantsAndTypes) {
  ASSERT_TRUE(Script.RegisterConstant("wpWelcome", 0));
  ASSERT_TRUE(Script.RegisterConstant("wpReady", 8));
  // The new name stands for a type that is itself registered, TArrayOfString from
  // PrepareInterpreter, so that one has to be registered first.
  ASSERT_TRUE(Script.RegisterType("TNames", "TArrayOfString"));
  // Differs from wpReady only in case, which makes it a duplicate; the value 8 stays in force, as
  // the 'ready' result below shows.
  EXPECT_FALSE(Script.RegisterConstant("wpready", 9));
  EXPECT_EQ(Script.LastErrorCode(), peDuplicateIdentifier);
  EXPECT_FALSE(Script.RegisterConstant("not a name", 1));
  EXPECT_FALSE(Script.RegisterType("TBad", "array of"));
  // Registered constants serve as case labels, and TNames is assignment compatible with a plain
  // array of String. B := A shares the elements: page 8 selects 'ready', it is stored through B[0]
  // and read back through A[0].
  Compile(
      "function Name(CurPage: Integer): String;\n"
      "var A: TNames; B: array of String;\n"
      "begin\n"
      "  case CurPage of wpWelcome: Result := 'welcome'; wpReady: Result := 'ready'; end;\n"
      "  SetArrayLength(A, 1); B := A; B[0] := Result; Result := A[0];\n"
      "end;");
  std::vector<TPasVariable> Page{TPasVariable::MakeLongint("CurPage", 8)};
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("Name", Page, &Result));
  EXPECT_EQ(Result->GetString(), "ready");
  // A registered constant is known to the compiler but cannot be assigned to, hence
  // peVariableExpected and not peUnknownIdentifier.
  EXPECT_FALSE(Script.Compile("begin wpReady := 1; end."));
  EXPECT_EQ(Script.LastErrorCode(), peVariableExpected);
}

TEST_F(PasHost, InvalidDeclarationsAreRefused) {
  const char* Invalid[] = {
      "function Bad(A: Unknown): Boolean;",
      "function (A: Integer): Boolean;",
      "procedure P(A: Integer): Boolean;",
      "procedure P; extra",
      "FileExists",
  };
  for (const char* Declaration : Invalid) {
    SCOPED_TRACE(Declaration);
    // The dispatcher is a valid one, so the declaration text alone causes the refusal: an unknown
    // type, a missing name, a result type on a procedure, trailing text, or a bare name without a
    // keyword.
    EXPECT_FALSE(Script.RegisterRoutine(Declaration, Returns(true)));
    EXPECT_NE(Script.LastErrorCode(), peNone);
  }
  // The reverse case: the text is well formed and the empty dispatcher is what gets refused.
  EXPECT_FALSE(Script.RegisterRoutine("procedure NoDispatcher;", nullptr));
}

TEST_F(PasHost, FailedDispatchIsARunTimeError) {
  ASSERT_TRUE(Script.RegisterRoutine("procedure Fails;", Returns(false)));
  Compile("begin WriteLn('a'); Fails; WriteLn('b'); end.");
  EXPECT_FALSE(Script.RunMainBlock());
  EXPECT_EQ(Script.LastErrorCode(), peNativeCallFailed);
  // The error points at the call itself: "begin " takes 6 characters, "WriteLn('a');" 13 and the
  // blank 1, so Fails starts at 20. The second WriteLn is never reached.
  EXPECT_EQ(Script.LastErrorPosition(), 20);
  EXPECT_EQ(Output, "a\n");
}

// The exception crosses 21 active calls of Deep, N from 20 down to 0, and arrives at RunRoutine's
// caller with its type intact. The second run uses the same depth without compiling again, so it
// would suffer from anything the aborted run left behind.
TEST_F(PasHost, ExceptionsOfRegisteredRoutinesLeaveTheRunUnchanged) {
  ASSERT_TRUE(Script.RegisterRoutine(
      "function ExpandConst(S: String): String;",
      [](TPascalInterpreter&, const std::string&, TPasCallArgs& Args) -> bool {
        if (Args[0].GetString() == "{bad}") throw std::runtime_error("Internal error: C100");
        Args.Result().SetString("ok");
        return true;
      }));
  Compile(
      "function Deep(N: Integer; S: String): String;\n"
      "begin if N = 0 then Result := ExpandConst(S) else Result := Deep(N - 1, S); end;");
  std::vector<TPasVariable> Bad{TPasVariable::MakeLongint("N", 20),
                                TPasVariable::MakeString("S", "{bad}")};
  EXPECT_THROW(Script.RunRoutine("Deep", Bad), std::runtime_error);
  std::vector<TPasVariable> Good{TPasVariable::MakeLongint("N", 20),
                                 TPasVariable::MakeString("S", "{app}")};
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("Deep", Good, &Result));
  EXPECT_EQ(Result->GetString(), "ok");
}

// A registered routine that runs the message loop can make the host call the script again
// while it runs (an event handler during a script dialog's wait).
TEST_F(PasHost, RegisteredRoutinesCanRunTheScriptAgain) {
  ASSERT_TRUE(Script.RegisterRoutine(
      "function WaitForUser(Depth: Integer): String;",
      [](TPascalInterpreter& Sender, const std::string&, TPasCallArgs& Args) {
        // The inner run uses the interpreter that is in the middle of the outer one, so the outer
        // run's locals and its half-built string must survive it.
        std::vector<TPasVariable> Params{
            TPasVariable::MakeLongint("CurPage", Args[0].GetLongint())};
        std::optional<TPasVariable> Result;
        bool Ok = Sender.RunRoutine("OnClick", Params, &Result);
        // Result is read only after success, because a failed run gives no value to rely on. The
        // error code is fetched at once, before the outer run goes on and replaces it.
        Args.Result().SetString(Ok ? Result->GetString()
                                   : "error " + std::to_string(Sender.LastErrorCode()));
        return true;
      }));
  Compile(
      "var Clicks: Integer;\n"
      "function OnClick(CurPage: Integer): String;\n"
      "var S: String;\n"
      "begin\n"
      "  Clicks := Clicks + 1;\n"
      "  if CurPage = 99 then S := S[1];\n"
      "  if CurPage > 0 then Result := 'click' + WaitForUser(CurPage - 1) else Result := '.';\n"
      "end;\n"
      "function Show(Depth: Integer): String;\n"
      "var Before: String;\n"
      "begin Before := 'before'; Result := Before + WaitForUser(Depth) + IntToStr(Clicks); end;");
  std::vector<TPasVariable> Params{TPasVariable::MakeLongint("Depth", 3)};
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("Show", Params, &Result));
  // OnClick runs for pages 3, 2, 1 and 0. The first three add 'click', the last returns '.', and
  // Clicks has reached 4 when Show appends it. All nested runs share the one global.
  EXPECT_EQ(Result->GetString(), "beforeclickclickclick.4");
  // A run-time error of the inner run is the inner caller's; the outer run goes on.
  Params[0] = TPasVariable::MakeLongint("Depth", 99);
  ASSERT_TRUE(Script.RunRoutine("Show", Params, &Result));
  // The digits are two values side by side: error code 41 from indexing the empty S, then Clicks.
  // The global was 4 after the first Show and was raised to 5 before the failing statement.
  EXPECT_EQ(Result->GetString(), "beforeerror 415");
  EXPECT_EQ(Script.LastErrorCode(), peNone);
}

// Again and Reenter call each other through the host, so the number of nested runs is what grows.
// The limit stops this before the native stack is exhausted.
TEST_F(PasHost, RunsNestedWithoutEndStopWithStackOverflow) {
  int Depth = 0, DeepestError = 0;
  ASSERT_TRUE(Script.RegisterRoutine(
      "procedure Reenter;", [&](TPascalInterpreter& Sender, const std::string&, TPasCallArgs&) {
        ++Depth;
        std::vector<TPasVariable> None;
        // The innermost call fails first, and the check for 0 keeps its code. Reenter returns true
        // regardless, so the failure is not handed on and the outermost run succeeds.
        if (!Sender.RunRoutine("Again", None) && DeepestError == 0)
          DeepestError = Sender.LastErrorCode();
        return true;
      }));
  Compile("procedure Again; begin Reenter; end;");
  std::vector<TPasVariable> None;
  EXPECT_TRUE(Script.RunRoutine("Again", None));
  EXPECT_EQ(DeepestError, peStackOverflow);
  // Depth counts the runs that really started, the outermost included; the refused one never
  // reaches Reenter.
  EXPECT_EQ(Depth, kPasMaxNestedRuns);
}

// Both calls are refused with peNotRunnable and leave the running program intact, so it continues
// with the statement after Meddle.
TEST_F(PasHost, NoRegisteringOrCompilingWhileAScriptRuns) {
  std::vector<int> Codes;
  ASSERT_TRUE(Script.RegisterRoutine(
      "procedure Meddle;", [&Codes](TPascalInterpreter& Sender, const std::string&, TPasCallArgs&) {
        Sender.RegisterRoutine("procedure Late;", Returns(true));
        Codes.push_back(Sender.LastErrorCode());
        Sender.Compile("begin end.");
        Codes.push_back(Sender.LastErrorCode());
        return true;
      }));
  Compile("begin Meddle; WriteLn('still here'); end.");
  EXPECT_TRUE(Script.RunMainBlock());
  EXPECT_EQ(Codes, (std::vector<int>{peNotRunnable, peNotRunnable}));
  EXPECT_EQ(Output, "still here\n");
}

// A routine that hands out the address of a var parameter's characters (as the installer's
// CastStringToInteger does for DLL calls) sees the script's variable itself, not a copy.
TEST_F(PasHost, RegisteredRoutinesGetVariablesByReference) {
  char* Buffer = nullptr;
  ASSERT_TRUE(Script.RegisterRoutine(
      "function AddressOf(var S: String): Longint;",
      [&Buffer](TPascalInterpreter&, const std::string&, TPasCallArgs& Args) {
        // The pointer is kept beyond this call and used by FillBuffer, which works as long as the
        // script does not change or release the string in between.
        Buffer = Args[0].StringData();
        Args.Result().SetInt(1);
        return true;
      }));
  ASSERT_TRUE(Script.RegisterRoutine(
      "procedure FillBuffer;", [&Buffer](TPascalInterpreter&, const std::string&, TPasCallArgs&) {
        // Writes six characters in place and leaves the length alone, so the target needs at least
        // six. Of eight dots the last two remain, giving "filled..".
        std::copy_n("filled", 6, Buffer);
        return true;
      }));
  ASSERT_TRUE(Script.RegisterRoutine(
      "procedure Shout(var S: String);",
      [](TPascalInterpreter&, const std::string&, TPasCallArgs& Args) {
        Args[0].SetString(Args[0].GetString() + "!");
        return true;
      }));
  Compile(
      "var G: String; A: TArrayOfString;\n"
      "procedure Local; var L: String;\n"
      "begin L := StringOfChar('.', 8); AddressOf(L); FillBuffer; WriteLn(L); end;\n"
      "begin\n"
      "  G := StringOfChar(' ', 40); AddressOf(G); FillBuffer; WriteLn(Copy(G, 1, 8) + '|');\n"
      "  Local;\n"
      "  SetArrayLength(A, 2); A[1] := 'hey'; Shout(A[1]); Shout(G); WriteLn(A[1]);\n"
      "end.");
  ASSERT_TRUE(Script.RunMainBlock()) << Script.LastErrorCode();
  // The first line shows a global, the second a local and the third an array element, each changed
  // through its reference.
  EXPECT_EQ(Output, "filled  |\nfilled..\nhey!\n");
}

TEST_F(PasHost, StackOverflowIsReportedAndTheScriptStaysUsable) {
  Compile(
      "function Depth(N: Integer): Integer;\n"
      "begin if N = 0 then Result := 0 else Result := Depth(N - 1) + 1; end;");
  std::vector<TPasVariable> Params{TPasVariable::MakeLongint("N", 1000000)};
  EXPECT_FALSE(Script.RunRoutine("Depth", Params));
  EXPECT_EQ(Script.LastErrorCode(), peStackOverflow);
  // No new Compile comes between: the program that has just overflowed must run again at a depth
  // that fits.
  Params[0] = TPasVariable::MakeLongint("N", 1000);
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("Depth", Params, &Result));
  EXPECT_EQ(Result->GetLongint(), 1000);
}

}  // namespace
}  // namespace cw
