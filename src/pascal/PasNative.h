#pragma once
// Values exchanged with the host: typed views of slots (TPasVar), owning variables
// (TPasVariable) for parameters and results of the routines the host runs, and the call frame a
// registered routine's dispatcher receives (TPasCallArgs).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/PasSymbols.h"
#include "pascal/PasTypes.h"
#include "pascal/PasValue.h"

namespace cw {

class TPascalInterpreter;

// Reading typed values. Getters of another kind of type give 0, False or an empty text.
int64_t PasGetInt(TPasType T, const TPasValue& V);       // any ordinal type
std::string PasGetString(TPasType T, const TPasValue& V);  // a String, or a Char as a text
std::vector<std::string> PasGetStrings(TPasType T, const TPasValue& V);  // array of String

// A typed view of one value.
class TPasVar {
public:
  TPasVar(TPasType Type, TPasValue& Value) : VarType(Type), Value(&Value) {}

  TPasType Type() const { return VarType; }
  int TypeCode() const { return static_cast<int>(VarType.Code); }

  int64_t GetInt() const { return PasGetInt(VarType, *Value); }
  // The low 32 bits (a Cardinal as its bit pattern).
  int32_t GetLongint() const { return static_cast<int32_t>(static_cast<uint32_t>(GetInt())); }
  uint32_t GetCardinal() const { return static_cast<uint32_t>(GetInt()); }
  bool GetBoolean() const { return GetInt() != 0; }
  std::string GetString() const { return PasGetString(VarType, *Value); }
  std::vector<std::string> GetStrings() const { return PasGetStrings(VarType, *Value); }

  // The zero-terminated characters of a String, valid until the string changes; null for
  // other types.
  char* StringData() const { return PasIsString(VarType) ? Value->S.data() : nullptr; }

  void SetInt(int64_t V);  // wrapped into the type's range
  void SetBoolean(bool V) { SetInt(V ? 1 : 0); }
  void SetString(std::string_view V);  // a Char takes the first character (#0 when empty)
  void SetStrings(const std::vector<std::string>& Items);

private:
  TPasType VarType;
  TPasValue* Value;
};

// A named value owned by the host: a parameter or the result of a routine it runs.
class TPasVariable {
public:
  TPasVariable(std::string Name, TPasType Type) : VarName(std::move(Name)), VarType(Type) {}
  static TPasVariable MakeLongint(std::string Name, int32_t V);
  static TPasVariable MakeString(std::string Name, std::string V);
  static TPasVariable MakeBoolean(std::string Name, bool V);

  const std::string& Name() const { return VarName; }
  TPasType Type() const { return VarType; }
  int TypeCode() const { return static_cast<int>(VarType.Code); }
  int64_t GetInt() const { return PasGetInt(VarType, Value); }
  int32_t GetLongint() const { return static_cast<int32_t>(static_cast<uint32_t>(GetInt())); }
  bool GetBoolean() const { return GetInt() != 0; }
  std::string GetString() const { return PasGetString(VarType, Value); }
  std::vector<std::string> GetStrings() const { return PasGetStrings(VarType, Value); }

  TPasVar View() { return {VarType, Value}; }
  TPasValue& Raw() { return Value; }

private:
  std::string VarName;
  TPasType VarType;
  TPasValue Value;
};

// Most parameters a registered routine may have.
constexpr size_t kPasMaxNativeParams = 32;

// The parameters and the result of one call of a registered routine. Parameters are in
// declaration order. A var parameter given a variable is that variable itself, so the address
// of its characters (StringData) stays valid after the call; one given an array element is a
// copy written back after the call.
class TPasCallArgs {
public:
  TPasCallArgs(const TPasSignature& Sig, TPasValue* Result, TPasValue* const* Params)
      : Sig(Sig), ResultValue(Result), Params(Params) {}

  size_t Count() const { return Sig.Params.size(); }
  TPasVar operator[](size_t Index) const { return {Sig.Params[Index].Type, *Params[Index]}; }
  bool HasResult() const { return Sig.IsFunction(); }
  TPasVar Result() const { return {Sig.Result, *ResultValue}; }
  const TPasSignature& Signature() const { return Sig; }

private:
  const TPasSignature& Sig;
  TPasValue* ResultValue;
  TPasValue* const* Params;
};

// Performs a registered routine. Name is its upper-case name; false reports a failed call as a
// run-time error. Exceptions it raises leave the interpreter's entry point unchanged.
using TPasDispatcher =
    std::function<bool(TPascalInterpreter& Sender, const std::string& Name, TPasCallArgs& Args)>;

struct TPasNativeRoutine {
  TPasSignature Signature;
  std::string DeclaredName;
  TPasDispatcher Dispatcher;
};

}  // namespace cw
