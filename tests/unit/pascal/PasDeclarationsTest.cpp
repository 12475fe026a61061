// Registration of the script host's support functions from their declaration texts, and calls
// of them from a script through the family dispatchers.
#include <gtest/gtest.h>

#include <map>

#include "PasTestUtil.h"
#include "script/ScriptDeclarations.h"

namespace cw {
namespace {

using namespace pastest;

// The search resumes after the inserted text, so a To that contains From is not replaced again:
// '-' to '--' turns a-b into a--b and ends. From must not be empty, since an empty text is found
// at every position.
void ReplaceAll(std::string& S, const std::string& From, const std::string& To) {
  for (size_t At = S.find(From); At != std::string::npos; At = S.find(From, At + To.size()))
    S.replace(At, From.size(), To);
}

struct TCall {
  std::string Family;
  std::string Name;
  std::vector<std::string> Args;  // each argument as text (arrays joined with '|')
};

// Registers every support function, each family with a dispatcher that records the call and
// answers by the function's name.
class TSupportHost {
public:
  // The type and the constants come before the routines, so that their names are known when a
  // declaration or a script uses them. A failed registration is reported with its declaration and
  // the loop goes on, so one run lists them all.
  explicit TSupportHost(TPascalInterpreter& Script) {
    Script.RegisterType("TArrayOfString", "array of string");
    Script.EnableStandardRoutines();
    for (const auto& [Name, Value] :
         {std::pair{"mbConfirmation", 1}, {"MB_YESNO", 4}, {"IDYES", 6}})
      Script.RegisterConstant(Name, Value);
    for (const auto& Family : ScriptFamilyDeclarations()) {
      std::string FamilyName = Family.Name;
      // The lambda holds this and its own copy of the family name. The host must therefore stay in
      // place for as long as the script may call a routine.
      TPasDispatcher Dispatcher = [this, FamilyName](TPascalInterpreter&, const std::string& Name,
                                                     TPasCallArgs& Args) {
        // Recording comes before answering because Answer overwrites var arguments:
        // InputQueryArray is recorded with Values as v, although the script gets back v+ and +.
        Record(FamilyName, Name, Args);
        Answer(Name, Args);
        return true;
      };
      for (const char* Declaration : Family.Declarations) {
        bool Ok = Script.RegisterRoutine(ScriptRegistrationText(Declaration), Dispatcher);
        EXPECT_TRUE(Ok) << ScriptRegistrationText(Declaration) << ": error " << Script.LastErrorCode() << " at "
                        << Script.LastErrorPosition();
        // Adds 1 for a success and 0 for a failure.
        Registered += Ok;
      }
    }
  }

  int Registered = 0;
  std::vector<TCall> Calls;

private:
  void Record(const std::string& Family, const std::string& Name, TPasCallArgs& Args) {
    TCall Call{Family, Name, {}};
    for (size_t I = 0; I < Args.Count(); ++I) {
      TPasVar Arg = Args[I];
      if (Arg.TypeCode() == static_cast<int>(TPasTypeCode::Array)) {
        std::string Joined;
        for (const auto& Item : Arg.GetStrings()) {
          if (!Joined.empty()) Joined += '|';
          Joined += Item;
        }
        Call.Args.push_back(Joined);
      } else if (PasIsOrdinal(Arg.Type()) && Arg.Type().Code != TPasTypeCode::Char) {
        // Ordinals are noted as decimal numbers, so mbConfirmation shows as 1; a Char is excepted
        // and noted as text.
        Call.Args.push_back(std::to_string(Arg.GetInt()));
      } else {
        Call.Args.push_back(Arg.GetString());
      }
    }
    Calls.push_back(std::move(Call));
  }

