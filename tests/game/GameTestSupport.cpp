#include "tests/game/GameTestSupport.h"

#include <iterator>
#include <map>

#include "sound/Sound.h"
#include "tests/support/sound/FakeSound.h"

namespace gametest {

namespace {

// Each cue by the effect file whose sample it plays.
struct Effect {
    const char* file;
    const char* cue;
};
constexpr Effect effects[] = {
    {"data/fire.wav", "fire"}, {"data/shipexplode.wav", "ship"}, {"data/explode.wav", "rock"}};

fakesound::FakeLibrary library;
// The cue of each sample the set-up loaded, by the handle the fake library gave it.
std::map<SoundWord, std::string> cueOfSample;

}  // namespace

SoundRecorder::SoundRecorder() {
    resetSoundState();
    library = fakesound::FakeLibrary{};
    fakesound::install(library);
    setUpSound();  // loads the effects, so that each cue plays a sample of its own
    cueOfSample.clear();
    for (const fakesound::Call& call : library.calls) {
        for (const Effect& effect : effects) {
            if (call.ordinal == SoundOrdinal::loadSample && call.text == effect.file) {
                cueOfSample[call.b] = effect.cue;
            }
        }
    }
    library.calls.clear();
}

SoundRecorder::~SoundRecorder() {
    installLibrarySoundTable();
    resetSoundState();
}

std::vector<std::string> SoundRecorder::cues() const {
    std::vector<std::string> cues;
    for (const fakesound::Call& call : library.calls) {
        if (call.ordinal == SoundOrdinal::playModule) {
            cues.emplace_back("music");
        } else if (call.ordinal == SoundOrdinal::playOnVoice) {
            const auto cue = cueOfSample.find(call.b);
            cues.push_back(cue != cueOfSample.end() ? cue->second
                                                    : "sample " + std::to_string(call.b));
        }
    }
    return cues;
}

void SoundRecorder::clear() {
    library.calls.clear();
}

}  // namespace gametest
