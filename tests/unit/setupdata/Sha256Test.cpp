// SHA-256 and PBKDF2-HMAC-SHA256 against published test vectors (FIPS 180-2 examples, RFC 7914
// section 11), fed whole and in pieces across block boundaries; and the setup's password hash as
// the settings keep it, next to the older checksum.
#include "setupdata/Sha256.h"

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "setupdata/Crc32.h"
#include "setupdata/PasswordHash.h"

namespace cw {
namespace {

std::string Hex(const void* Data, size_t Length) {
  static const char Digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < Length; ++i) {
    const unsigned char b = static_cast<const unsigned char*>(Data)[i];
    text += Digits[b >> 4];
    text += Digits[b & 15];
  }
  return text;
}

std::string Hex(const TSha256Digest& D) { return Hex(D.data(), D.size()); }
std::string Hex(const std::string& S) { return Hex(S.data(), S.size()); }

TEST(Sha256, PublishedVectors) {
  EXPECT_EQ(Hex(Sha256Of("", 0)), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256Of("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(Hex(Sha256Of(twoBlocks.data(), twoBlocks.size())),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// Pieces of every size from 1 to 130 bytes give the digest of the whole.
TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
  std::string data;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) data += static_cast<char>(b);
  const std::string expected = "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363";
  ASSERT_EQ(Hex(Sha256Of(data.data(), data.size())), expected);
  for (size_t piece = 1; piece <= 130; ++piece) {
    TSha256 hash;
    for (size_t at = 0; at < data.size(); at += piece) hash.Update(data.data() + at, std::min(piece, data.size() - at));
    ASSERT_EQ(Hex(hash.Final()), expected) << "pieces of " << piece;
  }
}

TEST(Pbkdf2HmacSha256, PublishedVectors) {
  EXPECT_EQ(Hex(Pbkdf2HmacSha256("passwd", "salt", 1, 64)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_EQ(Hex(Pbkdf2HmacSha256("Password", "NaCl", 80000, 64)),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

// A password longer than a block is hashed first (HMAC's rule); a length that is not a whole
// number of digests is cut from the last block.
TEST(Pbkdf2HmacSha256, LongPasswordAndPartialLastBlock) {
  EXPECT_EQ(Hex(Pbkdf2HmacSha256(std::string(100, 'k'), "salty", 3, 40)),
            "b19038ad0d7f4434c34ee825b79279e57a30b3c38ca66f6c1e6c93630a22ed7d77ba835b4d90b357");
}

TSetupData PasswordSetup() {
  TSetupData data;
  data.InstallHeader.Options.Include(hfPassword);
  WritePasswordHash(data.Settings, "Open Sesame", std::string("\x00\x01salt\xff", 7), 1000);
  return data;
}

TEST(SetupPassword, TheHashAcceptsOnlyThePassword) {
  const TSetupData data = PasswordSetup();
  EXPECT_TRUE(SetupPasswordMatches(data, "Open Sesame"));
  for (const char* wrong : {"open sesame", "Open Sesame ", "", "Open Sesam"}) EXPECT_FALSE(SetupPasswordMatches(data, wrong)) << wrong;
  const std::optional<TPasswordHash> stored = ReadPasswordHash(data.Settings);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Iterations, 1000u);
  EXPECT_EQ(stored->Salt, std::string("\x00\x01salt\xff", 7));
  EXPECT_EQ(data.Settings.Get("PasswordHash").size(), 64u);  // kept as hexadecimal text
}

// Older data: the CRC-32 in the header. Without hfPassword nothing matches.
TEST(SetupPassword, OlderDataChecksTheChecksum) {
  TSetupData data;
  data.InstallHeader.Options.Include(hfPassword);
  data.InstallHeader.PasswordChecksum = CRC32Of("old", 3);
  EXPECT_TRUE(SetupPasswordMatches(data, "old"));
  EXPECT_FALSE(SetupPasswordMatches(data, "new"));
  data.InstallHeader.Options.Exclude(hfPassword);
  EXPECT_FALSE(SetupPasswordMatches(data, "old"));
}

TEST(SetupPassword, MalformedHashSettingsAreDamagedData) {
  const struct {
    const char* Name;
    const char* Value;
  } damages[] = {
      {"PasswordHash", "abc"},                  // odd length
      {"PasswordHash", "gg00000000000000000000000000000000000000000000000000000000000000"},  // not hex
      {"PasswordHash", "00"},                   // too short for a digest
      {"PasswordSalt", ""},                     // no salt
      {"PasswordIterations", "0"},
      {"PasswordIterations", "100000001"},
      {"PasswordIterations", "many"},
  };
  for (const auto& damage : damages) {
    TSetupData data = PasswordSetup();
    data.Settings.Set(damage.Name, damage.Value);
    EXPECT_THROW(ReadPasswordHash(data.Settings), EZlibDataError) << damage.Name << "=" << damage.Value;
  }
  EXPECT_FALSE(ReadPasswordHash(TSetupSettings{}));
}

}  // namespace
}  // namespace cw
