#pragma once

#include <cstdint>

// Gamepads, through SDL's game controller support, which gives the common pads one layout.
// Each pad presses the keys a keyboard player would, through the entries the keyboard's
// callbacks use too (HeldKeys for the steering, Keys for the rest), so every rule sees one kind
// of input:
//
//   D-pad left / right, left stick left / right   Left / Right: turn
//   D-pad up, left stick up                       Up: thrust
//   left / right shoulder button                  Alt + Left / Right: strafe
//   A (Cross), right trigger                      Space: fire, bring a lost ship back
//   Start                                         Space on the title screen, p in a game
//   Back (Select), held for a second              Escape: quit
//
// A stick or trigger counts as pushed from half way and as let go again inside three eighths,
// so that it does not chatter at the edge. A held control repeats as a held key does: the
// latest one pressed, after half a second, 25 times a second. A pad plugged in before or
// during play works at once, one pulled out lets go of everything it held, and every pad
// connected steers. Everything runs on the thread that calls start and poll.
namespace Gamepads {

// Starts SDL's game controller support. False, without a word, where SDL cannot: the game
// plays on the keyboard alone.
bool start();

// Takes every event SDL holds for the pads, then what held controls do over time. Once a pass
// of the main loop; does nothing until start has succeeded.
void poll();
void poll(std::uint64_t now);  // now: milliseconds on any steady clock, for tests

// The pads open now.
int connected();

// Closes every pad, letting go of what it held, and SDL's controller support.
void stop();

}  // namespace Gamepads
