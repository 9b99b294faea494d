/*
 * Handlers default to doing nothing, so a screen overrides just those it needs; switchMode hands
 * over between screens.
 */
#include "screen/Mode.h"

Mode* currentMode = nullptr;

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

void switchMode(Mode& next, const int score, const int lives, const Leave leave) {
    Mode* const old = currentMode;
    if (old != nullptr && leave == Leave::forGood) {
        old->onLeave();
    }
    // Read before onEnter, since next may be the old mode itself; without an old mode the size is
    // 0 by 0.
    const int oldWidth = old != nullptr ? old->width : 0;
    const int oldHeight = old != nullptr ? old->height : 0;
    currentMode = &next;
    next.onEnter(score, lives);
    next.onReshape(oldWidth, oldHeight);
}
