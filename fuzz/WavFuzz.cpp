// Feeds arbitrary bytes to the sound library as one of the game's effects: a WAV file read
// through the data file opener, decoded by SDL's WAV reader, converted for the mix, then played
// on a voice at the game's volume and panning and mixed. A bad file must give no handle, never
// crash, overrun or take the memory of a far longer sound; a sample that loads must be one the
// mix can play: it plays and mixes without a fault, stops and is freed once.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/SoundFuzzing.h"

namespace {

constexpr SoundWord voiceCount = 1;
constexpr SoundWord volume = 48;
constexpr SoundWord centrePanning = 128;
constexpr int mixedBuffers = 4;  // the end of a short sound, the start of a long one

std::string wavPath;
SoundWord voice = 0;

void checkLoaded(const SoundWord sample) {
    using soundfuzz::call;
    if (call(SoundOrdinal::playOnVoice, voice, sample) != soundfuzz::succeeded ||
        call(SoundOrdinal::setVoiceVolume, voice, volume) != soundfuzz::succeeded ||
        call(SoundOrdinal::setVoicePanning, voice, centrePanning) != soundfuzz::succeeded) {
        std::abort();
    }
    soundfuzz::mix(mixedBuffers);
    if (call(SoundOrdinal::stopVoice, voice) != soundfuzz::succeeded ||
        call(SoundOrdinal::freeSample, sample) != soundfuzz::succeeded ||
        call(SoundOrdinal::freeSample, sample) != soundfuzz::failed ||
        call(SoundOrdinal::playOnVoice, voice, sample) != soundfuzz::failed) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wavPath = soundfuzz::openLibrary("fire.wav");
    soundfuzz::call(SoundOrdinal::openVoices, voiceCount);
    if (soundfuzz::call(SoundOrdinal::createVoice, soundfuzz::address(voice)) !=
        soundfuzz::succeeded) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size) {
    writeScratchFile(wavPath, data, size);
    SoundWord sample = 0xDEAD;
    const SoundWord status =
        soundfuzz::call(SoundOrdinal::loadSample, reinterpret_cast<SoundWord>(wavPath.c_str()),
                        soundfuzz::address(sample), 0);
    if ((status == soundfuzz::succeeded) != (sample != 0)) {
        std::abort();
    }
    if (sample != 0) {
        checkLoaded(sample);
    }
    return 0;
}
