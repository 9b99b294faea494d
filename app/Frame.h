#pragma once

#include "screen/FrameRate.h"
#include "screen/Mode.h"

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
// Alt+Enter toggles full screen; every key then goes through Keys, where Escape quits before
// any mode sees it.
void keyboardCallback(unsigned char key, int x, int y);
// F11 toggles full screen and still reaches the mode. Special keys go through HeldKeys, which
// the gamepads share.
void specialCallback(int key, int x, int y);
void specialUpCallback(int key, int x, int y);
// Closing the window through the window system quits like Escape.
void closeCallback();

// One frame after the clock: clear, update and draw the current mode, the frame-rate line,
// swap. Needs a current GLUT window.
void drawFrame(int elapsed);

// Frames per second averaged over the last ten frame times (milliseconds) of the one
// process-wide ring; called once a frame.
float frameRate(int frameTime);
