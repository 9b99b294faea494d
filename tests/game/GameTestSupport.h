#pragma once

// Helpers shared by the screen tests: a mode that records what reaches it, and a sound table
// that records the cues the game plays.

#include <string>
#include <vector>

#include "screen/Mode.h"
#include "sound/SoundImports.h"

namespace gametest {

// A screen that only writes down the calls it receives, with whether it was current then.
class RecordingMode : public Mode {
public:
    std::vector<std::string> calls;  // "enter 0 3", "reshape 512 512", "leave", "key 32", ...
    bool currentAtEnter = false;

    void onKey(int key) override;
    void onSpecialKey(int key) override;
    void onSpecialKeyUp(int key) override;
    void onReshape(int width, int height) override;
    void onEnter(int score, int lives) override;
    void onLeave() override;
    int draw() override;
    void update(int elapsed) override;
};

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
