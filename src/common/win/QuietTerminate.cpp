// The shipping programs' handler for an exception that nothing catches (a fault: the programs
// catch every error at their top). It ends the program as std::terminate's default does, but
// without the C++ library's verbose handler, which names the exception's type on the console
// (a windowed program has none) and links the library's demangler (46 KB) for it. Linked into
// the shipping programs only; the tests keep the verbose handler.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
