/*
 * Feeds made-up input to SDL through a virtual joystick. The constructor attaches and opens it,
 * and the setters change its state, which SDL takes in at its next update. Every call after that
 * depends on joystick being non-null.
 */
#include "tests/gamepads/VirtualPad.h"
#include "support/pads/StandardPad.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool isTrigger(const SDL_GameControllerAxis axis) {
    return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// The raw value SDL reads as this trigger value: it maps -32768..32767 onto 0..32767, rounding
// down, so the smallest raw value that reaches the trigger value.
int rawTrigger(const int value) {
    const long long clamped = std::clamp(value, 0, 32767);
    // 0 gives -32768, 1 gives 3 - 32768 = -32765 and 32767 gives 32767.
    return static_cast<int>((clamped * 65535 + 32766) / 32767 - 32768);
}

// Device indexes shift as joysticks come and go, while the instance id stays, so the index is
// looked up anew.
int deviceIndexOf(const SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            return i;
        }
    }
    return -1;
}

}  // namespace

VirtualPad::VirtualPad() {
    const int index = attachStandardPad("Virtual test pad");
    if (index < 0) {
        ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
        return;
    }
    joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) {
        ADD_FAILURE() << "virtual pad not opened: " << SDL_GetError();
        // detach() returns at once while joystick is null, so the device has to go here.
        SDL_JoystickDetachVirtual(index);
        return;
    }
    id = SDL_JoystickInstanceID(joystick);
    EXPECT_TRUE(SDL_IsGameController(index)) << "the virtual pad is not seen as a game controller";
    // A raw 0 is the middle of the range and would read as a trigger half pulled, 16383.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
}

VirtualPad::~VirtualPad() {
    detach();
}

void VirtualPad::press(const SDL_GameControllerButton button) {
    ASSERT_TRUE(attached());
    SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
}

void VirtualPad::release(const SDL_GameControllerButton button) {
    ASSERT_TRUE(attached());
    SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
}

void VirtualPad::axis(const SDL_GameControllerAxis axis, const int value) {
    ASSERT_TRUE(attached());
    const int raw = isTrigger(axis) ? rawTrigger(value) : std::clamp(value, -32768, 32767);
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(raw));
}

void VirtualPad::report() {
    SDL_JoystickUpdate();
}

void VirtualPad::detach() {
    if (!attached()) {
        return;
    }
    const int index = deviceIndexOf(id);
    SDL_JoystickClose(joystick);
    // Makes a second detach, such as the destructor's, do nothing.
    joystick = nullptr;
    if (index >= 0) {
        SDL_JoystickDetachVirtual(index);
    }
}
