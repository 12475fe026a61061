/*
 * Forwards Check functions and {code:} constants to two stored callables, testing ScriptPresent on
 * each call, so installed callables stay idle while it is false.
 */
#include "common/ScriptCalls.h"

#include "common/RunState.h"

namespace cw {

namespace {
TCheckFunctionCall CheckFunctionCall;
TCodeFunctionCall CodeFunctionCall;
}  // namespace

void SetScriptCalls(TCheckFunctionCall CheckCall, TCodeFunctionCall CodeCall) {
  CheckFunctionCall = std::move(CheckCall);
  CodeFunctionCall = std::move(CodeCall);
}

bool CallCheckFunction(const std::string& Name) {
  // Calling an empty std::function would throw, hence the test before the call.
  return (ScriptPresent && CheckFunctionCall) ? CheckFunctionCall(Name) : true;
}

std::string CallCodeFunction(const std::string& Name, const std::string& Param) {
  return (ScriptPresent && CodeFunctionCall) ? CodeFunctionCall(Name, Param) : Param;
}

}  // namespace cw
