#pragma once

#include <cstdint>

// The one process-wide pseudo-random generator. Its exact sequence is behaviour: the rock
// shapes reseed it per edge and depend on what it yields for a given seed.
namespace Random {

void seed(std::uint32_t s);
int next();         // 0 to 32767
float uniform();    // 0 to 1
float symmetric();  // -0.5 to 0.5

// 1/32767 rounded to single precision (exactly 32769 * 2^-30): uniform is next times this.
constexpr float uniformScale = 3.0518509447574615e-05f;

std::uint32_t state();  // for tests: the current state

}  // namespace Random
