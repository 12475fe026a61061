#pragma once
// A growing text for the loader, which is built without the C++ library (so it stays a small
// program): appending texts, characters and numbers. A failed allocation ends the program.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace cw {

class TText {
public:
  TText() = default;
  explicit TText(const char* S) { Append(S); }
  ~TText() { std::free(Data); }
  TText(TText&& Other) noexcept
      : Data(std::exchange(Other.Data, nullptr)), Length(std::exchange(Other.Length, 0)),
        Capacity(std::exchange(Other.Capacity, 0)) {}
  TText& operator=(TText&& Other) noexcept {
    std::swap(Data, Other.Data);
    std::swap(Length, Other.Length);
    std::swap(Capacity, Other.Capacity);
    return *this;
  }
  TText(const TText&) = delete;
  TText& operator=(const TText&) = delete;

  TText& Append(const char* S, size_t N) {
    Reserve(Length + N);
    std::memcpy(Data + Length, S, N);
    Length += N;
    Data[Length] = '\0';
    return *this;
  }
  TText& Append(const char* S) { return Append(S, std::strlen(S)); }
  TText& Append(const TText& S) { return Append(S.c_str(), S.Size()); }
  TText& Append(char C) { return Append(&C, 1); }
  TText& AppendNumber(unsigned long long V) {
    char Digits[24];
    size_t N = 0;
    do {
      Digits[sizeof Digits - 1 - N++] = static_cast<char>('0' + V % 10);
      V /= 10;
    } while (V);
    return Append(Digits + sizeof Digits - N, N);
  }

  const char* c_str() const { return Data ? Data : ""; }
  char* Buffer() {  // writable, for calls that take a modifiable string
    Reserve(Length);
    return Data;
  }
  size_t Size() const { return Length; }
  bool Empty() const { return Length == 0; }
  void Clear() {
    Length = 0;
    if (Data) Data[0] = '\0';
  }

private:
  void Reserve(size_t N) {
    if (Data && N < Capacity) return;
    const size_t NewCapacity = N + 1 > 2 * Capacity ? N + 1 : 2 * Capacity;
    char* Grown = static_cast<char*>(std::realloc(Data, NewCapacity));
    if (!Grown) std::abort();
    if (!Data) Grown[0] = '\0';
    Data = Grown;
    Capacity = NewCapacity;
  }

  char* Data = nullptr;
  size_t Length = 0, Capacity = 0;
};

}  // namespace cw
