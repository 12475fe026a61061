/*
 * Formats the code into the internal-error message and throws it as an Exception.
 */
#include "common/InternalError.h"

#include "base/Exceptions.h"
#include "setupdata/Messages.h"

namespace cw {

void RaiseInternalError(const std::string& Code) {
  throw Exception(FormatMsg1(msgErrorInternal, Code));
}

}  // namespace cw
