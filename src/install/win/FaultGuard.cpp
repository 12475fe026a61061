#include "install/win/FaultGuard.h"

#include <intrin.h>

namespace cw {

namespace {

// One guard at a time: registrations run on the user-interface thread, one after the other.
struct TGuard {
  void* JumpBuffer[5];
  DWORD FaultCode = 0;
};
TGuard* ActiveGuard = nullptr;

bool IsHardwareFault(DWORD Code) {
  switch (Code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
      return true;
    default:
      return false;
  }
}

LONG WINAPI GuardFilter(EXCEPTION_POINTERS* Info) {
  TGuard* Guard = ActiveGuard;
  if (!Guard || !IsHardwareFault(Info->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  Guard->FaultCode = Info->ExceptionRecord->ExceptionCode;
  __builtin_longjmp(Guard->JumpBuffer, 1);
}

// Kept out of line so that the jump target's frame is this function's alone.
__attribute__((noinline)) HRESULT RunGuarded(TGuard& Guard, TGuardedCall Call, void* Context) {
  volatile DWORD HandlerChain = __readfsdword(0);
  if (__builtin_setjmp(Guard.JumpBuffer) != 0) {
    // Back from the filter: the frames of the faulting call and of the system's dispatcher are
    // gone, so their entries must leave the handler chain too.
    __writefsdword(0, HandlerChain);
    return E_UNEXPECTED;
  }
  return Call(Context);
}

}  // namespace

HRESULT CallGuarded(TGuardedCall Call, void* Context, DWORD& FaultCode) {
  TGuard Guard;
  TGuard* const Outer = ActiveGuard;
  ActiveGuard = &Guard;
  const LPTOP_LEVEL_EXCEPTION_FILTER Previous = SetUnhandledExceptionFilter(GuardFilter);
  const HRESULT Result = RunGuarded(Guard, Call, Context);
  SetUnhandledExceptionFilter(Previous);
  ActiveGuard = Outer;
  FaultCode = Guard.FaultCode;
  return Result;
}

}  // namespace cw
