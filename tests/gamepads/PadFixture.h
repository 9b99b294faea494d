#pragma once

// Gamepad tests: SDL's game controller support started as the game starts it, two screens that
// write down every key they receive with the modifiers they read, virtual pads, and a clock the
// test moves on frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "screen/Mode.h"
#include "tests/gamepads/VirtualPad.h"

namespace padtest {

using Log = std::vector<std::string>;

constexpr int alt = 4;     // GLUT_ACTIVE_ALT
constexpr int left = 100;  // GLUT_KEY_LEFT, _UP, _RIGHT
constexpr int up = 101;
constexpr int right = 102;

// "game.key(32,0)", "game.special(100,4)", "game.up(100,4)": the key and the modifiers the
// screen reads, as the game's own key handling reads them.
class KeyLog : public Mode {
public:
    KeyLog(std::string name_, Log& log_) : name(std::move(name_)), log(log_) {}

    void onKey(int key) override;
    void onSpecialKey(int key) override;
    void onSpecialKeyUp(int key) override;

private:
    void record(const std::string& what, int key);

    std::string name;
    Log& log;
};

class PadTest : public ::testing::Test {
protected:
    void SetUp() override;     // the game screen current, no pad, no modifier held
    void TearDown() override;  // pulls every pad out, stops the pads, forgets every key

    VirtualPad& plugIn();  // a new pad, seen by the game from the next frame
    // Moves the clock on and reads the pads, as a pass of the main loop does.
    void frame(int milliseconds = 20);

    // The keyboard, through the window callbacks, with these modifiers held.
    void keyDown(int special, int modifiers = 0);
    void keyUp(int special, int modifiers = 0);
    void typeKey(unsigned char key, int modifiers = 0);

    Log log;
    KeyLog title{"title", log};
    KeyLog game{"game", log};
    std::list<VirtualPad> pads;
    std::uint64_t now = 10000;  // milliseconds
};

}  // namespace padtest
