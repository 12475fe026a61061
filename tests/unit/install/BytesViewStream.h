#pragma once
// A test stream that reads and writes a byte vector owned by someone else (a fake file system),
// so what one stream writes the next one opened on the same vector reads.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/Stream.h"

namespace cw::test {

using TBytes = std::vector<uint8_t>;

class TBytesViewStream : public TStream {
public:
  explicit TBytesViewStream(TBytes& Data) : Data(Data) {}
  size_t Read(void* Buffer, size_t Count) override {
    const size_t N = Pos >= Data.size() ? 0 : std::min(Count, Data.size() - Pos);
    std::copy_n(Data.begin() + static_cast<ptrdiff_t>(Pos), N, static_cast<uint8_t*>(Buffer));
    Pos += N;
    return N;
  }
  void Write(const void* Buffer, size_t Count) override {
    if (Pos + Count > Data.size()) Data.resize(Pos + Count);
    std::copy_n(static_cast<const uint8_t*>(Buffer), Count, Data.begin() + static_cast<ptrdiff_t>(Pos));
    Pos += Count;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    const int64_t Base = Origin == TSeekOrigin::soBeginning ? 0
                         : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(Pos)
                                                            : static_cast<int64_t>(Data.size());
    Pos = static_cast<size_t>(std::max<int64_t>(Base + Offset, 0));
    return static_cast<int64_t>(Pos);
  }
  int64_t Position() override { return static_cast<int64_t>(Pos); }
  int64_t Size() override { return static_cast<int64_t>(Data.size()); }
  void Truncate() override { Data.resize(Pos); }

private:
  TBytes& Data;
  size_t Pos = 0;
};

}  // namespace cw::test
