#pragma once
// The setup's password as the setup data keeps it: a salted PBKDF2-HMAC-SHA256 hash in the named
// settings PasswordHash and PasswordSalt (hexadecimal) and PasswordIterations (decimal), so that
// the data gives the password away only to a slow search. Older setup data keeps a CRC-32 of the
// password in the header's PasswordChecksum instead, which is still accepted when no hash is there.
#include <cstdint>
#include <optional>
#include <string>

#include "setupdata/SetupData.h"

namespace cw {

struct TPasswordHash {
  std::string Salt;  // bytes
  std::string Hash;  // PasswordHashLength bytes
  uint32_t Iterations = 0;
};

constexpr size_t PasswordHashLength = 32;
constexpr size_t PasswordSaltLength = 16;
// About 0.1 s for setup.exe to check one password on a current PC (bench/password_bench.py).
constexpr uint32_t DefaultPasswordIterations = 150000;
// More than any sane cost: a larger count is damaged data, not a slower check.
constexpr uint32_t MaxPasswordIterations = 100000000;

// The hash Settings holds; nothing when it has none. A hash, salt or count that is there but
// malformed raises EZlibDataError (damaged setup data).
std::optional<TPasswordHash> ReadPasswordHash(const TSetupSettings& Settings);
// Stores the hash of Password with Salt (bytes) and Iterations in Settings.
void WritePasswordHash(TSetupSettings& Settings, const std::string& Password, const std::string& Salt,
                       uint32_t Iterations);

bool PasswordMatchesHash(const TPasswordHash& Stored, const std::string& Password);
// Whether Password is the setup's own: with hfPassword, its hash when the data has one, else the
// CRC-32 of the password against PasswordChecksum. False without hfPassword.
bool SetupPasswordMatches(const TSetupData& Data, const std::string& Password);

}  // namespace cw
