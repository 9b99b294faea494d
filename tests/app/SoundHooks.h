#pragma once

#include <functional>

#include "sound/SoundImports.h"

// The start-up and quit tests watch the game's own sound code through the table it reaches
// the library by: a table of two entries, its first call of set-up and its last of shut-down,
// each running the hook the test set, if any. Every other call finds no entry and is skipped,
// so no sound device is opened.
namespace soundHooks {

inline std::function<void()> onSetUp;
inline std::function<void()> onShutDown;

inline SoundWord run(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
    return 0;
}

inline void install() {
    static const SoundTable hooks = {
        {SoundOrdinal::initialise, [](SoundWord, SoundWord, SoundWord) { return run(onSetUp); }},
        {SoundOrdinal::closeOutput,
         [](SoundWord, SoundWord, SoundWord) { return run(onShutDown); }},
    };
    installSoundTable(hooks);
}

}  // namespace soundHooks
