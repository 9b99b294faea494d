#pragma once

class Mode;

// The ordinary keys, the keyboard's and the gamepads', and quitting: one entry below both the
// window callbacks and the pads, as HeldKeys is for the special keys. Every ordinary key
// reaches currentMode's onKey through here.
namespace Keys {

// The screen on which a pad's Start means Space; on any other it means p.
void setTitle(const Mode& title);

// Escape quits before any mode sees it; any other key reaches the mode.
void press(unsigned char key);

// A pad's Start: Space on the title screen, p in a game.
void pressStart();

}  // namespace Keys

// Shuts sound down and ends the process with status 0.
[[noreturn]] void quitGame();

// Whether the game has begun to quit: freeglut reports the window's closing again while the
// process exits, and sound must be shut down only once.
bool quitting();
// An exit already under way (a missing model or texture) keeps its own status.
void exitUnderWay();
