#pragma once

#include "app/Mode.h"

// The playing screen.
class GameMode : public Mode {
public:
    void onKey(int key) override;
    void onSpecialKey(int key) override;
    void onSpecialKeyUp(int key) override;
    void onReshape(int width, int height) override;
    void onEnter(int score, int lives) override;
    void onLeave() override;
    int draw() override;
    void update(int elapsed) override;
};
