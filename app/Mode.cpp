/*
 * Gives screens do-nothing default handlers and moves control between screens through the shared
 * currentMode.
 */
#include "app/Mode.h"

Mode* currentMode = nullptr;
Mode* titleScreen = nullptr;
Mode* gameScreen = nullptr;

void Mode::onKey(int) {}
void Mode::onSpecialKey(int) {}
void Mode::onSpecialKeyUp(int) {}
void Mode::onReshape(int, int) {}
void Mode::onEnter(int, int) {}
void Mode::onLeave() {}
int Mode::draw() {
    return 0;
}
void Mode::update(int) {}

void switchMode(Mode& next, const int score, const int lives) {
    // Read before currentMode changes; with no old mode, next is given a size of 0 by 0.
    const int oldWidth = currentMode != nullptr ? currentMode->width : 0;
    const int oldHeight = currentMode != nullptr ? currentMode->height : 0;
    currentMode = &next;
    next.onEnter(score, lives);
    next.onReshape(oldWidth, oldHeight);
}
