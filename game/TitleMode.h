#pragma once

#include <memory>
#include <vector>

#include "entities/Rock.h"
#include "game/Starfield.h"
#include "geometry/Mesh.h"
#include "screen/Mode.h"

// The title screen: the spinning title model, sixteen rocks drifting towards the viewer out of
// the depth, the star backdrop far behind them, the prompt, and the music.
class TitleMode : public Mode {
public:
    Mesh titleMesh;
    std::vector<std::unique_ptr<Rock>> titleRocks;
    Starfield backdrop;

    static const char* const modelPath;  // the lettering that spins

    explicit TitleMode(Mode& gameScreen);  // the screen that space starts

    void onKey(int key) override;  // space starts a game with score 0 and 3 lives
    void onReshape(int width, int height) override;
    void onEnter(int score, int lives) override;  // lights and music; both values ignored
    int draw() override;
    void update(int elapsed) override;

    // Sends a rock that has passed the view's +x or +y edge back into the depth.
    static void recycle(Vec3& position);

private:
    Mode& gameScreen;
};

// The title model's spin in degrees, shared by the process; 5 more every drawn frame.
float titleAngle();
void setTitleAngle(float degrees);  // for tests
