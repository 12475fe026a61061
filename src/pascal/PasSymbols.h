#pragma once
// Routine signatures, symbols and scopes. A scope maps upper-case names to symbols; lookups walk
// from the routine's local scope through the script's global scope to the system scope, which
// holds what the host registered and the standard routines.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pascal/PasAst.h"
#include "pascal/PasTypes.h"

namespace cw {

enum class TPasParamMode : uint8_t { Value, Const, Var };

struct TPasParam {
  std::string Name;  // upper case
  TPasType Type;
  TPasParamMode Mode = TPasParamMode::Value;
};

struct TPasSignature {
  std::string Name;  // upper case
  std::vector<TPasParam> Params;
  TPasType Result;  // None for a procedure
  bool IsFunction() const { return Result.Code != TPasTypeCode::None; }
};

// Same parameter types and modes and the same result type (names do not matter).
bool PasSameSignatureShape(const TPasSignature& A, const TPasSignature& B);

enum class TPasSymbolKind : uint8_t { Const, Var, Type, Routine };

struct TPasSymbol {
  TPasSymbolKind Kind = TPasSymbolKind::Const;
  TPasType Type;          // Const, Var, Type
  int64_t IntValue = 0;   // Const of an ordinal type
  std::string StrValue;   // Const of type String
  uint16_t Slot = 0;      // Var: operand
  bool ReadOnly = false;  // Var: a const parameter
  TPasCallee Callee;      // Routine
  int Pos = 0;            // where it was declared (-1 when registered by the host)
};

class TPasScope {
public:
  const TPasSymbol* Find(const std::string& UpperName) const;
  TPasSymbol* FindMutable(const std::string& UpperName);
  // Adds a symbol; false when the scope already has one of that name.
  bool Add(const std::string& UpperName, TPasSymbol Symbol);
  void Clear() { Symbols.clear(); }

private:
  std::unordered_map<std::string, TPasSymbol> Symbols;
};

// The scopes visible at one point of a script, innermost first.
class TPasScopeChain {
public:
  TPasScopeChain(TPasScope* System, TPasScope* Global) : System(System), Global(Global) {}
  void SetLocal(TPasScope* L) { Local = L; }
  TPasScope* Innermost() const { return Local ? Local : Global; }
  TPasScope* GlobalScope() const { return Global; }
  bool InRoutine() const { return Local != nullptr; }
  const TPasSymbol* Find(const std::string& UpperName) const;

private:
  TPasScope* System;
  TPasScope* Global;
  TPasScope* Local = nullptr;
};

}  // namespace cw
