#include "setupdata/PasswordHash.h"

#include "base/Exceptions.h"
#include "setupdata/Crc32.h"
#include "setupdata/Sha256.h"

namespace cw {

namespace {

constexpr char HashName[] = "PasswordHash", SaltName[] = "PasswordSalt", IterationsName[] = "PasswordIterations";

std::string ToHex(const std::string& Bytes) {
  static const char Digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : Bytes) {
    text += Digits[b >> 4];
    text += Digits[b & 15];
  }
  return text;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  throw EZlibDataError();
}

std::string FromHex(const std::string& Text) {
  if (Text.size() % 2 != 0) throw EZlibDataError();
  std::string bytes;
  for (size_t i = 0; i < Text.size(); i += 2) bytes += static_cast<char>(HexDigit(Text[i]) << 4 | HexDigit(Text[i + 1]));
  return bytes;
}

// Every byte is compared, so the time taken does not tell how much of a guess was right.
bool SameBytes(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < A.size(); ++i) difference |= static_cast<unsigned char>(A[i] ^ B[i]);
  return difference == 0;
}

}  // namespace

std::optional<TPasswordHash> ReadPasswordHash(const TSetupSettings& Settings) {
  const std::optional<std::string> hash = Settings.Find(HashName);
  if (!hash) return std::nullopt;
  TPasswordHash stored;
  stored.Hash = FromHex(*hash);
  stored.Salt = FromHex(Settings.Get(SaltName));
  const int64_t iterations = Settings.GetInt(IterationsName);
  if (stored.Hash.size() != PasswordHashLength || stored.Salt.empty() || iterations < 1 ||
      iterations > MaxPasswordIterations)
    throw EZlibDataError();
  stored.Iterations = static_cast<uint32_t>(iterations);
  return stored;
}

void WritePasswordHash(TSetupSettings& Settings, const std::string& Password, const std::string& Salt,
                       uint32_t Iterations) {
  Settings.Set(HashName, ToHex(Pbkdf2HmacSha256(Password, Salt, Iterations, PasswordHashLength)));
  Settings.Set(SaltName, ToHex(Salt));
  Settings.SetInt(IterationsName, Iterations);
}

bool PasswordMatchesHash(const TPasswordHash& Stored, const std::string& Password) {
  return SameBytes(Pbkdf2HmacSha256(Password, Stored.Salt, Stored.Iterations, PasswordHashLength), Stored.Hash);
}

bool SetupPasswordMatches(const TSetupData& Data, const std::string& Password) {
  if (!Data.InstallHeader.Options.Contains(hfPassword)) return false;
  if (const std::optional<TPasswordHash> stored = ReadPasswordHash(Data.Settings))
    return PasswordMatchesHash(*stored, Password);
  return CRC32Of(Password.data(), Password.size()) == Data.InstallHeader.PasswordChecksum;
}

}  // namespace cw
