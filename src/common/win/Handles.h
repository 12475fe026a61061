#pragma once
// Owners for Win32 handles, GDI objects (forms/Gdi.h) and COM interface pointers: each closes what
// it holds when it goes out of scope, so every exit path releases it. Move-only; Get() lends the
// handle, Release() gives it up without closing.
#include <windows.h>

#include <utility>

namespace cw {

template <typename Traits>
class TOwnedHandle {
public:
  using Type = typename Traits::Type;

  TOwnedHandle() = default;
  explicit TOwnedHandle(Type H) : H(H) {}
  ~TOwnedHandle() { Reset(); }
  TOwnedHandle(TOwnedHandle&& Other) noexcept : H(Other.Release()) {}
  TOwnedHandle& operator=(TOwnedHandle&& Other) noexcept {
    if (this != &Other) Reset(Other.Release());
    return *this;
  }
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;

  Type Get() const { return H; }
  Type operator->() const { return H; }  // for interface pointers
  bool Valid() const { return H != Traits::Invalid(); }
  explicit operator bool() const { return Valid(); }

  // For functions that return the handle through a pointer; closes any handle held before.
  Type* Receive() {
    Reset();
    return &H;
  }
  Type Release() { return std::exchange(H, Traits::Invalid()); }
  void Reset(Type NewH = Traits::Invalid()) {
    if (Valid()) Traits::Close(H);
    H = NewH;
  }

private:
  Type H = Traits::Invalid();
};

struct TRegKeyTraits {
  using Type = HKEY;
  static Type Invalid() { return nullptr; }
  static void Close(Type H) { RegCloseKey(H); }
};
struct TFileHandleTraits {  // files: CreateFile fails with INVALID_HANDLE_VALUE
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Type H) { CloseHandle(H); }
};
struct TKernelHandleTraits {  // processes, mutexes, events: failures give NULL
  using Type = HANDLE;
  static Type Invalid() { return nullptr; }
  static void Close(Type H) { CloseHandle(H); }
};
struct TFindHandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Type H) { FindClose(H); }
};
struct TLibraryTraits {
  using Type = HMODULE;
  static Type Invalid() { return nullptr; }
  static void Close(Type H) { FreeLibrary(H); }
};
struct TServiceHandleTraits {
  using Type = SC_HANDLE;
  static Type Invalid() { return nullptr; }
  static void Close(Type H) { CloseServiceHandle(H); }
};

// An interface pointer, released with Release().
template <typename TInterface>
struct TComTraits {
  using Type = TInterface*;
  static Type Invalid() { return nullptr; }
  static void Close(Type P) { P->Release(); }
};
template <typename TInterface>
using TComRef = TOwnedHandle<TComTraits<TInterface>>;

using TRegKey = TOwnedHandle<TRegKeyTraits>;
using TFileHandle = TOwnedHandle<TFileHandleTraits>;
using TKernelHandle = TOwnedHandle<TKernelHandleTraits>;
using TFindHandle = TOwnedHandle<TFindHandleTraits>;
using TLibrary = TOwnedHandle<TLibraryTraits>;
using TServiceHandle = TOwnedHandle<TServiceHandleTraits>;

// Suppresses the system's critical-error dialogs ("no disk in drive") while it lives.
class TCriticalErrorModeScope {
public:
  TCriticalErrorModeScope() : Previous(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
  ~TCriticalErrorModeScope() { SetErrorMode(Previous); }
  TCriticalErrorModeScope(const TCriticalErrorModeScope&) = delete;
  TCriticalErrorModeScope& operator=(const TCriticalErrorModeScope&) = delete;

private:
  UINT Previous;
};

}  // namespace cw
