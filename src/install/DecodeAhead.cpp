#include "install/DecodeAhead.h"

namespace cw {

TDecodeAhead::TDecodeAhead(TThreadHost* Host, TProduce Produce, size_t ChunkSize, int Chunks)
    : Produce(std::move(Produce)) {
  Ring.resize(Host ? static_cast<size_t>(Chunks) : 1);
  for (auto& chunk : Ring) {
    chunk.Bytes = std::make_unique_for_overwrite<uint8_t[]>(ChunkSize);
    chunk.Capacity = ChunkSize;
  }
  if (!Host) return;
  Free = Host->NewSemaphore(Chunks);
  Filled = Host->NewSemaphore(0);
  Resumed = Host->NewSemaphore(0);
  Thread = Host->StartThread(Run, this);
  if (!Thread) Ring.resize(1);
}

TDecodeAhead::~TDecodeAhead() {
  if (!Thread) return;
  Stopping = true;
  Free->Release();
  Resumed->Release();
  Thread->Join();
}

void TDecodeAhead::ProduceInto(TDecodedChunk& Chunk) {
  Chunk.Size = 0;
  Chunk.End = TChunkEnd::More;
  Chunk.Error = nullptr;
  try {
    Chunk.Size = Produce(Chunk.Bytes.get(), Chunk.Capacity, Chunk.End);
  } catch (...) {
    Chunk.End = TChunkEnd::Failed;
    Chunk.Error = std::current_exception();
  }
}

void TDecodeAhead::Run(void* Self) {
  auto& a = *static_cast<TDecodeAhead*>(Self);
  for (;;) {
    a.Free->Wait();
    if (a.Stopping) return;
    TDecodedChunk& chunk = a.Ring[a.WriteIndex];
    a.ProduceInto(chunk);
    a.WriteIndex = (a.WriteIndex + 1) % a.Ring.size();
    const TChunkEnd end = chunk.End;
    a.Filled->Release();
    if (end == TChunkEnd::StreamEnd || end == TChunkEnd::Failed) return;
    if (end == TChunkEnd::NeedSlice) {
      a.Resumed->Wait();
      if (a.Stopping) return;
    }
  }
}

const TDecodedChunk& TDecodeAhead::Next() {
  if (Finished) return Ring[ReadIndex];
  if (!Thread) {
    ProduceInto(Ring[0]);
  } else {
    if (Holding) {
      ReadIndex = (ReadIndex + 1) % Ring.size();
      Free->Release();
    }
    Filled->Wait();
    Holding = true;
  }
  const TDecodedChunk& chunk = Ring[ReadIndex];
  Finished = chunk.End == TChunkEnd::StreamEnd || chunk.End == TChunkEnd::Failed;
  return chunk;
}

void TDecodeAhead::Resume() {
  if (Thread) Resumed->Release();
}

}  // namespace cw
