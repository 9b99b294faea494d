#pragma once

#include <array>
#include <cstdint>

// The frame-rate line every screen shows, and the clock and ring of frame times it is made
// from. The application frame keeps one of each for the process; the frame benchmark's text
// floor keeps its own.

// The per-frame millisecond clock: the time since the previous frame.
class FrameClock {
public:
    // Takes two readings of the elapsed-time clock, one just after the other: the frame's
    // elapsed time runs to the first, and the next frame's starts from the second.
    int tick(int firstReading, int secondReading);

private:
    int lastFrameTime = 0;  // clock reading taken at the previous frame
};

// The last ten frame times, in milliseconds, as a ring, and the rate they average to.
class FrameTimes {
public:
    // Stores the frame time in the next slot and returns frames per second over all ten
    // slots, counting unwritten ones as 0 ms. Ten stored times adding up to 0 ms count as
    // 1 ms (10000 frames per second), so the rate stays finite.
    float add(int frameTime);

private:
    std::array<int, 10> frameTimes{};
    int frameTimeIndex = 0;  // slot written most recently
};

// The frame-rate line, in white at the bottom left of every frame: the rate, the triangles the
// screen drew and the triangles per second. Its baseline starts at (x, y) pixels.
constexpr const char* frameRateLineFormat = "fps %7.1f tri %8i tri/sec %8.0f\n";
constexpr std::uint32_t frameRateLineX = 10;
constexpr std::uint32_t frameRateLineY = 10;
constexpr float frameRateLineSize = 14.0f;
