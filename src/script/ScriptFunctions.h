#pragma once
// The dispatchers of the support function families. Each family answers the calls of its
// functions from a table of handlers keyed by the function's upper-case name; the runtime's
// layers install the handlers they can serve. A declared function without a handler fails its
// call with the interpreter's run-time error for a failed registered routine.
#include <functional>
#include <string>

#include "pascal/PasNative.h"
#include "script/ScriptDeclarations.h"

namespace cw {

// Reads the parameters and stores the result and the var parameters of one call.
using TScriptFunctionHandler = std::function<void(TPasCallArgs& Args)>;

// Installs the handler of the declared function Name (any letter case), replacing an earlier
// one. False when no family declares Name.
bool SetScriptFunction(const std::string& Name, TScriptFunctionHandler Handler);
bool HasScriptFunction(const std::string& Name);

// The family that declares Name (any letter case); false when none does.
bool FindScriptFunctionFamily(const std::string& Name, TScriptFamily& Family);

// The dispatcher the host registers with every declaration of Family.
TPasDispatcher ScriptFamilyDispatcher(TScriptFamily Family);

}  // namespace cw
