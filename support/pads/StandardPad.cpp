/*
 * Describes a full game controller to SDL in one zeroed struct and hands back SDL's own result.
 */
#include "support/pads/StandardPad.h"

#include <SDL.h>

int attachStandardPad(const char* name) {
    SDL_VirtualJoystickDesc description;
    SDL_zero(description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Six axes give 0x3F: with no bit missing, SDL's in-order mapping keeps axis i as i.
    description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.name = name;
    return SDL_JoystickAttachVirtualEx(&description);
}
