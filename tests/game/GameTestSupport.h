#pragma once

// Helpers shared by the screen tests: the cues the game plays, read from the fake sound
// library, and (tests/support/RecordingMode.h) a mode that records what reaches it.

#include <string>
#include <vector>

#include "sound/SoundImports.h"
#include "tests/support/RecordingMode.h"

namespace gametest {

// The cues the game has played, oldest first: "fire", "rock", "ship", told apart by the effect
// file whose sample each plays; "music" when the module is started.
class SoundRecorder {
public:
    SoundRecorder();   // installs the recording table and clears the sound state
    ~SoundRecorder();  // puts the real library back

    std::vector<std::string> cues() const;
    void clear();
};

}  // namespace gametest
