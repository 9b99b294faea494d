#pragma once

#include <array>
#include <cstdint>

// One line of printf-formatted GLUT stroke text, in the current colour, with its baseline
// starting at (x, y) window pixels from the bottom left; size is the full line height in pixels.
// Text longer than 255 characters is cut at 255. Restores the enabled capabilities, both
// matrices and the matrix mode (modelview), but leaves the blend function at
// (GL_SRC_ALPHA, GL_ONE), on which the explosion flashes rely.
void drawText(std::uint32_t x, std::uint32_t y, float size, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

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

// Frames per second averaged over the last ten frame times (milliseconds) of the one
// process-wide ring; called once a frame.
float frameRate(int frameTime);
