#include "tests/game/GameTestSupport.h"

namespace gametest {

namespace {

constexpr SoundWord fireVolume = 48;
constexpr SoundWord shipExplosionVolume = 64;
constexpr SoundWord rockExplosionVolume = 32;

std::vector<std::string> recordedCues;

SoundWord recordMusic(SoundWord, SoundWord, SoundWord) {
    recordedCues.emplace_back("music");
    return 0;
}

SoundWord recordVolume(SoundWord, const SoundWord volume, SoundWord) {
    switch (volume) {
        case fireVolume:
            recordedCues.emplace_back("fire");
            break;
        case shipExplosionVolume:
            recordedCues.emplace_back("ship");
            break;
        case rockExplosionVolume:
            recordedCues.emplace_back("rock");
            break;
        default:
            recordedCues.emplace_back("volume " + std::to_string(volume));
            break;
    }
    return 0;
}

const SoundTable recordingTable{{SoundOrdinal::playModule, recordMusic},
                                {SoundOrdinal::setVoiceVolume, recordVolume}};

}  // namespace

void RecordingMode::onKey(const int key) {
    calls.push_back("key " + std::to_string(key));
}
void RecordingMode::onSpecialKey(const int key) {
    calls.push_back("special " + std::to_string(key));
}
void RecordingMode::onSpecialKeyUp(const int key) {
    calls.push_back("special up " + std::to_string(key));
}
void RecordingMode::onReshape(const int newWidth, const int newHeight) {
    width = newWidth;
    height = newHeight;
    calls.push_back("reshape " + std::to_string(newWidth) + " " + std::to_string(newHeight));
}
void RecordingMode::onEnter(const int score, const int lives) {
    currentAtEnter = currentMode == this;
    calls.push_back("enter " + std::to_string(score) + " " + std::to_string(lives));
}
void RecordingMode::onLeave() {
    calls.emplace_back("leave");
}
int RecordingMode::draw() {
    calls.emplace_back("draw");
    return 0;
}
void RecordingMode::update(const int elapsed) {
    calls.push_back("update " + std::to_string(elapsed));
}

SoundRecorder::SoundRecorder() {
    resetSoundState();
    recordedCues.clear();
    installSoundTable(recordingTable);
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
