#pragma once

#include <optional>

// Who holds which special key down. The keyboard is one holder, and each control of each
// gamepad is another. A key stays held while anyone holds it: a key and a pad button held for
// the same control, one of them let go, leave the control held until the other is let go too.
// Every press and release of a special key reaches currentMode's onSpecialKey and
// onSpecialKeyUp through here.
namespace HeldKeys {

// A holder: the keyboard (source 0), or one control of one pad (source > 0).
struct Holder {
    int source = 0;
    int control = 0;

    bool operator==(const Holder&) const = default;
};

constexpr int keyboard = 0;

// The keyboard's press reaches the mode at once, which reads the modifiers from the window
// library as ever. modifiers is what they were, where known, should another holder's release
// need to press the key again for it; every repeat of a held key comes through here too.
void keyboardPress(int key, std::optional<int> modifiers);
// The keyboard's release reaches the mode unless a pad still holds the key.
void keyboardRelease(int key);

// A pad control's press reaches the mode with these modifiers (GLUT_ACTIVE_ALT and the like).
void padPress(Holder holder, int key, int modifiers);
// Its release reaches the mode unless someone else still holds the key. Where the holders
// left press it with other modifiers (a turn and a strafe on Left), the key is released and
// pressed again for them, so that the mode holds only what is still held.
void padRelease(Holder holder, int key);
// A pad pulled out lets go of everything it held.
void releaseAll(int source);

// Whether anyone holds the key.
bool held(int key);
// Whether this holder's press of the key is the latest press of any key still held; like a
// keyboard's, only the key pressed last repeats.
bool pressedLast(Holder holder, int key);

// Forgets every hold without telling the mode, for tests.
void forgetAll();

}  // namespace HeldKeys
