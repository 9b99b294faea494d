#pragma once

// Shared by the sound generators (tools/music, tools/sfx); header only, no generator of its own.

#include <cstdint>

// A small xorshift generator: the same noise on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next() {  // -1 to 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state;
};
