#pragma once
// The decoding thread on Windows: CreateThread and Win32 semaphores (the shipping build's
// thread model has no std::thread).
#include "install/DecodeAhead.h"

namespace cw {

class TWin32ThreadHost : public TThreadHost {
public:
  std::unique_ptr<TDecodeSemaphore> NewSemaphore(int Initial) override;
  std::unique_ptr<TDecodeThread> StartThread(void (*Run)(void*), void* Arg) override;
};

}  // namespace cw
