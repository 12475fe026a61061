#pragma once
// Decoding ahead of writing: a thread of its own fills a small ring of buffers with decoded
// file data while the installing thread writes what is already decoded, so an installation
// takes about the longer of the two instead of their sum.
//
// The thread and its two counters come from the platform (TThreadHost: Win32 in install/win, the
// C++ library in native tests); without a host, or when the host cannot start a thread, the
// buffers are filled on the caller's thread as they are taken, with the same results.
//
// The producer must not need the user: when it reaches something only the installing thread may
// do (the next disk of a record that spans slices), it ends its buffer with NeedSlice and waits
// until the consumer has done it and calls Resume. A failure of the producer travels in its
// buffer and is raised by the consumer. The destructor stops the thread and waits for it,
// whatever state it is in.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace cw {

class TDecodeSemaphore {
public:
  virtual ~TDecodeSemaphore() = default;
  virtual void Wait() = 0;
  virtual void Release() = 0;
};

class TDecodeThread {
public:
  virtual ~TDecodeThread() = default;
  virtual void Join() = 0;  // waits until the thread's function has returned
};

class TThreadHost {
public:
  virtual ~TThreadHost() = default;
  virtual std::unique_ptr<TDecodeSemaphore> NewSemaphore(int Initial) = 0;
  // Runs Run(Arg) on a new thread; null when no thread can be started.
  virtual std::unique_ptr<TDecodeThread> StartThread(void (*Run)(void*), void* Arg) = 0;
};

// How a buffer of decoded bytes ends.
enum class TChunkEnd : uint8_t {
  More,       // more follows
  NeedSlice,  // the producer waits for the next slice (Resume)
  StreamEnd,  // the stream is complete
  Failed,     // the producer failed with Error
};

struct TDecodedChunk {
  std::unique_ptr<uint8_t[]> Bytes;  // the chunk size, not zeroed: a small record's needs little
  size_t Capacity = 0;
  size_t Size = 0;
  TChunkEnd End = TChunkEnd::More;
  std::exception_ptr Error;
};

class TDecodeAhead {
public:
  // Fills Out with up to Size bytes and says how the stream goes on; may raise.
  using TProduce = std::function<size_t(uint8_t* Out, size_t Size, TChunkEnd& End)>;

  TDecodeAhead(TThreadHost* Host, TProduce Produce, size_t ChunkSize = 1u << 20, int Chunks = 4);
  ~TDecodeAhead();
  TDecodeAhead(const TDecodeAhead&) = delete;
  TDecodeAhead& operator=(const TDecodeAhead&) = delete;

  // The next chunk; the previous one goes back to the producer. After a StreamEnd or Failed
  // chunk, that chunk again.
  const TDecodedChunk& Next();
  // The consumer has done what a NeedSlice chunk asked for.
  void Resume();
  bool Threaded() const { return Thread != nullptr; }

private:
  static void Run(void* Self);
  void ProduceInto(TDecodedChunk& Chunk);

  TProduce Produce;
  std::vector<TDecodedChunk> Ring;
  size_t ReadIndex = 0, WriteIndex = 0;
  bool Holding = false;   // the consumer holds Ring[ReadIndex]
  bool Finished = false;  // the consumer has taken the last chunk
  std::atomic<bool> Stopping{false};
  std::unique_ptr<TDecodeSemaphore> Free, Filled, Resumed;
  std::unique_ptr<TDecodeThread> Thread;  // last: started when everything else is ready
};

}  // namespace cw
