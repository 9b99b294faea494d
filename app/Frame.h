#pragma once

#include "screen/Mode.h"

#include <array>
#include <cstdint>

// Starts the program: sound, the window, the callbacks, the title screen, the gamepads, the
// main loop. The main loop does not return: the process ends in quitGame (Escape, or the window
// closed) or on a model or texture it cannot use. Were the loop ever to return, this would
// return 0, the status for main to end with.
int runGame(int argc, char** argv, Mode& title);

// The window callbacks, registered in this order. Each reads currentMode when it runs.
void reshapeCallback(int width, int height);
void displayCallback();
void idleCallback();  // also reads the gamepads
void visibilityCallback(int state);
// Escape quits before any mode sees it; Alt+Enter toggles full screen and still reaches the mode.
void keyboardCallback(unsigned char key, int x, int y);
// F11 toggles full screen and still reaches the mode. Special keys go through HeldKeys, which
// the gamepads share.
void specialCallback(int key, int x, int y);
void specialUpCallback(int key, int x, int y);
// Closing the window through the window system quits like Escape.
void closeCallback();

// Shuts sound down and ends the process with status 0.
[[noreturn]] void quitGame();

// The per-frame millisecond clock: the time since the previous frame.
class FrameClock {
public:
    // Takes two readings of the elapsed-time clock, one just after the other: the frame's
    // elapsed time runs to the first, and the next frame's starts from the second.
    int tick(int firstReading, int secondReading);

private:
    int lastFrameTime = 0;  // clock reading taken at the previous frame
};

// One frame after the clock: clear, update and draw the current mode, the frame-rate line,
// swap. Needs a current GLUT window.
void drawFrame(int elapsed);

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

// The frame-rate line, in white at the bottom left of every frame: the rate, the triangles the
// screen drew and the triangles per second. Its baseline starts at (x, y) pixels.
constexpr const char* frameRateLineFormat = "fps %7.1f tri %8i tri/sec %8.0f\n";
constexpr std::uint32_t frameRateLineX = 10;
constexpr std::uint32_t frameRateLineY = 10;
constexpr float frameRateLineSize = 14.0f;
