/*
 * Fills a buffer with random bytes from the first of two system sources that works, looking up
 * each function at run time so that systems lacking one can still run the program.
 */
#include "common/win/SystemRandom.h"

#include <windows.h>
#include <wincrypt.h>

#include "common/win/SystemLibrary.h"

namespace cw {

bool SystemRandom(void* Buffer, uint32_t Size) {
  using TRtlGenRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
  using TCryptAcquireContextA = BOOL(WINAPI*)(ULONG_PTR*, LPCSTR, LPCSTR, DWORD, DWORD);
  using TCryptGenRandom = BOOL(WINAPI*)(ULONG_PTR, DWORD, BYTE*);
  using TCryptReleaseContext = BOOL(WINAPI*)(ULONG_PTR, DWORD);
  // SystemFunction036 is the name under which advapi32.dll exports RtlGenRandom. If it is missing
  // or fails, the CryptoAPI below is tried.
  if (const auto GenRandom = SystemProc<TRtlGenRandom>("advapi32.dll", "SystemFunction036"))
    if (GenRandom(Buffer, Size)) return true;
  const auto Acquire = SystemProc<TCryptAcquireContextA>("advapi32.dll", "CryptAcquireContextA");
  const auto Generate = SystemProc<TCryptGenRandom>("advapi32.dll", "CryptGenRandom");
  const auto Release = SystemProc<TCryptReleaseContext>("advapi32.dll", "CryptReleaseContext");
  ULONG_PTR Provider = 0;
  // The pointers are tested before Acquire is called. CRYPT_VERIFYCONTEXT asks for no stored key
  // container, and CRYPT_SILENT keeps the provider from showing a window.
  if (!Acquire || !Generate || !Release ||
      !Acquire(&Provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
    return false;
  // The result is held so that the provider is released after a failure as well.
  const bool Done = Generate(Provider, Size, static_cast<BYTE*>(Buffer)) != 0;
  Release(Provider, 0);
  return Done;
}

}  // namespace cw
