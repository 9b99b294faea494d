#pragma once

#include <optional>

// The window library's elapsed-time clock, reachable outside a window callback. Before the
// window library is initialised its own clock means nothing, so until then the milliseconds are
// counted from process start instead; the value only ever enters rock shape seeds.
namespace Clock {

int elapsedMilliseconds();

// For tests: while set, elapsedMilliseconds() returns this value; std::nullopt restores the
// real clock.
void overrideElapsedMilliseconds(std::optional<int> milliseconds);

}  // namespace Clock
