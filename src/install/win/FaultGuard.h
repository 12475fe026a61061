#pragma once
// Runs a call into foreign code (a COM server's registration entry point, the system's type
// library functions reading a file) so that a hardware exception in it, an access violation for
// example, becomes a failure of that call instead of ending setup.
//
// MinGW has no __try. While the call runs, a top-level exception filter is installed; the system
// calls it only for an exception nothing in the call handled itself, and it jumps back to the
// guard, which puts the thread's exception handler chain back as it was before the call. The
// call must not own C++ objects with destructors, since the jump skips them: it is a plain
// function with plain arguments.
#include <windows.h>

namespace cw {

using TGuardedCall = HRESULT (*)(void* Context);

// Calls Call(Context) and returns its result; when it ended with a hardware exception, returns
// E_UNEXPECTED and gives the exception's code in FaultCode (0 otherwise).
HRESULT CallGuarded(TGuardedCall Call, void* Context, DWORD& FaultCode);

}  // namespace cw
