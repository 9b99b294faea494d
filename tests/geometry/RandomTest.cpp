/*
 * Pins the random generator to exact values: its start state, the outputs after given seeds, the
 * output range and the two ways an output is scaled to a float. The tests share the generator's
 * one state, so each test that draws seeds it first and none depends on another's draws. The start
 * state has to be copied during static initialisation, before a test can reseed.
 */
#include "geometry/Random.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Taken before any test draws: the generator's state when the program starts.
const std::uint32_t stateAtStart = Random::state();

std::vector<int> draws(const std::uint32_t seed, const int count) {
    Random::seed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(Random::next());
    }
    return values;
}

TEST(RandomSequence, StartsFromStateOne) {
    EXPECT_EQ(stateAtStart, 1u);
    EXPECT_EQ(draws(1, 5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(RandomSequence, GivesTheKnownOutputsAfterSeedingZero) {
    EXPECT_EQ(draws(0, 3), (std::vector<int>{38, 7719, 21238}));
}

TEST(RandomSequence, RepeatsAfterTheSameSeed) {
    EXPECT_EQ(draws(1234567, 50), draws(1234567, 50));
    EXPECT_NE(draws(1234567, 50), draws(1234568, 50));
}

TEST(RandomSequence, StateWrapsModuloTwoToThe32) {
    Random::seed(0xFFFFFFFFu);
    // 35 is 0x23, the part of the new state 0x00235AC6 above its low sixteen bits.
    EXPECT_EQ(Random::next(), 35);
    EXPECT_EQ(Random::state(), 0x00235AC6u);
}

TEST(RandomSequence, OutputsStayWithinFifteenBits) {
    const std::vector<int> values = draws(987654321, 100000);
    EXPECT_GE(*std::min_element(values.begin(), values.end()), 0);
    EXPECT_LE(*std::max_element(values.begin(), values.end()), 32767);
    // The top output bit is reached: no narrower mask.
    EXPECT_GT(*std::max_element(values.begin(), values.end()), 32000);
}

struct Draw {
    std::uint32_t seed;
    float uniform;

    friend void PrintTo(const Draw& c, std::ostream* out) { *out << "seed " << c.seed; }
};

class RandomDraws : public ::testing::TestWithParam<Draw> {};

TEST_P(RandomDraws, ScaleOneOutput) {
    Random::seed(GetParam().seed);
    EXPECT_EQ(Random::uniform(), GetParam().uniform);
    // Seeding again makes symmetric() scale the same output as uniform(); without it seed 1 would
    // give the second output, 18467, instead of 41.
    Random::seed(GetParam().seed);
    EXPECT_EQ(Random::symmetric(), GetParam().uniform - 0.5f);
}

// The seeds whose first outputs are 41 (state 1), 32767 and 0.
INSTANTIATE_TEST_SUITE_P(Outputs, RandomDraws,
                         ::testing::Values(Draw{1u, 41 * Random::uniformScale},
                                           Draw{0xF01BF641u, 1.0f}, Draw{0xA170F641u, 0.0f}));

}  // namespace
