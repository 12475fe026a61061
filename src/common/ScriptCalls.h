#pragma once
// The calls into the installation script that the common functions make: an entry's Check
// function and the function of a {code:} constant. The script host installs them when it starts
// the script; while none is installed, or when the setup has no script (ScriptPresent false), a
// Check means true and a {code:} constant gives its parameter.
#include <functional>
#include <string>

namespace cw {

// The script's Boolean function Name, called without parameters.
using TCheckFunctionCall = std::function<bool(const std::string& Name)>;
// The script's string function Name, called with one string parameter named "Default".
using TCodeFunctionCall =
    std::function<std::string(const std::string& Name, const std::string& Param)>;

void SetScriptCalls(TCheckFunctionCall CheckCall, TCodeFunctionCall CodeCall);

bool CallCheckFunction(const std::string& Name);
std::string CallCodeFunction(const std::string& Name, const std::string& Param);

}  // namespace cw
