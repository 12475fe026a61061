/*
 * Keeps one table of handlers per function family and answers script calls from it. The
 * declaration texts decide which family a name belongs to, so a handler can be stored only for a
 * declared routine. Installing and looking up by name go through upper case, and the dispatcher
 * for a family searches that family's table alone.
 */
#include "script/ScriptFunctions.h"

#include <array>
#include <cctype>
#include <map>

#include "base/AsciiCase.h"

namespace cw {

namespace {

using THandlerTable = std::map<std::string, TScriptFunctionHandler>;

// A local static is built on first use, so handlers can be installed even during static
// initialization of other sources.
std::array<THandlerTable, ScriptFamilyCount>& HandlerTables() {
  static std::array<THandlerTable, ScriptFamilyCount> Tables;
  return Tables;
}

// The enum value is the array index, so the families must stay numbered from 0 without gaps and
// ScriptFamilyCount must match them.
THandlerTable& TableOf(TScriptFamily Family) { return HandlerTables()[static_cast<int>(Family)]; }

// Every declared name with its family, built once from the declaration texts.
const std::map<std::string, TScriptFamily>& FamilyByName() {
  static const std::map<std::string, TScriptFamily> Names = [] {
    // emplace keeps the first entry, so a name declared in two families belongs to the earlier
    // one.
    std::map<std::string, TScriptFamily> M;
    for (const auto& F : ScriptFamilyDeclarations())
      for (const char* D : F.Declarations)
        M.emplace(ScriptDeclarationName(ScriptRegistrationText(D)), F.Family);
    return M;
  }();
  return Names;
}

}  // namespace

bool FindScriptFunctionFamily(const std::string& Name, TScriptFamily& Family) {
  auto It = FamilyByName().find(UpperCaseAscii(Name));
  if (It == FamilyByName().end()) return false;
  Family = It->second;
  return true;
}

bool SetScriptFunction(const std::string& Name, TScriptFunctionHandler Handler) {
  TScriptFamily Family;
  if (!FindScriptFunctionFamily(Name, Family)) return false;
  TableOf(Family)[UpperCaseAscii(Name)] = std::move(Handler);
  return true;
}

bool HasScriptFunction(const std::string& Name) {
  TScriptFamily Family;
  return FindScriptFunctionFamily(Name, Family) && TableOf(Family).count(UpperCaseAscii(Name)) != 0;
}

TPasDispatcher ScriptFamilyDispatcher(TScriptFamily Family) {
  // Only the family is captured and its table is searched on each call, so handlers installed
  // after registration are found too.
  return [Family](TPascalInterpreter&, const std::string& Name, TPasCallArgs& Args) {
    const THandlerTable& Table = TableOf(Family);
    // Name is looked up as given and must already be in upper case, like the keys.
    auto It = Table.find(Name);
    // An empty handler is treated like a missing one; calling an empty std::function would throw.
    if (It == Table.end() || !It->second) return false;
    It->second(Args);
    return true;
  };
}

}  // namespace cw
