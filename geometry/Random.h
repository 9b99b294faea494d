#pragma once

#include <cstdint>

// The one process-wide pseudo-random generator. Its exact sequence is behaviour: the rock
// shapes reseed it per edge and depend on what it yields for a given seed.
namespace Random {

void seed(std::uint32_t s);
int next();          // 0 to 32767
float uniform();     // 0 to 1
float symmetric();   // -0.5 to 0.5

std::uint32_t state();   // for tests: the current state

}  // namespace Random
