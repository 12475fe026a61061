#pragma once
// SHA-256 and the key derivation built on it (HMAC-SHA256, PBKDF2-HMAC-SHA256), written here
// because the system's own PBKDF2 exists only from Windows 7 on and setup runs on far older
// Windows. Portable: setup checks a password with it and cwbuild makes the hash.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace cw {

using TSha256Digest = std::array<uint8_t, 32>;

// An incremental SHA-256: Update any number of times, then Final once.
class TSha256 {
public:
  TSha256();
  void Update(const void* Data, size_t Length);
  TSha256Digest Final();

private:
  void Compress(const uint8_t* Block);
  uint32_t State[8];
  uint8_t Buffer[64];
  size_t Buffered = 0;
  uint64_t TotalBytes = 0;
};

TSha256Digest Sha256Of(const void* Data, size_t Length);

// PBKDF2 with HMAC-SHA256 as its pseudo-random function: Length bytes derived from Password
// and Salt by Iterations rounds (at least 1).
std::string Pbkdf2HmacSha256(const std::string& Password, const std::string& Salt, uint32_t Iterations,
                             size_t Length);

}  // namespace cw
