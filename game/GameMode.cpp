/*
 * Runs the playing field: key events set flags on the ship or fire shots, and update moves
 * everything by the elapsed milliseconds and settles hits. A wave begins in onEnter, which
 * rebuilds the ship and rocks. Once the rocks are gone a countdown runs, and the mode then
 * switches to itself with the current score and lives. Entities end by clearing their alive flag,
 * and the pass that walks their list removes them. Two timers, deathTimer and waveTimer, carry the
 * game between losing a ship, respawning, game over and the next wave.
 */
#include "game/GameMode.h"

#include <GL/freeglut.h>

#include <cmath>

#include "entities/Explosion.h"
#include "entities/LightSlots.h"
#include "game/KeyLight.h"
#include "game/KeyModifiers.h"
#include "geometry/Random.h"
#include "screen/Text.h"
#include "sound/Sound.h"

namespace {

constexpr int rocksPerWave = 8;
constexpr int nextWaveDelay = 2000;  // milliseconds after the field is cleared
constexpr int respawnDelay = 2000;   // milliseconds before a lost ship may return
constexpr float turnRate = 180.0f;   // degrees per second
constexpr float starfieldDepth = -50.0f;
constexpr float rockSpeedSpan = 40.0f;  // -20 to 20 units per second on each axis

// Runs step on each entity of a list, and removes and destroys those that have ended by then.
template <typename List, typename Step>
void stepAndRemoveEnded(List& list, Step step) {
    // The alive flag is read after the step, so an entity that ends during its own step is removed
    // at once and is never stepped again. Erasing yields the next iterator, which is why the loop
    // header does not advance it.
    for (auto it = list.begin(); it != list.end();) {
        auto& entity = **it;
        step(entity);
        if (entity.alive) {
            ++it;
        } else {
            it = list.erase(it);
        }
    }
}

}  // namespace

GameMode::GameMode(std::function<Mode&()> gameOverScreen_)
    : starfield(Starfield::backdropStars), gameOverScreen(std::move(gameOverScreen_)) {}

void GameMode::onKey(const int key) {
    if (key == keySpace) {
        if (ship == nullptr) {
            return;
        }
        if (ship->alive) {
            // The same key fires and respawns. The timer must be below 0, not at 0: from 2000 in
            // steps of 16 it reaches 0 after 125 updates, and the ship may return after the 126th,
            // at -16.
            fireShot();
        } else if (deathTimer < 0) {
            ship->alive = true;
        }
    } else if (key == keyPause) {
        paused = !paused;
    }
}

void GameMode::onSpecialKey(const int key) {
    if (ship == nullptr) {
        return;
    }
    // Alt is sampled when the key goes down and chooses sideways movement instead of turning.
    const bool alt = (KeyModifiers::current() & GLUT_ACTIVE_ALT) != 0;
    switch (key) {
        case GLUT_KEY_LEFT:
            if (alt) {
                ship->strafeLeft = true;
            } else {
                ship->spin = turnRate;
            }
            break;
        case GLUT_KEY_UP:
            ship->thrusting = true;
            break;
        case GLUT_KEY_RIGHT:
            if (alt) {
                ship->strafeRight = true;
            } else {
                ship->spin = -turnRate;
            }
            break;
        default:
            break;
    }
}

// Releasing an arrow clears both the strafe and the spin, because Alt may have changed since the
// press; clearing just one could leave the other stuck on. A lost ship still exists as an object,
// so releases reach it while it waits to respawn.
void GameMode::onSpecialKeyUp(const int key) {
    if (ship == nullptr) {
        return;
    }
    switch (key) {
        case GLUT_KEY_LEFT:
            ship->strafeLeft = false;
            ship->spin = 0.0f;
            break;
        case GLUT_KEY_UP:
            ship->thrusting = false;
            break;
        case GLUT_KEY_RIGHT:
            ship->strafeRight = false;
            ship->spin = 0.0f;
            break;
        default:
            break;
    }
}

