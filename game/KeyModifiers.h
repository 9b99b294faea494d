#pragma once

#include <optional>

// The window library's modifier state (GLUT_ACTIVE_SHIFT, _CTRL, _ALT bits), reachable from the
// game's key handling. The real query is only valid inside an input callback.
namespace KeyModifiers {

int current();

// For tests: while set, current() returns this value; std::nullopt restores the real query.
void override(std::optional<int> modifiers);

// Sets current() to modifiers for as long as it lives, then puts back whatever was in force
// before it: a gamepad presses keys with the modifiers a keyboard would hold for them.
class Held {
public:
    explicit Held(int modifiers);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    std::optional<int> before;
};

}  // namespace KeyModifiers
