#include "install/UniqueName.h"

#include "base/Exceptions.h"
#include "common/PathFunc.h"
#include "setupdata/Messages.h"

namespace cw {

namespace {

constexpr size_t DigitCount = 5;
constexpr const char* NamePrefix = "cw-";

// Writes N as five base-32 digits, most significant first.
void PutDigits(char* Out, uint32_t N) {
  static constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
  for (size_t I = DigitCount; I-- > 0; N >>= 5) Out[I] = Digits[N & 31];
}

}  // namespace

std::string UniqueNameCandidate(const std::string& Path, uint32_t N, const std::string& Extension) {
  std::string Name = AddBackslash(Path) + NamePrefix + std::string(DigitCount, '0') + Extension;
  PutDigits(Name.data() + Name.size() - Extension.size() - DigitCount, N);
  return Name;
}

std::string GenerateUniqueName(const std::string& Path, const std::string& Extension,
                               const TRandomSource& Random, const TNameExists& Exists) {
  const uint32_t Start = Random(UniqueNameCount) % UniqueNameCount;
  uint32_t N = Start;
  // One buffer whose digits are rewritten for every try.
  std::string Name = UniqueNameCandidate(Path, N, Extension);
  char* Digits = Name.data() + Name.size() - Extension.size() - DigitCount;
  do {
    N = (N + 1) % UniqueNameCount;
    if (N == Start) throw Exception(FormatMsg1(msgErrorTooManyFilesInDir, RemoveBackslashUnlessRoot(Path)));
    PutDigits(Digits, N);
  } while (Exists(Name));
  return Name;
}

}  // namespace cw
