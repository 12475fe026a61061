#include "cwbuild/Reference.h"

namespace cw {

std::string AuthoringReference() { return "# Reference\n"; }

}  // namespace cw
