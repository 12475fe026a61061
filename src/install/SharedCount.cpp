/*
 * Turns the stored data of a usage counter into a number and a type, and back into data. The
 * increment and the decrement both read through ReadSharedCount and differ in the count they pass
 * for unusable data. The type travels with the count, so SharedCountData can write the counter
 * back in the form it was found in.
 */
#include "install/SharedCount.h"

#include <charconv>

#include "common/TextHelpers.h"

namespace cw {

const char* const SharedDLLsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

namespace {

// The text up to its first zero byte, as a decimal number.
bool ParseCountText(const std::vector<uint8_t>& Data, int64_t& Count) {
  std::string Text(Data.begin(), Data.end());
  Text = Trim(Text.substr(0, Text.find('\0')));
  // std::from_chars accepts a minus sign but no plus sign.
  if (!Text.empty() && Text[0] == '+') Text.erase(0, 1);
  int32_t Value = 0;
  const char* End = Text.data() + Text.size();
  const auto [Ptr, Error] = std::from_chars(Text.data(), End, Value);
  // The whole text must be a number within 32 bits: "12x" is refused, not read as 12.
  if (Text.empty() || Error != std::errc() || Ptr != End) return false;
  Count = Value;
  return true;
}

int64_t LittleEndianCount(const std::vector<uint8_t>& Data) {
  uint32_t Value = 0;
  // Missing high bytes count as zero: one byte FF gives 255, four of them give -1.
  for (size_t I = 0; I < Data.size(); ++I) Value |= uint32_t(Data[I]) << (8 * I);
  return static_cast<int32_t>(Value);
}

}  // namespace

TSharedCount ReadSharedCount(const TStoredValue& Value, int64_t Unusable) {
  TSharedCount Result{Unusable, RegDword};
  if (!Value.Found) return Result;
  switch (Value.Type) {
    case RegSz:
      Result.Type = RegSz;
      if (!ParseCountText(Value.Data, Result.Count)) Result.Count = Unusable;
      break;
    case RegBinary:
      if (!Value.Data.empty() && Value.Data.size() <= 4) Result = {LittleEndianCount(Value.Data), RegBinary};
      break;
    case RegDword:
      if (Value.Data.size() == 4) Result.Count = LittleEndianCount(Value.Data);
      break;
  }
  return Result;
}

std::vector<uint8_t> SharedCountData(const TSharedCount& Count) {
  const int32_t Value = static_cast<int32_t>(Count.Count);
  if (Count.Type == RegSz) {
    const std::string Text = std::to_string(Value);
    std::vector<uint8_t> Data(Text.begin(), Text.end());
    Data.push_back(0);
    return Data;
  }
  const auto U = static_cast<uint32_t>(Value);
  return {static_cast<uint8_t>(U), static_cast<uint8_t>(U >> 8), static_cast<uint8_t>(U >> 16),
          static_cast<uint8_t>(U >> 24)};
}

TSharedCount IncrementedSharedCount(const TStoredValue& Value, bool AlreadyExisted) {
  TSharedCount Result = ReadSharedCount(Value, 0);
  if (Result.Count < 0) Result.Count = 0;
  // A file that existed without a counter goes from 0 to 1 here and to 2 below.
  if (Result.Count == 0 && AlreadyExisted) Result.Count = 1;
  ++Result.Count;
  return Result;
}

TSharedCount DecrementedSharedCount(const TStoredValue& Value) {
  // Unusable data becomes 2 - 1 = 1, which is above zero, so the counter is not taken for used up.
  TSharedCount Result = ReadSharedCount(Value, 2);
  --Result.Count;
  return Result;
}

}  // namespace cw