void GameMode::onReshape(const int newWidth, const int newHeight) {
    width = newWidth;
    height = newHeight;
    glViewport(0, 0, newWidth, newHeight);
    // A minimised window has no shape to fit: keep the last good projection.
    if (newWidth <= 0 || newHeight <= 0) {
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The field fills the window's shorter side; the longer one shows more around it.
    float xStretch = 1.0f;
    float yStretch = 1.0f;
    if (newWidth > newHeight) {
        xStretch = static_cast<float>(newWidth) / static_cast<float>(newHeight);
    } else {
        yStretch = static_cast<float>(newHeight) / static_cast<float>(newWidth);
    }
    const float halfSide = static_cast<float>(worldHalfSize);
    // The casts cut towards zero, so opposite edges stay symmetric. An 800 by 600 window gives
    // xStretch 1.333, hence -133 to 133 across and -100 to 100 up.
    const int left = static_cast<int>(-halfSide * xStretch);
    const int right = static_cast<int>(halfSide * xStretch);
    const int bottom = static_cast<int>(-halfSide * yStretch);
    const int top = static_cast<int>(halfSide * yStretch);
    glOrtho(left, right, bottom, top, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
}

void GameMode::onEnter(const int startScore, const int startLives) {
    deathTimer = 0;
    waveTimer = 0;
    score = startScore;
    lives = startLives;

    // This discards the projection that onReshape built, so onReshape has to run again before the
    // field is drawn to its scale.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    setKeyLight();

    const GLfloat explosionColour[] = {1.0f, 0.7f, 0.5f, 1.0f};
    for (int slot = 0; slot < LightSlots::slotCount; ++slot) {
        glLightfv(LightSlots::light(slot), GL_DIFFUSE, explosionColour);
        // With OpenGL's default constant term of 1 and no linear term, light falls to 1 / (1 +
        // 0.001 * d * d): about half at 32 units, a eleventh at 100.
        glLightf(LightSlots::light(slot), GL_QUADRATIC_ATTENUATION, 0.001f);
    }

    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);

    // The shots go together with the ship whose shotsInFlight counts them, so no old shot can
    // lower the new ship's count.
    rocks.clear();
    shots.clear();
    effects.clear();
    LightSlots::reset();

    // The old ship is destroyed before its successor is built, so the two never exist side by
    // side.
    ship.reset();
    ship = std::make_unique<TexturedShip>(TexturedShip::modelPath, TexturedShip::liveryPath);

    addWaveRocks();
}

void GameMode::addWaveRocks() {
    const float halfSide = static_cast<float>(worldHalfSize);
    const int clearRadius = worldHalfSize / 2;
    for (int i = 0; i < rocksPerWave; ++i) {
        auto rock = std::make_unique<Rock>();
        shapeLargeRock(*rock);

        float x = 0.0f;
        float y = 0.0f;
        // Draws points over the whole square until one lies outside the central circle of radius
        // 50. For example (30, 30) is 42.4 from the centre and is drawn again, while (40, 40) at
        // 56.6 is kept. About four draws in five succeed.
        do {
            x = 2.0f * halfSide * Random::uniform() - halfSide;
            y = 2.0f * halfSide * Random::uniform() - halfSide;
        } while (std::sqrt(x * x + y * y) < static_cast<float>(clearRadius));
        rock->position = Vec3(x, y, 0.0f);

        const float vx = rockSpeedSpan * Random::uniform() - rockSpeedSpan / 2.0f;
        const float vy = rockSpeedSpan * Random::uniform() - rockSpeedSpan / 2.0f;
        rock->velocity = Vec3(vx, vy, 0.0f);

        rock->spin = randomRockSpin();
        rock->axis = randomUnnormalisedAxis();

        rock->prepareChildren();
        rocks.push_back(std::move(rock));
    }
}

void GameMode::onLeave() {
    LightSlots::reset();
}

int GameMode::draw() {
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(scoreLineLeft, static_cast<std::uint32_t>(height - scoreLineFromTop), scoreLineSize,
             scoreLineFormat, score, lives);

    const float fieldSide = static_cast<float>(2 * worldHalfSize);
    // clang-format off
    glPushMatrix();
        glScalef(fieldSide, fieldSide, 1.0f);
        // OpenGL applies the translation to the vertices before the scale, but z is scaled by 1,
        // so the stars stay at depth -50: behind the field at z = 0 and inside the projection's
        // range of -100 to 100.
        glTranslatef(0.0f, 0.0f, starfieldDepth);
        int triangles = starfield.draw();
    glPopMatrix();
    // clang-format on

    if (ship != nullptr && ship->alive) {
        triangles += ship->draw();
    }
    for (auto& shot : shots) {
        triangles += shot->draw();
    }
    for (auto& rock : rocks) {
        triangles += rock->draw();
    }
    for (auto& effect : effects) {
        triangles += effect->draw();
    }
    return triangles;
}

void GameMode::update(const int elapsed) {
    // Comes before the pause check, so the backdrop keeps moving while the game is paused.
    starfield.update(elapsed);
    if (paused) {
        return;
    }

    if (waveTimer > 0) {
        waveTimer -= elapsed;
        if (waveTimer <= 0) {
            // the next wave replaces the ship and the lists before anything below runs
            switchMode(*this, score, lives);
        }
    }

    // The order matters. Shots are settled before rocks, so a rock that a shot has ended cannot
    // also strike the ship. Effects come last, so an explosion added by either pass gets its first
    // step in this same update.
    updateShip(elapsed);
    shotsPass(elapsed);
    rocksPass(elapsed);
    // Testing for exactly 0 starts the countdown once; without it the delay would be set again on
    // each update while the field is empty.
    if (rocks.empty() && waveTimer == 0) {
        waveTimer = nextWaveDelay;
    }
    effectsPass(elapsed);
}

void GameMode::updateShip(const int elapsed) {
    if (ship == nullptr) {
        return;
    }
    if (ship->alive) {
        ship->update(elapsed);
        wrapPosition(*ship);
        return;
    }
    // Keeps falling past 0 until the player respawns. With no lives left, the same delay lets the
    // last explosion play before the game ends.
    deathTimer -= elapsed;
    if (deathTimer < 0 && lives == 0) {
        gameOver();
    }
}

void GameMode::gameOver() {
    // The title screen draws this very frame; the rest of this update still runs on our lists.
    switchMode(gameOverScreen(), 0, 0, Leave::forGood);
}

void GameMode::shotsPass(const int elapsed) {
    stepAndRemoveEnded(shots, [&](Entity& shot) {
        shot.update(elapsed);
        wrapPosition(shot);
        shotVsRocks(shot);
        // A shot is removed straight after the step in which it ends, so each one lowers the count
        // once, whether it hit a rock or ended in its own update.
        if (!shot.alive && ship != nullptr) {
            --ship->shotsInFlight;
        }
    });
}

void GameMode::rocksPass(const int elapsed) {
    stepAndRemoveEnded(rocks, [&](Rock& rock) {
        rock.update(elapsed);
        wrapPosition(rock);
        shipVsRock(rock);
    });
}

void GameMode::effectsPass(const int elapsed) {
    stepAndRemoveEnded(effects, [&](Entity& effect) {
        effect.update(elapsed);
        wrapPosition(effect);
    });
}

// Moves an entity by one field side, so x = 103 becomes -97, while exactly 100 stays put. One call
// shifts by 200 at most on each axis.
void GameMode::wrapPosition(Entity& entity) const {
    const float halfSide = static_cast<float>(worldHalfSize);
    Vec3& p = entity.position;
    if (p.x > halfSide) {
        p.x -= 2.0f * halfSide;
    }
    if (p.y > halfSide) {
        p.y -= 2.0f * halfSide;
    }
    if (p.x < -halfSide) {
        p.x += 2.0f * halfSide;
    }
    if (p.y < -halfSide) {
        p.y += 2.0f * halfSide;
    }
}

void GameMode::fireShot() {
    if (ship == nullptr || !ship->alive) {
        return;
    }
    playFireCue();
    ship->fire(shots);
}

void GameMode::shotVsRocks(Entity& shot) {
    if (!shot.alive) {
        return;
    }
    for (auto& candidate : rocks) {
        Rock& rock = *candidate;
        if (rock.alive && rock.collides(shot)) {
            shot.alive = false;
            score += rock.scoreValue();
            playRockExplosionCue();
            rock.explode(rocks, effects);
            // Must leave the loop here: explode is handed the very list being walked, and one shot
            // destroys one rock at most.
            return;
        }
    }
}

// The rock is not exploded and the rocks list is not touched, which matters because rocksPass is
// walking it during this call.
void GameMode::shipVsRock(Rock& rock) {
    if (ship == nullptr || !ship->alive || !rock.alive || !rock.collides(*ship)) {
        return;
    }
    playShipExplosionCue();
    ship->alive = false;
    lives -= 1;
    deathTimer = respawnDelay;
    // Needs the ship's position at the hit, so it runs before the reset below, which puts the ship
    // at rest in the centre for its return.
    explodeShip(ship->position, rock.position, effects);
    ship->velocity = Vec3();
    ship->position = Vec3();
}
