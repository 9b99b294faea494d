#pragma once

#include <functional>

#include "sound/SoundImports.h"
#include "tests/support/sound/FakeSound.h"

// The start-up and quit tests watch the game's own sound code through the fake library: its
// first call of set-up and its last of shut-down each run the hook the test set, if any. No
// sound device is opened.
namespace soundHooks {

inline std::function<void()> onSetUp;
inline std::function<void()> onShutDown;

inline void install() {
    static fakesound::FakeLibrary library;
    library.hooks[SoundOrdinal::initialise] = [] {
        if (onSetUp) {
            onSetUp();
        }
    };
    library.hooks[SoundOrdinal::closeOutput] = [] {
        if (onShutDown) {
            onShutDown();
        }
    };
    fakesound::install(library);
}

}  // namespace soundHooks
