#pragma once

#include "app/Mode.h"

// The title screen.
class TitleMode : public Mode {
public:
    void onKey(int key) override;
    void onReshape(int width, int height) override;
    void onEnter(int score, int lives) override;
    int draw() override;
    void update(int elapsed) override;
};
