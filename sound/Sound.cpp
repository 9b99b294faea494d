#include "sound/Sound.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "sound/SoundImports.h"

const char musicFile[] = "data/intro.xm";
const char fireFile[] = "data/fire.wav";
const char explodeFile[] = "data/explode.wav";
const char shipExplodeFile[] = "data/shipexplode.wav";

namespace {

constexpr SoundWord effectVoiceCount = 4;
constexpr SoundWord musicLevel = 8;  // half the full level: clearly heard under the effects

constexpr SoundWord fireVolume = 48;
constexpr SoundWord shipExplosionVolume = 64;
constexpr SoundWord rockExplosionVolume = 32;
constexpr SoundWord centrePanning = 128;

// The sound handles, set by setUpSound and never changed afterwards, and the counter.
const void* musicModule = nullptr;
SoundWord fireSample = 0;
SoundWord explodeSample = 0;
SoundWord shipExplodeSample = 0;
SoundWord fireVoice = 0;
std::array<SoundWord, 3> explosionVoices = {};
std::int32_t nextExplosionVoice = 0;

const SoundTable* installedTable = nullptr;

// One call into the library by ordinal; its result is never read. An ordinal the library
// lacks is skipped, so sound can never stop the game.
void call(SoundOrdinal ordinal, SoundWord first = 0, SoundWord second = 0, SoundWord third = 0) {
    const SoundTable& table = installedTable ? *installedTable : soundLibraryTable();
    const auto entry = table.find(ordinal);
    if (entry != table.end() && entry->second) {
        entry->second(first, second, third);
    }
}

template <typename T>
SoundWord addressOf(T& variable) {
    return reinterpret_cast<SoundWord>(&variable);
}

SoundWord addressOf(const char* text) {
    return reinterpret_cast<SoundWord>(text);
}

// The voices the module plays on, from its record; a library that stored no record gives 0.
SoundWord moduleVoiceCount() {
    if (!musicModule) {
        return 0;
    }
    std::uint16_t count = 0;
    std::memcpy(&count, static_cast<const unsigned char*>(musicModule) + moduleChannelCountAt,
                sizeof count);
    return count;
}

void playCue(SoundWord voice, SoundWord sample, SoundWord volume) {
    call(SoundOrdinal::playOnVoice, voice, sample);
    call(SoundOrdinal::setVoiceVolume, voice, volume);
    call(SoundOrdinal::setVoicePanning, voice, centrePanning);
}

}  // namespace

void setUpSound() {
    call(SoundOrdinal::initialise);
    // The default device in 16-bit stereo at 44100 Hz.
    call(SoundOrdinal::openOutput, addressOf(defaultDeviceRecord));
    call(SoundOrdinal::loadModule, addressOf(musicFile), addressOf(musicModule), 0);
    call(SoundOrdinal::loadSample, addressOf(fireFile), addressOf(fireSample), 0);
    call(SoundOrdinal::loadSample, addressOf(explodeFile), addressOf(explodeSample), 0);
    call(SoundOrdinal::loadSample, addressOf(shipExplodeFile), addressOf(shipExplodeSample), 0);
    call(SoundOrdinal::openVoices, moduleVoiceCount() + effectVoiceCount);
    call(SoundOrdinal::createVoice, addressOf(fireVoice));
    for (SoundWord& voice : explosionVoices) {
        call(SoundOrdinal::createVoice, addressOf(voice));
    }
}

// The title screen calls this on every entry; the music is never stopped before that.
void startMusic() {
    call(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(musicModule));
    call(SoundOrdinal::setMusicLevel, musicLevel);
}

void playFireCue() {
    playCue(fireVoice, fireSample, fireVolume);
}

// The ship shares the first explosion voice with the rocks.
void playShipExplosionCue() {
    playCue(explosionVoices[0], shipExplodeSample, shipExplosionVolume);
}

// The voice moves on before it is used, so the first rock after start takes the second.
void playRockExplosionCue() {
    nextExplosionVoice =
        (nextExplosionVoice + 1) % static_cast<std::int32_t>(explosionVoices.size());
    playCue(explosionVoices[std::size_t(nextExplosionVoice)], explodeSample, rockExplosionVolume);
}

void shutDownSound() {
    const std::array<SoundWord, 4> voices = {fireVoice, explosionVoices[0], explosionVoices[1],
                                             explosionVoices[2]};
    for (const SoundWord voice : voices) {
        call(SoundOrdinal::stopVoice, voice);
    }
    for (const SoundWord voice : voices) {
        call(SoundOrdinal::destroyVoice, voice);
    }
    call(SoundOrdinal::stopModule);
    call(SoundOrdinal::closeVoices);
    call(SoundOrdinal::freeSample, shipExplodeSample);
    call(SoundOrdinal::freeSample, explodeSample);
    call(SoundOrdinal::freeSample, fireSample);
    call(SoundOrdinal::freeModule, reinterpret_cast<SoundWord>(musicModule));
    call(SoundOrdinal::closeOutput);
}

void installSoundTable(const SoundTable& table) {
    installedTable = &table;
}

void installLibrarySoundTable() {
    installedTable = nullptr;
}

void resetSoundState() {
    musicModule = nullptr;
    fireSample = 0;
    explodeSample = 0;
    shipExplodeSample = 0;
    fireVoice = 0;
    explosionVoices = {};
    nextExplosionVoice = 0;
}
