#pragma once
// The run's random generator and the unique names on disk drawn from it.
#include <cstdint>
#include <string>

namespace cw {

// Seeds the run's random generator (once, at startup): from the system's cryptographic source
// where there is one, else from the clock and the process id.
void Randomize();

// A number in 0..Range-1 from the run's random generator.
uint32_t RandomNumber(uint32_t Range);

// A name in Path that does not exist yet: "cw-" + five base-32 digits + Extension.
std::string GenerateUniqueName(const std::string& Path, const std::string& Extension);

}  // namespace cw
