// Password check figures: the time one PBKDF2-HMAC-SHA256 check of the setup's password takes
// at the iteration count cwbuild writes (DefaultPasswordIterations), and the rounds per second.
// Portable, so the same source also runs as a 32-bit Windows program under Wine, as setup.exe
// does the check (bench/README.md gives the command).
//
//   password_bench [ITERATIONS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "setupdata/PasswordHash.h"
#include "setupdata/Sha256.h"

int main(int argc, char** argv) {
  const uint32_t iterations =
      argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : cw::DefaultPasswordIterations;
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const std::string hash = cw::Pbkdf2HmacSha256("a typed password", std::string(cw::PasswordSaltLength, 's'),
                                                  iterations, cw::PasswordHashLength);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (hash.size() != cw::PasswordHashLength) return 1;
    if (seconds < best) best = seconds;
  }
  std::printf("PBKDF2-HMAC-SHA256, %u iterations: %.1f ms per password check (best of 5), %.0f rounds/s\n",
              iterations, best * 1000, iterations / best);
  return 0;
}
