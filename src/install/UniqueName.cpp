#include "install/UniqueName.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "common/PathNames.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

constexpr size_t DigitCount = 5;
constexpr const char* NamePrefix = "cw-";

// Writes N as five base-32 digits, most significant first.
void PutDigits(char* Out, uint32_t N) {
  static constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
  // Fills from the last place backwards, so N = 33 gives "00011".
  for (size_t I = DigitCount; I-- > 0; N >>= 5) Out[I] = Digits[N & 31];
}

}  // namespace

std::string UniqueNameCandidate(const std::string& Path, uint32_t N, const std::string& Extension) {
  std::string Name = AddBackslash(Path) + NamePrefix + std::string(DigitCount, '0') + Extension;
  PutDigits(Name.data() + Name.size() - Extension.size() - DigitCount, N);
  return Name;
}

std::string TakeUniqueName(const std::string& Path, const std::string& Extension, const TRandomSource& Random,
                           const TTakeName& Take, uint32_t MaxTries) {
  uint32_t N = Random(UniqueNameCount) % UniqueNameCount;
  // N is advanced before its first use; this limit ends the walk before it returns to the start
  // number.
  MaxTries = std::min(MaxTries, UniqueNameCount - 1);
  // One buffer whose digits are rewritten for every try.
  std::string Name = UniqueNameCandidate(Path, N, Extension);
  char* Digits = Name.data() + Name.size() - Extension.size() - DigitCount;
  for (uint32_t Tries = 0; Tries < MaxTries; ++Tries) {
    N = (N + 1) % UniqueNameCount;
    PutDigits(Digits, N);
    if (Take(Name)) return Name;
  }
  throw Exception(FormatMsg1(msgErrorTooManyFilesInDir, RemoveBackslashUnlessRoot(Path)));
}

std::string GenerateUniqueName(const std::string& Path, const std::string& Extension,
                               const TRandomSource& Random, const TNameExists& Exists) {
  return TakeUniqueName(Path, Extension, Random, [&](const std::string& Name) { return !Exists(Name); });
}

}  // namespace cw
