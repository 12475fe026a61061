#include "install/win/DecodeThread.h"

#include <windows.h>

#include "base/Exceptions.h"
#include "common/win/Win32File.h"

namespace cw {

namespace {

class TWin32Semaphore : public TDecodeSemaphore {
public:
  explicit TWin32Semaphore(int Initial) : Handle(CreateSemaphoreA(nullptr, Initial, 0x7FFFFFFF, nullptr)) {
    if (!Handle) RaiseLastError();
  }
  ~TWin32Semaphore() override { CloseHandle(Handle); }
  TWin32Semaphore(const TWin32Semaphore&) = delete;
  TWin32Semaphore& operator=(const TWin32Semaphore&) = delete;
  void Wait() override { WaitForSingleObject(Handle, INFINITE); }
  void Release() override { ReleaseSemaphore(Handle, 1, nullptr); }

private:
  HANDLE Handle;
};

struct TThreadStart {
  void (*Run)(void*);
  void* Arg;
};

DWORD WINAPI ThreadMain(LPVOID Param) {
  const TThreadStart Start = *static_cast<TThreadStart*>(Param);
  delete static_cast<TThreadStart*>(Param);
  Start.Run(Start.Arg);
  return 0;
}

class TWin32Thread : public TDecodeThread {
public:
  explicit TWin32Thread(HANDLE Handle) : Handle(Handle) {}
  ~TWin32Thread() override {
    Join();
    CloseHandle(Handle);
  }
  TWin32Thread(const TWin32Thread&) = delete;
  TWin32Thread& operator=(const TWin32Thread&) = delete;
  void Join() override { WaitForSingleObject(Handle, INFINITE); }

private:
  HANDLE Handle;
};

}  // namespace

std::unique_ptr<TDecodeSemaphore> TWin32ThreadHost::NewSemaphore(int Initial) {
  return std::make_unique<TWin32Semaphore>(Initial);
}

std::unique_ptr<TDecodeThread> TWin32ThreadHost::StartThread(void (*Run)(void*), void* Arg) {
  auto* Start = new TThreadStart{Run, Arg};
  HANDLE Handle = CreateThread(nullptr, 0, ThreadMain, Start, 0, nullptr);
  if (!Handle) {
    delete Start;
    return nullptr;  // decoded on the installing thread instead
  }
  return std::make_unique<TWin32Thread>(Handle);
}

}  // namespace cw
