#include "main/RunHooks.h"

namespace cw {

TRunHooks RunHooks;

}  // namespace cw
