#pragma once

// Plugs in one of SDL's virtual joysticks, described as SDL's standard game controller: every
// button and axis of its layout, button i and axis i being the controller's own. Returns its
// device index, or -1 when SDL cannot make one (SDL_GetError says why). The gamepad tests'
// VirtualPad and the gamepad benchmark plug their pads in through it.
int attachStandardPad(const char* name);
