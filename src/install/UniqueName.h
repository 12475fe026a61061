#pragma once
// The naming rule of GenerateUniqueName: "cw-" + five base-32 digits + extension, starting just
// after a random number and trying each of the 33 554 432 numbers at most once. The Windows
// layer supplies the random generator and the existence test.
#include <cstdint>
#include <functional>
#include <string>

namespace cw {

constexpr uint32_t UniqueNameCount = 0x2000000;  // 32^5

// A random number in 0..Range-1.
using TRandomSource = std::function<uint32_t(uint32_t Range)>;
// A file or directory of that name exists.
using TNameExists = std::function<bool(const std::string& Name)>;
// Tries to take the name (creates the file, the directory, ...): true when it did, false when
// the name is taken; any other failure raises.
using TTakeName = std::function<bool(const std::string& Name)>;

// Path with a trailing backslash + "cw-" + N as five digits "0".."9", "A".."V" + Extension.
std::string UniqueNameCandidate(const std::string& Path, uint32_t N, const std::string& Extension);

// The first candidate after the random start that Take takes, trying at most MaxTries
// candidates; then raises msgErrorTooManyFilesInDir with Path.
std::string TakeUniqueName(const std::string& Path, const std::string& Extension, const TRandomSource& Random,
                           const TTakeName& Take, uint32_t MaxTries = UniqueNameCount - 1);

// The first candidate after the random start that does not exist; raises
// msgErrorTooManyFilesInDir with Path when every other number is taken.
std::string GenerateUniqueName(const std::string& Path, const std::string& Extension,
                               const TRandomSource& Random, const TNameExists& Exists);

}  // namespace cw