  // Names are compared in capitals because the routines are registered in the form that
  // ScriptRegistrationText gives. A name without a branch leaves its arguments and result
  // untouched.
  static void Answer(const std::string& Name, TPasCallArgs& Args) {
    if (Name == "GETINISTRING") Args.Result().SetString('[' + Args[2].GetString() + ']');
    if (Name == "STRINGCHANGE") {
      std::string S = Args[0].GetString();
      ReplaceAll(S, Args[1].GetString(), Args[2].GetString());
      Args[0].SetString(S);
    }
    if (Name == "MSGBOX") Args.Result().SetInt(6);
    if (Name == "INPUTQUERYARRAY") {
      std::vector<std::string> Values = Args[1].GetStrings();
      // Sizes the values to one per prompt before marking each with a plus: two prompts and the
      // single value v give v+ and +.
      Values.resize(Args[0].GetStrings().size());
      for (auto& V : Values) V += "+";
      Args[1].SetStrings(Values);
      Args.Result().SetBoolean(true);
    }
    if (Name == "GETVERSIONNUMBERS") {
      // With the high bit set, MS shr 16 must give $8005, or 32773, so a Cardinal has to be
      // shifted as an unsigned number. In the next value, LS and $FFFF gives 3.
      Args[1].SetInt(0x80050001u);
      Args[2].SetInt(0x00020003u);
      Args.Result().SetBoolean(true);
    }
    if (Name == "DISKFREE") Args.Result().SetInt(Args[0].GetString() == "C" ? 1000 : -1);
    if (Name == "CALLDLLPROC") {
      // Argument 4 is the var parameter that carries the called procedure's result; the routine's
      // own result only tells that the call worked.
      Args[4].SetInt(Args[2].GetInt() + Args[3].GetInt());
      Args.Result().SetBoolean(true);
    }
    if (Name == "CHANGEDIRCONST")
      Args.Result().SetString(std::string("C:\\App").append(Args[0].GetString()));
    if (Name == "RANDOM") Args.Result().SetInt(Args[0].GetInt() - 1);
  }
};

TEST(PasDeclarations, AllSupportFunctionsRegister) {
  TPascalInterpreter Script;
  TSupportHost Host(Script);
  EXPECT_EQ(Host.Registered, 132);
  // Registering a name twice fails: one name, one routine.
  EXPECT_FALSE(Script.RegisterRoutine("FUNCTION TRIM(S: STRING): STRING;",
                                      [](TPascalInterpreter&, const std::string&, TPasCallArgs&) {
                                        return true;
                                      }));
  EXPECT_EQ(Script.LastErrorCode(), peDuplicateIdentifier);
}

TEST(PasDeclarations, HostFormKeepsNamesEndingInConst) {
  // The name ends in Const and is followed by a space, just as the modifier before S is. Only the
  // modifier may go; the name must survive, and the whole text is put in capitals.
  EXPECT_EQ(ScriptRegistrationText("function ChangeDirConst (const S: String): String;"),
            "FUNCTION CHANGEDIRCONST(S: STRING): STRING;");
  TPascalInterpreter Script;
  TSupportHost Host(Script);
  ASSERT_TRUE(Script.Compile("function Dir(const S: String): String;\n"
                             "begin Result := ChangeDirConst(S); end;"));
  std::vector<TPasVariable> Params{TPasVariable::MakeString("S", "\\x")};
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("Dir", Params, &Result));
  EXPECT_EQ(Result->GetString(), "C:\\App\\x");
  ASSERT_EQ(Host.Calls.size(), 1u);
  EXPECT_EQ(Host.Calls[0].Name, "CHANGEDIRCONST");
  EXPECT_EQ(Host.Calls[0].Args, std::vector<std::string>{"\\x"});
}

TEST(PasDeclarations, ScriptCallsReachTheirFamilyDispatchers) {
  TPascalInterpreter Script;
  TSupportHost Host(Script);
  ASSERT_TRUE(Script.Compile(R"(
function Run: String;
var
  S: String;
  Prompts, Values: TArrayOfString;
  MS, LS: Cardinal;
  R: Longint;
begin
  ScriptDlgPageOpen;
  S := 'a-b-c';
  StringChange(S, '-', '+');
  Result := S + GetIniString('Sec', 'Key', 'def', '');
  SetArrayLength(Prompts, 2);
  Prompts[0] := 'First';
  Prompts[1] := 'Second';
  SetArrayLength(Values, 1);
  Values[0] := 'v';
  if InputQueryArray(Prompts, Values) then
    Result := Result + Values[0] + Values[1];
  if GetVersionNumbers('x.dll', MS, LS) then
    Result := Result + IntToStr(MS shr 16) + '.' + IntToStr(LS and $FFFF);
  if MsgBox('Go?', mbConfirmation, MB_YESNO) = IDYES then
    Result := Result + ' yes';
  Result := Result + IntToStr(DiskFree('C')) + IntToStr(Random(10));
  if CallDLLProc(0, 'Add', 2, 3, R) then
    Result := Result + ' ' + IntToStr(R);
end;
)")) << Script.LastErrorCode()
     << " at " << Script.LastErrorPosition() << " " << Script.LastError().Detail;
  std::vector<TPasVariable> None;
  std::optional<TPasVariable> Result;
  ASSERT_TRUE(Script.RunRoutine("Run", None, &Result));
  // The pieces in order: a+b+c from StringChange, the default in brackets, v+ and +, the version
  // 32773.3, yes because 6 equals IDYES, 1000 and 9 from DiskFree and Random(10), then 5 as the
  // sum of 2 and 3.
  EXPECT_EQ(Result->GetString(), "a+b+c[def]v++32773.3 yes10009 5");
  std::vector<std::pair<std::string, std::string>> FamilyAndName;
  for (const auto& C : Host.Calls) FamilyAndName.emplace_back(C.Family, C.Name);
  std::vector<std::pair<std::string, std::string>> Expected = {
      {"script dialog pages", "SCRIPTDLGPAGEOPEN"},
      {"common functions", "STRINGCHANGE"},
      {"common functions", "GETINISTRING"},
      {"script dialog pages", "INPUTQUERYARRAY"},
      {"install utilities", "GETVERSIONNUMBERS"},
      {"message box", "MSGBOX"},
      {"system utilities", "DISKFREE"},
      {"random numbers", "RANDOM"},
      {"Windows functions", "CALLDLLPROC"},
  };
  EXPECT_EQ(FamilyAndName, Expected);
  EXPECT_EQ(Host.Calls[3].Args, (std::vector<std::string>{"First|Second", "v"}));
  EXPECT_EQ(Host.Calls[5].Args, (std::vector<std::string>{"Go?", "1", "4"}));
  EXPECT_EQ(Host.Calls[6].Args, std::vector<std::string>{"C"});
}

TEST(PasDeclarations, FunctionWithoutResultTypeIsAProcedure) {
  TPascalInterpreter Script;
  TSupportHost Host(Script);
  // The routine can be called as a statement, as Run does above, but taking a value from it is a
  // compile error.
  EXPECT_FALSE(Script.Compile("var B: Boolean; begin B := ScriptDlgPageOpen; end."));
  EXPECT_EQ(Script.LastErrorCode(), peNoResultValue);
}

}  // namespace
}  // namespace cw
