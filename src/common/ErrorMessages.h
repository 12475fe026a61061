#pragma once
// The recurring error texts, each written once: internal inconsistencies (msgErrorInternal with
// a short code, e.g. "C104") and failed system calls (msgErrorFunctionFailed with the function's
// name and its code: decimal for an error number, hexadecimal for a COM result).
#include <cstdint>
#include <string>

namespace cw {

[[noreturn]] void RaiseInternalError(const std::string& Code);

std::string FunctionFailedText(const std::string& Function, uint32_t ErrorCode);
std::string ComFunctionFailedText(const std::string& Function, uint32_t Result);  // "0x80004005"
[[noreturn]] void RaiseFunctionFailed(const std::string& Function, uint32_t ErrorCode);
[[noreturn]] void RaiseComFunctionFailed(const std::string& Function, uint32_t Result);

}  // namespace cw
