/*
 * Computes SHA-256 over data given in pieces and builds HMAC and PBKDF2 on it. Update gathers
 * bytes into 64-byte blocks and hands each full one to Compress, which folds it into State; Final
 * pads the message through Update and writes State out. THmacSha256 copies hashes that have
 * already taken in the key, and Pbkdf2HmacSha256 uses one such object for all its rounds.
 */
#include "setupdata/Sha256.h"

#include <algorithm>
#include <cstring>

namespace cw {

namespace {

constexpr uint32_t RoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t InitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr size_t BlockSize = 64;

// N must be 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit value.
uint32_t RotateRight(uint32_t X, int N) { return (X >> N) | (X << (32 - N)); }

uint32_t LoadBigEndian(const uint8_t* P) {
  // The casts come before the shifts because a uint8_t is promoted to int, where a byte of 0x80 or
  // more shifted by 24 would reach the sign bit.
  return uint32_t(P[0]) << 24 | uint32_t(P[1]) << 16 | uint32_t(P[2]) << 8 | uint32_t(P[3]);
}

void StoreBigEndian(uint8_t* P, uint32_t V) {
  P[0] = uint8_t(V >> 24);
  P[1] = uint8_t(V >> 16);
  P[2] = uint8_t(V >> 8);
  P[3] = uint8_t(V);
}

// HMAC-SHA256 with its key's inner and outer hashes begun once: each message then costs two
// compressions of its own, which is what makes many PBKDF2 rounds affordable.
class THmacSha256 {
public:
  explicit THmacSha256(const std::string& Key) {
    uint8_t block[BlockSize] = {};
    // The key has to fill exactly one block. A longer one is replaced by its 32-byte digest, one
    // of 64 bytes or less is taken as it is, and the zeros set above fill the rest.
    if (Key.size() > BlockSize) {
      const TSha256Digest digest = Sha256Of(Key.data(), Key.size());
      std::memcpy(block, digest.data(), digest.size());
    } else {
      std::memcpy(block, Key.data(), Key.size());
    }
    uint8_t pad[BlockSize];
    for (size_t i = 0; i < BlockSize; ++i) pad[i] = block[i] ^ 0x36;
    // A pad is one whole block, so Update compresses it at once and leaves nothing buffered; the
    // copies made in Of start right after it.
    Inner.Update(pad, BlockSize);
    for (size_t i = 0; i < BlockSize; ++i) pad[i] = block[i] ^ 0x5c;
    Outer.Update(pad, BlockSize);
  }

  TSha256Digest Of(const void* Message, size_t Length) const {
    // Works on copies, so Inner and Outer stay at the state after the key and the next message can
    // start from them.
    TSha256 inner = Inner;
    inner.Update(Message, Length);
    const TSha256Digest innerDigest = inner.Final();
    TSha256 outer = Outer;
    outer.Update(innerDigest.data(), innerDigest.size());
    return outer.Final();
  }

private:
  TSha256 Inner, Outer;
};

}  // namespace

TSha256::TSha256() { std::memcpy(State, InitialState, sizeof State); }

void TSha256::Compress(const uint8_t* Block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(Block + 4 * i);
  // Stretches the 16 words of the block to 64, each made from words 2, 7, 15 and 16 places back,
  // so the loop has to run upwards.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4], f = State[5], g = State[6],
           h = State[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = h + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) + ((e & f) ^ (~e & g)) +
                        RoundConstants[i] + w[i];
    const uint32_t t2 = (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Moves the eight values along by one, starting from h so that each is read before it is
    // overwritten; t1 and t2 were taken from the old values above.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Adds the result to the state from before the block, which chains each block to the ones before
  // it.
  State[0] += a;
  State[1] += b;
  State[2] += c;
  State[3] += d;
  State[4] += e;
  State[5] += f;
  State[6] += g;
  State[7] += h;
}

void TSha256::Update(const void* Data, size_t Length) {
  const uint8_t* p = static_cast<const uint8_t*>(Data);
  TotalBytes += Length;
  if (Buffered > 0) {
    // Tops up a block begun by an earlier call. With 60 bytes buffered and 10 given, 4 complete
    // the block, it is compressed, and the other 6 are buffered at the end.
    const size_t take = std::min(Length, BlockSize - Buffered);
    std::memcpy(Buffer + Buffered, p, take);
    Buffered += take;
    p += take;
    Length -= take;
    // The data ran out before the block was full. Going on would reach the last lines, which set
    // Buffered to 0 and lose these bytes.
    if (Buffered < BlockSize) return;
    Compress(Buffer);
    Buffered = 0;
  }
  for (; Length >= BlockSize; p += BlockSize, Length -= BlockSize) Compress(p);
  // Fewer than 64 bytes remain and Buffer is empty here, so Buffered stays below BlockSize between
  // calls.
  std::memcpy(Buffer, p, Length);
  Buffered = Length;
}

TSha256Digest TSha256::Final() {
  // Taken before the padding, because Update counts the padding bytes in TotalBytes too.
  const uint64_t bits = TotalBytes * 8;
  const uint8_t one = 0x80, zero = 0;
  // Pads with 0x80 and then zeros until 8 bytes are left in a block. A 3-byte message gets 52
  // zeros; one of 56 bytes has no room left for the length, so its zeros run on through a second
  // block.
  Update(&one, 1);
  while (Buffered != BlockSize - 8) Update(&zero, 1);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (56 - 8 * i));
  // These 8 bytes fill the block, so Update compresses it and State is complete. Nothing is reset,
  // so the object cannot start another message afterwards.
  Update(length, 8);
  TSha256Digest digest;
  for (int i = 0; i < 8; ++i) StoreBigEndian(digest.data() + 4 * i, State[i]);
  return digest;
}

TSha256Digest Sha256Of(const void* Data, size_t Length) {
  TSha256 hash;
  hash.Update(Data, Length);
  return hash.Final();
}

std::string Pbkdf2HmacSha256(const std::string& Password, const std::string& Salt, uint32_t Iterations,
                             size_t Length) {
  const THmacSha256 prf(Password);
  std::string derived;
  // Each pass yields up to 32 bytes and the block number, counted from 1, makes them differ. A
  // Length of 40 takes two passes, the second giving 8 bytes; a Length of 0 gives an empty result.
  for (uint32_t blockIndex = 1; derived.size() < Length; ++blockIndex) {
    std::string first = Salt;
    uint8_t index[4];
    StoreBigEndian(index, blockIndex);
    first.append(reinterpret_cast<const char*>(index), 4);
    TSha256Digest u = prf.Of(first.data(), first.size());
    TSha256Digest t = u;
    // Starts at 1 because the hash of the salt and block number above was the first round. Each
    // further round hashes the previous result and XORs it into t.
    for (uint32_t round = 1; round < Iterations; ++round) {
      u = prf.Of(u.data(), u.size());
      for (size_t i = 0; i < t.size(); ++i) t[i] ^= u[i];
    }
    derived.append(reinterpret_cast<const char*>(t.data()), std::min(t.size(), Length - derived.size()));
  }
  return derived;
}

}  // namespace cw
