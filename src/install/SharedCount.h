#pragma once
// The usage counters of shared files: values under HKEY_LOCAL_MACHINE\SharedDLLsKey named by the
// full file name. This system writes REG_DWORD; counters found as REG_SZ decimal text or as
// REG_BINARY of 1 to 4 bytes little-endian keep their type when rewritten. The registry access
// is in install/win/SharedFiles.h; the reading and writing of the value data is here.
#include <cstdint>
#include <string>
#include <vector>

namespace cw {

extern const char* const SharedDLLsKey;  // "Software\Microsoft\Windows\CurrentVersion\SharedDLLs"

// Registry value types as the system numbers them.
constexpr uint32_t RegSz = 1, RegBinary = 3, RegDword = 4;

// A counter's value as read: Found false when the value could not be read at all.
struct TStoredValue {
  bool Found = false;
  uint32_t Type = 0;
  std::vector<uint8_t> Data;
};

struct TSharedCount {
  int64_t Count = 0;
  uint32_t Type = RegDword;  // the type it is written back in
};

// The counter a stored value holds. Unusable data (another type, a binary of more than 4 bytes,
// text that is no number, a failed read) gives Unusable as the count and keeps REG_DWORD unless
// the value is text, which stays text.
TSharedCount ReadSharedCount(const TStoredValue& Value, int64_t Unusable);

// The data that stores Count in Type: decimal text with its terminating zero for REG_SZ, four
// bytes little-endian otherwise.
std::vector<uint8_t> SharedCountData(const TSharedCount& Count);

// IncrementSharedCount's new counter: a copy that was there before counts as one user.
TSharedCount IncrementedSharedCount(const TStoredValue& Value, bool AlreadyExisted);
// DecrementSharedCount's new counter; a count of 0 or less means the value is to be deleted.
// An unreadable counter counts as 2.
TSharedCount DecrementedSharedCount(const TStoredValue& Value);

}  // namespace cw
