#include "app/Gamepads.h"

#include <GL/freeglut.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/HeldKeys.h"
#include "app/Keys.h"
#include "screen/Mode.h"
#include "sound/lib/SdlParts.h"

namespace {

// Half way out, and back inside three eighths, of the 32767 an axis reaches.
constexpr int axisPushed = 16384;
constexpr int axisLetGo = 12288;
constexpr std::uint64_t quitHold = 1000;      // milliseconds Back is held to quit
constexpr std::uint64_t repeatDelay = 500;    // milliseconds before a held control repeats
constexpr std::uint64_t repeatInterval = 40;  // milliseconds between repeats
constexpr int eventsPerRead = 64;

enum Control {
    turnLeft,
    turnRight,
    thrust,
    strafeLeft,
    strafeRight,
    fire,
    start,
    quit,
    controlCount
};

// The special key a steering control holds, with the modifiers a keyboard would hold with it.
struct HeldKey {
    int key = 0;
    int modifiers = 0;
};

constexpr std::array<HeldKey, strafeRight + 1> heldKeys = {{
    {GLUT_KEY_LEFT, 0},
    {GLUT_KEY_RIGHT, 0},
    {GLUT_KEY_UP, 0},
    {GLUT_KEY_LEFT, GLUT_ACTIVE_ALT},
    {GLUT_KEY_RIGHT, GLUT_ACTIVE_ALT},
}};

bool steers(const int control) {
    return control < static_cast<int>(heldKeys.size());
}

using Controls = std::array<bool, controlCount>;

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = 0;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};
    // The stick's and the trigger's directions, each pushed or not.
    bool stickLeft = false;
    bool stickRight = false;
    bool stickUp = false;
    bool trigger = false;
    Controls held{};
    std::array<std::uint64_t, controlCount> heldSince{};
    std::array<std::uint64_t, controlCount> nextRepeat{};

    // The pad's own number among the key holders: SDL never gives an id twice in a run.
    int source() const { return static_cast<int>(id) + 1; }
};

bool started = false;
std::vector<Pad> pads;

Pad* findPad(const SDL_JoystickID id) {
    const auto pad =
        std::find_if(pads.begin(), pads.end(), [&](const Pad& each) { return each.id == id; });
    return pad != pads.end() ? &*pad : nullptr;
}

void pressSteering(const Pad& pad, const int control) {
    const HeldKey& held = heldKeys[static_cast<std::size_t>(control)];
    HeldKeys::padPress(HeldKeys::Holder{pad.source(), control}, held.key, held.modifiers);
}

void press(Pad& pad, const int control, const std::uint64_t now) {
    pad.held[static_cast<std::size_t>(control)] = true;
    pad.heldSince[static_cast<std::size_t>(control)] = now;
    pad.nextRepeat[static_cast<std::size_t>(control)] = now + repeatDelay;
    if (steers(control)) {
        pressSteering(pad, control);
    } else if (control == fire) {
        Keys::press(keySpace);
    } else if (control == start) {
        Keys::pressStart();
    }
}

void release(Pad& pad, const int control) {
    pad.held[static_cast<std::size_t>(control)] = false;
    if (steers(control)) {
        HeldKeys::padRelease(HeldKeys::Holder{pad.source(), control},
                             heldKeys[static_cast<std::size_t>(control)].key);
    }
}

// Pushed from axisPushed out, and still pushed until back inside axisLetGo; direction is +1 or
// -1 along the axis.
bool pushed(const bool wasPushed, const int value, const int direction) {
    const int depth = value * direction;
    return wasPushed ? depth > axisLetGo : depth >= axisPushed;
}

Controls wantedControls(Pad& pad) {
    const auto button = [&](const SDL_GameControllerButton b) {
        return pad.buttons[static_cast<std::size_t>(b)];
    };
    const auto axis = [&](const SDL_GameControllerAxis a) {
        return pad.axes[static_cast<std::size_t>(a)];
    };
    pad.stickLeft = pushed(pad.stickLeft, axis(SDL_CONTROLLER_AXIS_LEFTX), -1);
    pad.stickRight = pushed(pad.stickRight, axis(SDL_CONTROLLER_AXIS_LEFTX), 1);
    // the stick's y grows downwards
    pad.stickUp = pushed(pad.stickUp, axis(SDL_CONTROLLER_AXIS_LEFTY), -1);
    pad.trigger = pushed(pad.trigger, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 1);
    Controls wanted{};
    wanted[turnLeft] = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || pad.stickLeft;
    wanted[turnRight] = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || pad.stickRight;
    wanted[thrust] = button(SDL_CONTROLLER_BUTTON_DPAD_UP) || pad.stickUp;
    wanted[strafeLeft] = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    wanted[strafeRight] = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    wanted[fire] = button(SDL_CONTROLLER_BUTTON_A) || pad.trigger;
    wanted[start] = button(SDL_CONTROLLER_BUTTON_START);
    wanted[quit] = button(SDL_CONTROLLER_BUTTON_BACK);
    return wanted;
}

