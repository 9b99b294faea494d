// The real mix, captured with SDL's disk driver: the music sounds, and each cue adds its
// sample at its own volume, centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "sound/Sound.h"
#include "sound/SoundImports.h"
#include "tests/sound/AudioFiles.h"
#include "tests/support/ParamNames.h"

namespace {

constexpr std::uintmax_t bytesPerFrame = 4;  // 16-bit stereo
constexpr std::uintmax_t bytesPerSecond = 44100 * bytesPerFrame;
constexpr std::uintmax_t mixBufferBytes = 1024 * bytesPerFrame;
constexpr int longestWaitMilliseconds = 60000;  // a driver that stopped writing

class SoundMix : public testing::Test {
protected:
    void SetUp() override {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        mixFile = audio::uniquePath(name + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", mixFile.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);  // mix as fast as the machine can
        installLibrarySoundTable();
        resetSoundState();
    }
    void TearDown() override {
        resetSoundState();
        std::filesystem::remove(mixFile);
    }

    std::uintmax_t mixed() const {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(mixFile, error);
        return error ? 0 : size;
    }
    void waitUntilMixed(std::uintmax_t bytes) const {
        for (int waited = 0; mixed() < bytes; ++waited) {
            ASSERT_LT(waited, longestWaitMilliseconds) << "the mix stopped at " << mixed();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Plays a cue and waits until all of it has been mixed; returns where the mix stood.
    // The mixer runs ahead of the file by a buffer of its own and one of the file's.
    std::uintmax_t playThrough(void (*cue)(), std::uintmax_t soundBytes) const {
        const std::uintmax_t before = mixed();
        cue();
        waitUntilMixed(mixed() + soundBytes + 4 * mixBufferBytes);
        return before;
    }
    // The music starts wherever the mix stood when it was asked to: find its first sound.
    std::uintmax_t firstSound() const {
        const std::vector<std::int16_t> all = audio::samples(audio::readFile(mixFile));
        const auto first = std::find_if(all.begin(), all.end(), [](auto v) { return v != 0; });
        return std::uintmax_t(first - all.begin()) / 2 * bytesPerFrame;
    }
    std::vector<std::int16_t> seconds(std::uintmax_t from, double length, int side) const {
        std::vector<std::int16_t> one = channel(from, side);
        one.resize(std::min(one.size(), std::size_t(length * 44100)));
        return one;
    }
    // The left and right samples of the mix from a byte offset.
    std::vector<std::int16_t> channel(std::uintmax_t from, int side) const {
        const std::vector<std::int16_t> all = audio::samples(audio::readFile(mixFile), from);
        std::vector<std::int16_t> one;
        for (std::size_t i = std::size_t(side); i < all.size(); i += 2) {
            one.push_back(all[i]);
        }
        return one;
    }

    std::string mixFile;
};

TEST_F(SoundMix, TitleMusicIsHeardOnBothSides) {
    setUpSound();
    startMusic();
    waitUntilMixed(mixed() + 3 * bytesPerSecond);
    shutDownSound();
    const std::uintmax_t start = firstSound();
    for (const int side : {0, 1}) {
        const audio::Level level = audio::measure(seconds(start, 2.5, side));
        EXPECT_GT(level.rms, 0.02) << "side " << side;
        EXPECT_LT(level.peak, 32767) << "side " << side << " clips";
    }
}

struct CueCase {
    const char* name;
    void (*play)();
    const char* sampleFile;
    int volume;   // of 64
    int warmUps;  // plays before the measured one, so that its voice has had its volume
};

void PrintTo(const CueCase& cueCase, std::ostream* out) {
    *out << cueCase.name;
}

class SoundMixCue : public SoundMix, public testing::WithParamInterface<CueCase> {};

// Without music, the mix after the cue is the sample alone, scaled by the cue's volume.
TEST_P(SoundMixCue, AddsItsSampleAtItsVolumeInTheCentre) {
    const audio::Wav wav = audio::readWav(audio::readFile(GetParam().sampleFile));
    ASSERT_FALSE(wav.frames.empty());
    const std::uintmax_t soundBytes = wav.frames.size() * bytesPerFrame;
    setUpSound();
    waitUntilMixed(mixBufferBytes);
    for (int i = 0; i < GetParam().warmUps; ++i) {
        playThrough(GetParam().play, soundBytes);
    }
    const std::uintmax_t start = playThrough(GetParam().play, soundBytes);
    shutDownSound();

    const audio::Level left = audio::measure(channel(start, 0));
    const audio::Level right = audio::measure(channel(start, 1));
    const double expectedPeak = audio::measure(wav.frames).peak * GetParam().volume / 64.0;
    EXPECT_NEAR(left.peak, expectedPeak, expectedPeak * 0.01 + 2);
    EXPECT_EQ(left.peak, right.peak) << "not centred";
    EXPECT_NEAR(left.rms, right.rms, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cues, SoundMixCue,
    testing::Values(CueCase{"Fire", playFireCue, "data/fire.wav", 48, 1},
                    CueCase{"ShipExplosion", playShipExplosionCue, "data/shipexplode.wav", 64, 1},
                    CueCase{"RockExplosion", playRockExplosionCue, "data/explode.wav", 32, 3}),
    ByCaseName{});

// A voice told to play while it still sounds drops the old sound for the new one: the third
// rock explosion lands on the first voice and cuts the long ship explosion short. The mix
// runs at its real pace here, so that the cues land close together.
TEST_F(SoundMix, VoiceToldToPlayAgainCutsItsOldSoundOff) {
    unsetenv("SDL_DISKAUDIODELAY");
    setUpSound();
    waitUntilMixed(mixed() + mixBufferBytes);
    const std::uintmax_t before = mixed();
    playShipExplosionCue();
    playRockExplosionCue();
    playRockExplosionCue();
    playRockExplosionCue();
    const std::uintmax_t after = mixed();
    waitUntilMixed(before + 2 * bytesPerSecond);
    shutDownSound();
    // From well after the rock explosions end until just before the ship's would have.
    const std::uintmax_t quietFrom = after + 7 * bytesPerSecond / 10 + 4 * mixBufferBytes;
    const std::uintmax_t quietTo = before + 14 * bytesPerSecond / 10;
    ASSERT_LT(quietFrom + bytesPerSecond / 5, quietTo) << "the cues were far apart";
    const double quietSeconds = double(quietTo - quietFrom) / bytesPerSecond;
    EXPECT_EQ(audio::measure(seconds(quietFrom, quietSeconds, 0)).peak, 0);
    EXPECT_GT(audio::measure(seconds(before, 0.5, 0)).peak, 0) << "nothing played at all";
}

// The setting the game gives with the music, 8, plays it at half its full level. It is set
// before the music starts here, so that no buffer is mixed at the level before.
TEST_F(SoundMix, MusicSettingEightIsHalfTheFullLevel) {
    const auto render = [&](SoundWord level) {
        const SoundTable& library = soundLibraryTable();
        const unsigned char record[8] = {0xFF, 0xFF, 0, 0, 0x01, 0x01, 0x44, 0xAC};
        const void* module = nullptr;
        library.at(SoundOrdinal::initialise)(0, 0, 0);
        library.at(SoundOrdinal::openOutput)(reinterpret_cast<SoundWord>(record), 0, 0);
        library.at(SoundOrdinal::loadModule)(reinterpret_cast<SoundWord>("data/intro.xm"),
                                             reinterpret_cast<SoundWord>(&module), 0);
        library.at(SoundOrdinal::setMusicLevel)(level, 0, 0);
        library.at(SoundOrdinal::playModule)(reinterpret_cast<SoundWord>(module), 0, 0);
        waitUntilMixed(mixed() + 2 * bytesPerSecond);
        library.at(SoundOrdinal::closeOutput)(0, 0, 0);
        const double rms = audio::measure(seconds(firstSound(), 1.5, 0)).rms;
        std::filesystem::remove(mixFile);
        return rms;
    };
    const double full = render(16);
    const double half = render(8);
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(half / full, 0.5, 0.1);
}

}  // namespace
