/*
 * Drives the game's input code from keyboard callbacks and virtual pads, and logs each key a
 * screen receives. Both screens write to one log, which keeps the order across them. Pads are read
 * only in frame(), so a press or an unplugging shows up no sooner than the next call.
 */
#include "tests/gamepads/PadFixture.h"

#include "app/Frame.h"
#include "app/Gamepads.h"
#include "app/HeldKeys.h"
#include "app/Keys.h"
#include "game/KeyModifiers.h"

namespace padtest {

void KeyLog::onKey(const int key) {
    record("key", key);
}

void KeyLog::onSpecialKey(const int key) {
    record("special", key);
}

void KeyLog::onSpecialKeyUp(const int key) {
    record("up", key);
}

void KeyLog::record(const std::string& what, const int key) {
    log.push_back(name + "." + what + "(" + std::to_string(key) + "," +
                  std::to_string(KeyModifiers::current()) + ")");
}

void PadTest::SetUp() {
    KeyModifiers::override(0);
    currentMode = &game;
    Keys::setTitle(title);
    ASSERT_TRUE(Gamepads::start()) << SDL_GetError();
    frame();
}

void PadTest::TearDown() {
    pads.clear();
    // Polls once with the pads gone while currentMode is still set, so the key releases this
    // causes have a screen to go to before the pads stop.
    frame();
    Gamepads::stop();
    HeldKeys::forgetAll();
    currentMode = nullptr;
    KeyModifiers::override(std::nullopt);
}

VirtualPad& PadTest::plugIn() {
    pads.emplace_back();
    return pads.back();
}

void PadTest::frame(const int milliseconds) {
    now += static_cast<std::uint64_t>(milliseconds);
    Gamepads::poll(now);
}

void PadTest::keyDown(const int special, const int modifiers) {
    // The modifiers are in force only while the callback runs.
    KeyModifiers::override(modifiers);
    specialCallback(special, 0, 0);
    KeyModifiers::override(0);
}

void PadTest::keyUp(const int special, const int modifiers) {
    KeyModifiers::override(modifiers);
    specialUpCallback(special, 0, 0);
    KeyModifiers::override(0);
}

void PadTest::typeKey(const unsigned char key, const int modifiers) {
    KeyModifiers::override(modifiers);
    keyboardCallback(key, 0, 0);
    KeyModifiers::override(0);
}

}  // namespace padtest
