#include "support/soak/Soak.h"

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/Frame.h"
#include "entities/Shot.h"
#include "geometry/Random.h"
#include "screen/Mode.h"
#include "sound/Sound.h"

namespace soak {

namespace {

constexpr int frameMilliseconds = 200;
constexpr int windowSize = 512;
// More frames than any step of a game needs: a field falls in three, a wave comes after ten.
constexpr int framesPerStepLimit = 500;
// Names are scanned at least this far, whatever the frontier says.
constexpr GLuint scannedNames = 4096;

// The name GL would hand out next: names in use lie below it, or, where GL reuses the lowest
// free names, below the scanned range.
template <typename Generate, typename Release>
GLuint nextName(Generate generate, Release release) {
    const GLuint name = generate();
    release(name);
    return name;
}

}  // namespace

GlObjects liveGlObjects() {
    const GLuint nextList =
        nextName([] { return glGenLists(1); }, [](const GLuint name) { glDeleteLists(name, 1); });
    const GLuint nextTexture = nextName(
        [] {
            GLuint name = 0;
            glGenTextures(1, &name);
            return name;
        },
        [](GLuint name) { glDeleteTextures(1, &name); });
    GlObjects live;
    for (GLuint name = 1; name < std::max(nextList, scannedNames); ++name) {
        live.displayLists += glIsList(name) == GL_TRUE ? 1 : 0;
    }
    for (GLuint name = 1; name < std::max(nextTexture, scannedNames); ++name) {
        live.textures += glIsTexture(name) == GL_TRUE ? 1 : 0;
    }
    return live;
}

long residentKilobytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long totalPages = 0;
    long residentPages = 0;
    const bool read =
        statm != nullptr && std::fscanf(statm, "%ld %ld", &totalPages, &residentPages) == 2;
    if (statm != nullptr) {
        std::fclose(statm);
    }
    return read ? residentPages * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

int openFiles() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count - 1;  // the listing's own
}

Player::Player() : game([this]() -> Mode& { return title; }), title(game) {
    setUpSound();
    Random::seed(1);
    currentMode = &title;
    title.onEnter(0, 0);
    reshapeCallback(windowSize, windowSize);
    frame();
}

Player::~Player() {
    currentMode = nullptr;
    shutDownSound();
}

void Player::playGame(const int clearedFields) {
    startAGame();
    for (int i = 0; i < clearedFields; ++i) {
        clearTheField();
        waitForTheNextWave();
    }
    loseEveryShip();
    frame();
}

void Player::frame() {
    drawFrame(frameMilliseconds);
    ++drawnFrames;
}

void Player::startAGame() {
    if (currentMode != &title) {
        throw std::runtime_error("a game starts on the title screen");
    }
    keyboardCallback(keySpace, 0, 0);
    if (currentMode != &game || game.rocks.empty()) {
        throw std::runtime_error("space on the title did not start a wave");
    }
    ++startedWaves;
    frame();
}

// A shot on every rock, frame after frame, until none is left; the broken rocks' pieces get
// theirs in the next frame.
void Player::clearTheField() {
    for (int i = 0; i < framesPerStepLimit && currentMode == &game && !game.rocks.empty(); ++i) {
        for (const auto& rock : game.rocks) {
            game.shots.push_back(std::make_unique<Shot>(rock->position, 0.0f, Vec3()));
            game.ship->shotsInFlight += 1;
        }
        frame();
    }
    if (currentMode != &game || !game.rocks.empty()) {
        throw std::runtime_error("the field was not cleared");
    }
}

void Player::waitForTheNextWave() {
    for (int i = 0; i < framesPerStepLimit && game.rocks.empty(); ++i) {
        frame();
    }
    if (game.rocks.empty()) {
        throw std::runtime_error("no wave came after a cleared field");
    }
    ++startedWaves;
}

// A rock onto the ship, and the ship back with space once it may return, until no life is left
// and the game ends on the title.
void Player::loseEveryShip() {
    for (int i = 0; i < framesPerStepLimit && currentMode == &game; ++i) {
        if (game.ship->alive) {
            game.rocks.front()->position = game.ship->position;
        } else if (game.deathTimer < 0) {
            keyboardCallback(keySpace, 0, 0);
        }
        frame();
    }
    if (currentMode != &title) {
        throw std::runtime_error("the game did not end on the title");
    }
    ++endedGames;
}

}  // namespace soak
