#include "tests/game/GameTestSupport.h"

#include <iterator>
#include <string_view>

#include "sound/Sound.h"

namespace gametest {

namespace {

// Each cue by the effect file whose sample it plays; a loaded file's handle is its place here
// plus one.
struct Effect {
    const char* file;
    const char* cue;
};
constexpr Effect effects[] = {
    {"data/fire.wav", "fire"}, {"data/shipexplode.wav", "ship"}, {"data/explode.wav", "rock"}};

std::vector<std::string> recordedCues;

SoundWord recordMusic(SoundWord, SoundWord, SoundWord) {
    recordedCues.emplace_back("music");
    return 0;
}

SoundWord loadEffect(const SoundWord file, const SoundWord handleOut, SoundWord) {
    SoundWord handle = 0;
    for (std::size_t i = 0; i < std::size(effects); ++i) {
        if (std::string_view(reinterpret_cast<const char*>(file)) == effects[i].file) {
            handle = i + 1;
        }
    }
    *reinterpret_cast<SoundWord*>(handleOut) = handle;
    return handle != 0 ? 0 : 1;
}

SoundWord recordPlay(SoundWord, const SoundWord sample, SoundWord) {
    if (sample >= 1 && sample <= std::size(effects)) {
        recordedCues.emplace_back(effects[sample - 1].cue);
    } else {
        recordedCues.emplace_back("sample " + std::to_string(sample));
    }
    return 0;
}

const SoundTable recordingTable{{SoundOrdinal::playModule, recordMusic},
                                {SoundOrdinal::loadSample, loadEffect},
                                {SoundOrdinal::playOnVoice, recordPlay}};

}  // namespace

SoundRecorder::SoundRecorder() {
    resetSoundState();
    installSoundTable(recordingTable);
    setUpSound();  // loads the effects, so that each cue plays a sample of its own
    recordedCues.clear();
}

SoundRecorder::~SoundRecorder() {
    installLibrarySoundTable();
    resetSoundState();
}

std::vector<std::string> SoundRecorder::cues() const {
    return recordedCues;
}

void SoundRecorder::clear() {
    recordedCues.clear();
}

}  // namespace gametest
