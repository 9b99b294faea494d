#include "game/TitleMode.h"

#include <GL/freeglut.h>

#include "game/KeyLight.h"
#include "game/TitleView.h"
#include "geometry/Random.h"
#include "screen/Text.h"
#include "sound/Sound.h"

const char* const TitleMode::modelPath = "data/title.raw";

namespace {

constexpr int rockCount = 16;
constexpr float rockStartDepth = -800.0f;
constexpr float rockSpread = 1000.0f;  // rocks start within +-500 in x and y
constexpr float rockSpeed = 200.0f;    // towards the eye, units per second
constexpr float spinPerFrame = 5.0f;   // degrees per drawn frame, whatever the frame time
constexpr float backdropDepth = -1000.0f;
constexpr float backdropScale = 2000.0f;

float spinAngle = 0.0f;

}  // namespace

float titleAngle() {
    return spinAngle;
}
void setTitleAngle(const float degrees) {
    spinAngle = degrees;
}

TitleMode::TitleMode(Mode& gameScreen_)
    : backdrop(Starfield::backdropStars), gameScreen(gameScreen_) {
    titleMesh.load(modelPath);
    titleMesh.reverseWinding();

    titleRocks.resize(rockCount);
    for (auto& entry : titleRocks) {
        entry = std::make_unique<Rock>();
        Rock& rock = *entry;
        shapeLargeRock(rock);
        const float x = Random::symmetric() * rockSpread;
        const float y = Random::symmetric() * rockSpread;
        rock.position = Vec3(x, y, rockStartDepth);
        rock.velocity = Vec3(0.0f, 0.0f, rockSpeed);
        rock.spin = randomRockSpin();
        rock.axis = randomAxis();
    }
}

void TitleMode::onEnter(int, int) {
    setKeyLight();
    glDisable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    startMusic();
}

void TitleMode::onReshape(const int newWidth, const int newHeight) {
    width = newWidth;
    height = newHeight;
    glViewport(0, 0, newWidth, newHeight);
    setTitleView();
}

int TitleMode::draw() {
    glLoadIdentity();
    // clang-format off
    glPushMatrix();
        glColor3f(0.7f, 0.7f, 1.0f);
        // A window narrower than the prompt puts its start far off-screen, and none of it shows.
        drawText(static_cast<std::uint32_t>(width / 2 - titlePromptHalfWidth),
                 static_cast<std::uint32_t>(height / 3), titlePromptSize, titlePrompt);

        spinAngle += spinPerFrame;
        glRotatef(spinAngle, 0.0f, 1.0f, 0.0f);
        glScalef(titleScale, titleScale, titleScale);
        int triangles = titleMesh.drawCached();
    glPopMatrix();
    // clang-format on

    // clang-format off
    glPushMatrix();
        glTranslatef(0.0f, 0.0f, backdropDepth);
        glScalef(backdropScale, backdropScale, backdropScale);
        backdrop.draw();
    glPopMatrix();
    // clang-format on

    for (auto& rock : titleRocks) {
        triangles += rock->draw();
    }
    return triangles;
}

void TitleMode::update(const int elapsed) {
    backdrop.update(elapsed);
    for (auto& rock : titleRocks) {
        rock->update(elapsed);
        recycle(rock->position);
    }
}

void TitleMode::recycle(Vec3& position) {
    // The view is 90 degrees wide, so at any depth its edge is as far from the axis as the eye
    // is. Only the +x and +y edges are tested; a rock leaving across -x or -y drifts on behind
    // the eye until this test catches it too.
    const float viewHalfWidth = titleEyeDistance - position.z;
    if (viewHalfWidth < position.x || viewHalfWidth < position.y) {
        position.x = Random::symmetric() * rockSpread;
        position.z = rockStartDepth;
        position.y = Random::symmetric() * rockSpread;
    }
}

void TitleMode::onKey(const int key) {
    if (key == keySpace) {
        // The title's music plays on through the game.
        switchMode(gameScreen, 0, 3);
    }
}
