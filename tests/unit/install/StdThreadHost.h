/*
 * Runs decoding work on a real std::thread and provides counting semaphores for the two sides to
 * wait on each other.
 */
#pragma once
// The decoding thread of the native tests: the C++ library's thread, and a semaphore made of a
// mutex and a condition variable.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "install/DecodeAhead.h"

namespace cw::test {

class TStdThreadHost : public TThreadHost {
public:
  std::unique_ptr<TDecodeSemaphore> NewSemaphore(int Initial) override { return std::make_unique<TSemaphore>(Initial); }
  std::unique_ptr<TDecodeThread> StartThread(void (*Run)(void*), void* Arg) override {
    ++Started;
    return std::make_unique<TThread>(Run, Arg);
  }
  int Started = 0;

private:
  class TSemaphore : public TDecodeSemaphore {
  public:
    explicit TSemaphore(int Initial) : Count(Initial) {}
    void Wait() override {
      std::unique_lock<std::mutex> Lock(Mutex);
      // The condition is checked under the lock, so a Release made before the Wait is not lost and
      // a spurious wakeup goes back to sleep.
      Changed.wait(Lock, [&] { return Count > 0; });
      --Count;
    }
    void Release() override {
      std::lock_guard<std::mutex> Lock(Mutex);
      ++Count;
      Changed.notify_one();
    }

  private:
    std::mutex Mutex;
    std::condition_variable Changed;
    int Count;
  };

  class TThread : public TDecodeThread {
  public:
    TThread(void (*Run)(void*), void* Arg) : Thread(Run, Arg) {}
    // Destroying a std::thread that is still joinable ends the process, so the destructor waits.
    // Run must therefore be able to finish on its own by then.
    ~TThread() override { Join(); }
    void Join() override {
      // Lets Join be called again, as the destructor does after an explicit Join.
      if (Thread.joinable()) Thread.join();
    }

  private:
    std::thread Thread;
  };
};

}  // namespace cw::test
