#pragma once

// A gamepad made of nothing: SDL's virtual joystick, described as a game controller with every
// button and axis of SDL's layout, button i and axis i being the controller's own. The game
// sees it as it sees a pad plugged in. Its axes are all full range, so SDL reads a trigger's
// -32768 to 32767 as 0 to 32767; axis() takes the trigger's own value.
//
//     VirtualPad pad;                          // plugged in
//     pad.press(SDL_CONTROLLER_BUTTON_A);      // held from the next report
//     pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
//     Gamepads::poll(now);                     // SDL reads the pad, the game its events
//     pad.detach();                            // pulled out (also when it is destroyed)

#include <SDL.h>

class VirtualPad {
public:
    VirtualPad();  // a failed test if SDL cannot make one
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void press(SDL_GameControllerButton button);
    void release(SDL_GameControllerButton button);
    // A stick from -32768 to 32767; a trigger from 0 (at rest, as it starts) to 32767.
    void axis(SDL_GameControllerAxis axis, int value);
    // Makes SDL read the pad now, so the changes so far become events of their own: the next
    // change then comes in a report of its own, as from a real pad between two frames.
    void report();
    void detach();

    bool attached() const { return joystick != nullptr; }

private:
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
};
