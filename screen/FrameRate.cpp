/*
 * Clock readings become frame times, and the last ten of these a rate.
 */
#include "screen/FrameRate.h"

#include <cstddef>

namespace {

constexpr float millisecondsPerSecond = 1000.0f;
constexpr float meanOfTen = 0.1f;

}  // namespace

int FrameClock::tick(const int firstReading, const int secondReading) {
    const int elapsed = firstReading - lastFrameTime;
    // Time between the two readings counts towards neither frame.
    lastFrameTime = secondReading;
    return elapsed;
}

float FrameTimes::add(const int frameTime) {
    // Advances before writing, so the first time lands in slot 1.
    frameTimeIndex = (frameTimeIndex + 1) % static_cast<int>(frameTimes.size());
    frameTimes[static_cast<std::size_t>(frameTimeIndex)] = frameTime;
    float sum = 0.0f;
    for (const int t : frameTimes) {
        sum += static_cast<float>(t);
    }
    if (sum == 0.0f) {
        sum = 1.0f;
    }
    // Ten times of 20 ms sum to 200 and give 50.
    return millisecondsPerSecond / (sum * meanOfTen);
}
