#pragma once

// A screen. Every window callback reaches the current screen through currentMode.
class Mode {
public:
    int width = 0;  // window size last given to this mode's onReshape, in pixels
    int height = 0;

    virtual ~Mode() = default;

    virtual void onKey(int key);         // character code 0 to 255
    virtual void onSpecialKey(int key);  // GLUT special-key code
    virtual void onSpecialKeyUp(int key);
    virtual void onReshape(int width, int height);
    virtual void onEnter(int score, int lives);
    virtual void onLeave();
    virtual int draw();                // returns the number of triangles drawn
    virtual void update(int elapsed);  // milliseconds since the previous frame
};

// The key that starts a game on the title screen and fires in the game.
constexpr int keySpace = ' ';
// The key that pauses and resumes a game.
constexpr int keyPause = 'p';

// The screen that receives every callback; read it afresh each time, never keep a copy.
extern Mode* currentMode;

// Whether a switch leaves the old mode for good, or only for now. Only game over leaves for
// good: the game lets go of what it holds before the title takes over. Starting a game leaves
// the title's music playing, and a new wave enters the game again.
enum class Leave { forNow, forGood };

// The one way from screen to screen: the old mode's onLeave where it is left for good, then
// next becomes current, then its onEnter(score, lives), then its onReshape with the old mode's
// size, which next learns no other way.
void switchMode(Mode& next, int score, int lives, Leave leave = Leave::forNow);
