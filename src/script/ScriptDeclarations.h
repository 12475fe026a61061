#pragma once
// The support and script dialog page functions a script can call: their declaration texts by
// family, in registration order, and the form in which the host registers a declaration.
#include <functional>
#include <string>
#include <vector>

#include "pascal/PascalInterpreter.h"

namespace cw {

// The families of support functions; each is registered with one dispatcher.
enum class TScriptFamily {
  DialogPages, DirectorySelection, MessageBoxes, CommonFunctions, TemporaryFiles, InstallUtilities,
  ShellLinks, SetupRuntime, Messages, RandomNumbers, SystemUtilities, DirectoryCreation,
  WindowsFunctions, WizardFunctions
};
constexpr int ScriptFamilyCount = 14;

struct TScriptFamilyDeclarations {
  TScriptFamily Family;
  const char* Name;
  std::vector<const char*> Declarations;  // exactly as written, before ScriptRegistrationText
};

// All 128 declarations, family by family, in registration order.
const std::vector<TScriptFamilyDeclarations>& ScriptFamilyDeclarations();

// A declaration as it is registered: upper case, every "CONST (" joined to "CONST(", then every
// "CONST " removed. The join keeps the names ending in CONST that are written with a blank
// before the parenthesis (ChangeDirConst, ChangeDirConstEx) from losing their end.
std::string ScriptRegistrationText(const std::string& Declaration);

// The upper-case routine name of a registration text (the identifier after FUNCTION or
// PROCEDURE).
std::string ScriptDeclarationName(const std::string& RegistrationText);

// Registers the implicit unit "SYSTEM": the type TArrayOfString, the standard routines, the
// support functions family by family (each with the dispatcher DispatcherOf gives it), then the
// script constants. 0 on success, else the failing error code. The script host registers the real
// dispatchers; a compile-only check may give ones that never run.
int RegisterScriptSystemUnit(TPascalInterpreter& Script,
                             const std::function<TPasDispatcher(TScriptFamily)>& DispatcherOf);

}  // namespace cw
