/*
 * Compares routine signatures and looks names up in scopes; names must arrive in upper case, as
 * the maps compare them exactly.
 */
#include "pascal/PasSymbols.h"

namespace cw {

bool PasSameSignatureShape(const TPasSignature& A, const TPasSignature& B) {
  if (A.Params.size() != B.Params.size() || !(A.Result == B.Result)) return false;
  for (size_t I = 0; I < A.Params.size(); ++I)
    if (!(A.Params[I].Type == B.Params[I].Type) || A.Params[I].Mode != B.Params[I].Mode)
      return false;
  return true;
}

const TPasSymbol* TPasScope::Find(const std::string& UpperName) const {
  auto It = Symbols.find(UpperName);
  return It == Symbols.end() ? nullptr : &It->second;
}

TPasSymbol* TPasScope::FindMutable(const std::string& UpperName) {
  auto It = Symbols.find(UpperName);
  return It == Symbols.end() ? nullptr : &It->second;
}

bool TPasScope::Add(const std::string& UpperName, TPasSymbol Symbol) {
  // emplace leaves an existing entry untouched, so the first declaration of a name stays.
  return Symbols.emplace(UpperName, std::move(Symbol)).second;
}

const TPasSymbol* TPasScopeChain::Find(const std::string& UpperName) const {
  // The first match wins, so a local name hides a global or system one; Local is null outside a
  // routine.
  for (const TPasScope* S : {Local, Global, System})
    if (S)
      if (const TPasSymbol* Sym = S->Find(UpperName)) return Sym;
  return nullptr;
}

}  // namespace cw
