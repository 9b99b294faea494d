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

// The screen that receives every callback; read it afresh each time, never keep a copy.
extern Mode* currentMode;

// The two screens, so that each can switch to the other: the title to the game on space, the
// game back to the title at game over. runGame sets both before anything else runs; they stay
// null in a program that never calls it, so a test that switches sets them itself.
extern Mode* titleScreen;
extern Mode* gameScreen;

// Makes next current: its onEnter(score, lives), then its onReshape with the old mode's size.
// The caller runs the old mode's onLeave first where the switch leaves it for good.
void switchMode(Mode& next, int score, int lives);
