#pragma once

#include <optional>

// The window library's modifier state (GLUT_ACTIVE_SHIFT, _CTRL, _ALT bits), reachable from the
// game's key handling. The real query is only valid inside an input callback.
namespace KeyModifiers {

int current();

// For tests: while set, current() returns this value; std::nullopt restores the real query.
void override(std::optional<int> modifiers);

}  // namespace KeyModifiers
