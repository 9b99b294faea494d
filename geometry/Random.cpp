/*
 * Each draw, whole or fractional, advances one shared linear congruential state by a single step.
 */
#include "geometry/Random.h"

namespace {

std::uint32_t generatorState = 1;

}  // namespace

namespace Random {

void seed(const std::uint32_t s) {
    generatorState = s;
}

int next() {
    // Unsigned arithmetic wraps modulo 2^32; seed 1 gives 2745024, so next returns 41.
    generatorState = generatorState * 214013u + 2531011u;
    return static_cast<int>((generatorState >> 16) & 0x7FFFu);
}

float uniform() {
    return static_cast<float>(next()) * uniformScale;
}

float symmetric() {
    return uniform() - 0.5f;
}

std::uint32_t state() {
    return generatorState;
}

}  // namespace Random
