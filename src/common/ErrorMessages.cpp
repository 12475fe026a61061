/*
 * Builds the texts for internal errors and failed calls and throws them as Exception; the text
 * functions stand alone, so a caller can use a text without throwing.
 */
#include "common/ErrorMessages.h"

#include <cstdio>

#include "base/Exceptions.h"
#include "setupdata/Messages.h"

namespace cw {

void RaiseInternalError(const std::string& Code) {
  throw Exception(FormatMsg1(msgErrorInternal, Code));
}

std::string FunctionFailedText(const std::string& Function, uint32_t ErrorCode) {
  return FormatMsg(msgErrorFunctionFailed, {Function, std::to_string(ErrorCode)});
}

std::string ComFunctionFailedText(const std::string& Function, uint32_t Result) {
  char code[16];
  // Padded to eight digits, so 5 gives "0x00000005"; these ten characters and the closing null fit
  // into code.
  std::snprintf(code, sizeof code, "0x%.8X", static_cast<unsigned>(Result));
  return FormatMsg(msgErrorFunctionFailed, {Function, code});
}

void RaiseFunctionFailed(const std::string& Function, uint32_t ErrorCode) {
  throw Exception(FunctionFailedText(Function, ErrorCode));
}

void RaiseComFunctionFailed(const std::string& Function, uint32_t Result) {
  throw Exception(ComFunctionFailedText(Function, Result));
}

}  // namespace cw