// Lets go of what is no longer held, then presses what newly is, as fingers rolling from one
// button to the next do.
void updateControls(Pad& pad, const std::uint64_t now) {
    const Controls wanted = wantedControls(pad);
    for (int control = 0; control < controlCount; ++control) {
        if (pad.held[static_cast<std::size_t>(control)] &&
            !wanted[static_cast<std::size_t>(control)]) {
            release(pad, control);
        }
    }
    for (int control = 0; control < controlCount; ++control) {
        if (!pad.held[static_cast<std::size_t>(control)] &&
            wanted[static_cast<std::size_t>(control)]) {
            press(pad, control, now);
        }
    }
}

void openPad(const int deviceIndex) {
    SDL_GameController* const controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A pad may be announced twice (present at start-up, then reported by the hot-plug scan);
    // each announcement opened another reference to the same pad.
    if (findPad(id) != nullptr) {
        SDL_GameControllerClose(controller);
        return;
    }
    Pad pad;
    pad.controller = controller;
    pad.id = id;
    pads.push_back(pad);
}

void closePad(const SDL_JoystickID id) {
    const auto pad =
        std::find_if(pads.begin(), pads.end(), [&](const Pad& each) { return each.id == id; });
    if (pad == pads.end()) {
        return;
    }
    HeldKeys::releaseAll(pad->source());
    SDL_GameControllerClose(pad->controller);
    pads.erase(pad);
}

void setButton(const SDL_ControllerButtonEvent& event, const std::uint64_t now) {
    Pad* const pad = findPad(event.which);
    if (pad == nullptr || event.button >= SDL_CONTROLLER_BUTTON_MAX) {
        return;
    }
    pad->buttons[event.button] = event.state == SDL_PRESSED;
    updateControls(*pad, now);
}

void setAxis(const SDL_ControllerAxisEvent& event, const std::uint64_t now) {
    Pad* const pad = findPad(event.which);
    if (pad == nullptr || event.axis >= SDL_CONTROLLER_AXIS_MAX) {
        return;
    }
    pad->axes[event.axis] = event.value;
    updateControls(*pad, now);
}

void handle(const SDL_Event& event, const std::uint64_t now) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            openPad(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            setButton(event.cbutton, now);
            break;
        case SDL_CONTROLLERAXISMOTION:
            setAxis(event.caxis, now);
            break;
        default:
            break;
    }
}

// Events SDL could not queue (a full queue while the window was hidden) are lost; the state SDL
// holds now is what the pad's controls must end on.
void catchUp(Pad& pad, const std::uint64_t now) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        pad.buttons[static_cast<std::size_t>(b)] =
            SDL_GameControllerGetButton(pad.controller, static_cast<SDL_GameControllerButton>(b)) !=
            0;
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        pad.axes[static_cast<std::size_t>(a)] =
            SDL_GameControllerGetAxis(pad.controller, static_cast<SDL_GameControllerAxis>(a));
    }
    updateControls(pad, now);
}

// The held Back quits; the control pressed last repeats, as a held key does.
void holdOn(Pad& pad, const std::uint64_t now) {
    if (pad.held[quit] && now - pad.heldSince[quit] >= quitHold) {
        quitGame();
    }
    for (int control = 0; control < controlCount; ++control) {
        const auto c = static_cast<std::size_t>(control);
        if (!pad.held[c] || now < pad.nextRepeat[c]) {
            continue;
        }
        if (control == fire) {
            pad.nextRepeat[c] = now + repeatInterval;
            Keys::press(keySpace);
        } else if (steers(control) && HeldKeys::pressedLast(HeldKeys::Holder{pad.source(), control},
                                                            heldKeys[c].key)) {
            pad.nextRepeat[c] = now + repeatInterval;
            pressSteering(pad, control);
        }
    }
}

}  // namespace

namespace Gamepads {

bool start() {
    if (!started) {
        started = startSdlParts(SDL_INIT_GAMECONTROLLER);
    }
    return started;
}

void poll() {
    if (started) {
        poll(SDL_GetTicks64());
    }
}

void poll(const std::uint64_t now) {
    if (!started) {
        return;
    }
    SDL_PumpEvents();
    // Every event, not only the pads': nothing else reads SDL's queue, and a full one drops
    // what comes next.
    std::array<SDL_Event, eventsPerRead> events;
    int count = 0;
    while ((count = SDL_PeepEvents(events.data(), eventsPerRead, SDL_GETEVENT, SDL_FIRSTEVENT,
                                   SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < count; ++i) {
            handle(events[static_cast<std::size_t>(i)], now);
        }
    }
    // what a pad's keys set off never opens or closes a pad
    for (Pad& pad : pads) {
        catchUp(pad, now);
        holdOn(pad, now);
    }
}

int connected() {
    return static_cast<int>(pads.size());
}

void stop() {
    while (!pads.empty()) {
        closePad(pads.back().id);
    }
    if (started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        started = false;
    }
}

}  // namespace Gamepads
