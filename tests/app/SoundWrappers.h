#pragma once

#include <functional>

// Linked in place of the game's setUpSound and shutDownSound (see CMakeLists.txt): each runs
// the hook that the test set, if any.
namespace soundWrappers {
inline std::function<void()> onSetUp;
inline std::function<void()> onShutDown;
}  // namespace soundWrappers
