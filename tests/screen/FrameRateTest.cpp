#include "screen/FrameRate.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ClockCase {
    std::string name;
    std::vector<std::pair<int, int>> readings;  // the two clock readings of each frame
    std::vector<int> elapsed;

    friend void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }
};

class FrameClockTicks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClockTicks, MeasureFromThePreviousFramesSecondReading) {
    FrameClock clock;
    std::vector<int> elapsed;
    for (const auto& [first, second] : GetParam().readings) {
        elapsed.push_back(clock.tick(first, second));
    }
    EXPECT_EQ(elapsed, GetParam().elapsed);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameClockTicks,
    ::testing::Values(
        // The first frame counts from 0: everything since the clock started.
        ClockCase{"FirstFrameIsTheReadingItself", {{1234, 1234}}, {1234}},
        ClockCase{
            "SecondReadingStartsTheNextFrame", {{100, 101}, {117, 118}, {134, 134}}, {100, 16, 16}},
        ClockCase{"FastFramesTakeZero", {{50, 51}, {51, 51}, {51, 52}}, {50, 0, 0}},
        // No cap: a frame after the window was hidden gets the whole gap.
        ClockCase{"LongGapIsNotCapped", {{20, 20}, {60020, 60021}}, {20, 60000}}),
    ByCaseName{});

struct RateCase {
    std::string name;
    std::vector<int> frameTimes;
    float lastRate;

    friend void PrintTo(const RateCase& c, std::ostream* out) { *out << c.name; }
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, AveragesTheLastTenSlots) {
    FrameTimes ring;
    float rate = 0;
    for (const int t : GetParam().frameTimes) {
        rate = ring.add(t);
    }
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_FLOAT_EQ(rate, GetParam().lastRate);
}

INSTANTIATE_TEST_SUITE_P(
    Rings, FrameRate,
    ::testing::Values(
        // Unwritten slots count as 0 ms, so the first frame shows 10000 / its time.
        RateCase{"FirstFrame", {20}, 500.0f},
        RateCase{"SecondFrameStillAveragesOverTen", {20, 30}, 200.0f},
        RateCase{"ZeroFrameTimeEntersAsZero", {10, 0}, 1000.0f},
        RateCase{"TenEqualFrames", {16, 16, 16, 16, 16, 16, 16, 16, 16, 16}, 62.5f},
        // The eleventh time replaces the first: 2 + ... + 11 = 65.
        RateCase{"EleventhReplacesTheFirst", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1000.0f / 6.5f},
        RateCase{"TwentiethReplacesTheTenth",
                 {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                 1000.0f},
        // Ten stored times adding up to 0 ms count as 1 ms, so the figure stays finite.
        RateCase{"ZeroSumOnTheFirstFrame", {0}, 10000.0f},
        RateCase{"ZeroSumAfterTheRingFilled", {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10000.0f}),
    ByCaseName{});

}  // namespace
