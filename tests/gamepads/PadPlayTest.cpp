// A virtual pad plays a wave through the real screens, their models, texture and sound, and the
// real frame: Start leaves the title, the pad turns, strafes and thrusts the ship, aims it at
// the nearest rock and fires until a rock breaks, then pauses the game and resumes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "app/Frame.h"
#include "app/Gamepads.h"
#include "app/HeldKeys.h"
#include "app/Keys.h"
#include "entities/Clock.h"
#include "game/GameMode.h"
#include "game/KeyModifiers.h"
#include "game/TitleMode.h"
#include "geometry/Random.h"
#include "sound/Sound.h"
#include "tests/gamepads/VirtualPad.h"
#include "tests/support/GlWindow.h"

namespace {

constexpr int frameMilliseconds = 20;
constexpr int windowSize = 512;
constexpr float turnRate = 180.0f;  // degrees per second
constexpr float aimed = 3.0f;       // degrees either side of a rock's bearing
constexpr int framesToBreakARock = 1500;

float bearing(const Vec3& from, const Vec3& to) {
    return static_cast<float>(std::atan2(to.y - from.y, to.x - from.x) * 180.0 / std::numbers::pi);
}

bool samePlaces(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Vec3& p, const Vec3& q) {
               return p.x == q.x && p.y == q.y && p.z == q.z;
           });
}

// From -180 to 180 degrees: the shorter way round.
float turnBetween(const float from, const float to) {
    return std::remainder(to - from, 360.0f);
}

class PadPlay : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        KeyModifiers::override(0);
        // the same wave in every run
        Clock::overrideElapsedMilliseconds(0);
        Random::seed(1);
        setUpSound();
        currentMode = &title;
        title.onEnter(0, 0);
        reshapeCallback(windowSize, windowSize);
        Keys::setTitle(title);
        ASSERT_TRUE(Gamepads::start());
        pad.emplace();
        frame();
    }

    void TearDown() override {
        pad.reset();
        Gamepads::poll(now);
        Gamepads::stop();
        HeldKeys::forgetAll();
        currentMode = nullptr;
        shutDownSound();
        Clock::overrideElapsedMilliseconds(std::nullopt);
        KeyModifiers::override(std::nullopt);
        GlWindowTest::TearDown();
    }

    // A pass of the main loop: the pads, then a frame.
    void frame() {
        now += frameMilliseconds;
        Gamepads::poll(now);
        drawFrame(frameMilliseconds);
    }

    void frames(const int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }

    void hold(const SDL_GameControllerButton button, const int count) {
        pad->press(button);
        frames(count);
        pad->release(button);
        frame();
    }

    void tap(const SDL_GameControllerButton button) { hold(button, 1); }

    Ship& ship() { return *game.ship; }

    // Turns towards the nearest rock on the D-pad, and fires once aimed, until the score grows.
    void aimAndFireAtTheNearestRock() {
        for (int i = 0; i < framesToBreakARock && game.score == 0; ++i) {
            if (!ship().alive) {
                tap(SDL_CONTROLLER_BUTTON_A);  // back once its two seconds are up
                continue;
            }
            const Rock* nearest = nullptr;
            for (const auto& rock : game.rocks) {
                if (nearest == nullptr || (rock->position - ship().position).length() <
                                              (nearest->position - ship().position).length()) {
                    nearest = rock.get();
                }
            }
            const float turn =
                turnBetween(ship().angle, bearing(ship().position, nearest->position));
            setButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, turn > aimed);
            setButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, turn < -aimed);
            setButton(SDL_CONTROLLER_BUTTON_A, std::abs(turn) <= aimed && i % 10 == 0);
            frame();
            shotsSeen = shotsSeen || !game.shots.empty();
        }
        setButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        setButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        setButton(SDL_CONTROLLER_BUTTON_A, false);
        frame();
    }

    void setButton(const SDL_GameControllerButton button, const bool down) {
        down ? pad->press(button) : pad->release(button);
    }

    std::vector<Vec3> rockPlaces() const {
        std::vector<Vec3> places;
        for (const auto& rock : game.rocks) {
            places.push_back(rock->position);
        }
        return places;
    }

    GameMode game{[this]() -> Mode& { return title; }};
    TitleMode title{game};
    std::optional<VirtualPad> pad;  // once SDL's controller support has started
    std::uint64_t now = 0;
    bool shotsSeen = false;
};

TEST_F(PadPlay, APadPlaysAWaveItTurnsStrafesThrustsFiresBreaksARockAndPauses) {
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(currentMode, &game) << "Start leaves the title";
    ASSERT_EQ(game.rocks.size(), 8u);
    ASSERT_NE(game.ship, nullptr);

    // turn left for a fifth of a second
    const float heading = ship().angle;
    pad->press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frames(10);
    EXPECT_EQ(ship().spin, turnRate);
    pad->release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame();
    EXPECT_EQ(ship().spin, 0.0f);
    EXPECT_NEAR(turnBetween(heading, ship().angle), turnRate / 5, 4.0f);

    // strafe right, on the shoulder: the heading stays, the ship slides to its right
    const float turned = ship().angle;
    const Vec3 before = ship().velocity;
    pad->press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    frames(10);
    EXPECT_TRUE(ship().strafeRight);
    EXPECT_EQ(ship().spin, 0.0f);
    pad->release(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    frame();
    EXPECT_FALSE(ship().strafeRight);
    EXPECT_EQ(ship().angle, turned);
    const Vec3 slide = ship().velocity - before;
    const float toTheRight = turned - 90.0f;
    EXPECT_NEAR(turnBetween(toTheRight, bearing(Vec3{}, slide)), 0.0f, 1.0f);

    // thrust on the stick
    const Vec3 drifting = ship().velocity;
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    frames(10);
    EXPECT_TRUE(ship().thrusting);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    frame();
    EXPECT_FALSE(ship().thrusting);
    const Vec3 push = ship().velocity - drifting;
    EXPECT_GT(push.length(), 1.0f);
    EXPECT_NEAR(turnBetween(turned, bearing(Vec3{}, push)), 0.0f, 1.0f) << "along the heading";

    aimAndFireAtTheNearestRock();
    EXPECT_TRUE(shotsSeen) << "A fires";
    ASSERT_GT(game.score, 0) << "no rock broken in " << framesToBreakARock << " frames";
    EXPECT_GE(game.rocks.size(), 9u) << "a large rock breaks into two";

    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(game.paused) << "Start pauses a game";
    const std::vector<Vec3> paused = rockPlaces();
    frames(25);
    EXPECT_TRUE(samePlaces(rockPlaces(), paused)) << "rocks moved while paused";
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(game.paused) << "and resumes it";
    frames(5);
    EXPECT_FALSE(samePlaces(rockPlaces(), paused)) << "rocks still while resumed";

    EXPECT_FALSE(HeldKeys::held(100) || HeldKeys::held(101) || HeldKeys::held(102));
}

}  // namespace
