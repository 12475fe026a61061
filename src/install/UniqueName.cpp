#include "install/UniqueName.h"

#include "common/Exceptions.h"
#include "common/PathFunc.h"
#include "setupdata/Messages.h"

namespace cw {

std::string UniqueNameCandidate(const std::string& Path, uint32_t N, const std::string& Extension) {
  static constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
  char Name[5];
  for (int I = 4; I >= 0; --I, N >>= 5) Name[I] = Digits[N & 31];
  return AddBackslash(Path) + "cw-" + std::string(Name, 5) + Extension;
}

std::string GenerateUniqueName(const std::string& Path, const std::string& Extension,
                               const TRandomSource& Random, const TNameExists& Exists) {
  const uint32_t Start = Random(UniqueNameCount) % UniqueNameCount;
  uint32_t N = Start;
  std::string Name;
  do {
    N = (N + 1) % UniqueNameCount;
    if (N == Start) throw Exception(FormatMsg1(msgErrorTooManyFilesInDir, RemoveBackslashUnlessRoot(Path)));
    Name = UniqueNameCandidate(Path, N, Extension);
  } while (Exists(Name));
  return Name;
}

}  // namespace cw
