#include "install/win/RandomNames.h"

#include <windows.h>

#include <random>

#include "common/win/FileSystem.h"
#include "common/win/SystemRandom.h"
#include "install/UniqueName.h"

namespace cw {

namespace {

std::minstd_rand& RunRandom() {
  static std::minstd_rand generator;
  return generator;
}

}  // namespace

void Randomize() {
  uint32_t seed = 0;
  if (!SystemRandom(&seed, sizeof seed)) seed = GetTickCount() ^ GetCurrentProcessId() << 16;
  RunRandom().seed(seed);
}

uint32_t RandomNumber(uint32_t Range) {
  return std::uniform_int_distribution<uint32_t>(0, Range - 1)(RunRandom());
}

std::string GenerateUniqueName(const std::string& Path, const std::string& Extension) {
  return GenerateUniqueName(Path, Extension, RandomNumber,
                            [](const std::string& Name) { return FileOrDirExists(Name); });
}

}  // namespace cw
