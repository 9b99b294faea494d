#include "geometry/Random.h"

namespace {

std::uint32_t generatorState = 1;

// 1/32767 rounded to single precision (exactly 32769 * 2^-30).
constexpr float uniformScale = 3.0518509447574615e-05f;

}  // namespace

namespace Random {

void seed(const std::uint32_t s) { generatorState = s; }

int next() {
    generatorState = generatorState * 214013u + 2531011u;
    return static_cast<int>((generatorState >> 16) & 0x7FFFu);
}

float uniform() { return static_cast<float>(next()) * uniformScale; }

float symmetric() { return uniform() - 0.5f; }

std::uint32_t state() { return generatorState; }

}  // namespace Random
