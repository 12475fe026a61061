#pragma once
// Byte streams used by the portable core. The Windows layer adds a file stream with sharing
// modes (src/common/win/Win32File.h); native tests use TStdioFileStream and TMemoryStream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace cw {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  virtual ~TStream() = default;
  // Reads up to Count bytes; returns how many were read (0 at the end).
  virtual size_t Read(void* Buffer, size_t Count) = 0;
  // Writes all Count bytes or raises EInOutError.
  virtual void Write(const void* Buffer, size_t Count) = 0;
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual int64_t Position() = 0;
  virtual int64_t Size() = 0;
  // Ends the stream at the current position; a stream that cannot raises EInOutError.
  virtual void Truncate();

  // Reads exactly Count bytes or raises EInOutError.
  void ReadBuffer(void* Buffer, size_t Count);
  void WriteBuffer(const void* Buffer, size_t Count) { Write(Buffer, Count); }
};

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> data) : Data(std::move(data)) {}
  size_t Read(void* Buffer, size_t Count) override;
  void Write(const void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Position() override { return Pos; }
  int64_t Size() override { return static_cast<int64_t>(Data.size()); }
  void Truncate() override { Data.resize(static_cast<size_t>(Pos)); }

  std::vector<uint8_t> Data;

private:
  size_t Pos = 0;
};

// A file through the C library: portable, used natively and by tools. FileName is UTF-8 on
// Windows (as std::filesystem::path::string() gives it there).
class TStdioFileStream : public TStream {
public:
  enum class TMode { fmOpenRead, fmCreate, fmOpenReadWrite };
  TStdioFileStream(const std::string& FileName, TMode Mode);
  ~TStdioFileStream() override;
  TStdioFileStream(const TStdioFileStream&) = delete;
  TStdioFileStream& operator=(const TStdioFileStream&) = delete;

  size_t Read(void* Buffer, size_t Count) override;
  void Write(const void* Buffer, size_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Position() override;
  int64_t Size() override;

private:
  std::FILE* F = nullptr;
  std::string Name;
};

}  // namespace cw
