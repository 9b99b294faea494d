// The real mix, captured with SDL's disk driver: the music sounds and loops, each cue adds its
// sample at its own volume, centred, over the music or without it, and the effects play when
// the music cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sound/Sound.h"
#include "sound/SoundImports.h"
#include "tests/sound/AudioFiles.h"
#include "tests/sound/MixPace.h"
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
        mixAsFastAsTheMachineCan();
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
    // The device mixes ahead of the file by a buffer or so.
    std::uintmax_t playThrough(void (*cue)(), std::uintmax_t soundBytes) const {
        const std::uintmax_t before = mixed();
        cue();
        waitUntilMixed(mixed() + soundBytes + 4 * mixBufferBytes);
        return before;
    }
    // The music starts wherever the mix stood when it was asked to: find its first sound.
    std::uintmax_t firstSound() const {
        const std::vector<std::int16_t> all = audio::samples(testsupport::fileBytes(mixFile));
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
        const std::vector<std::int16_t> all = audio::samples(testsupport::fileBytes(mixFile), from);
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
    const audio::Wav wav = audio::readWav(testsupport::fileBytes(GetParam().sampleFile));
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

// The tune repeats from its start once it has played through.
TEST_F(SoundMix, MusicLoopsFromItsStart) {
    const double tuneSeconds = audio::xmPlayingSeconds(testsupport::fileBytes("data/intro.xm"));
    ASSERT_GT(tuneSeconds, 10.0);
    setUpSound();
    startMusic();
    // The game sets the music's level just after it starts the tune, so the device may mix the
    // tune's first buffers at the library's own level, for longer on a busy machine: both
    // times round are compared from where the level had been set.
    const std::uintmax_t levelSet = mixed() / bytesPerFrame * bytesPerFrame;
    waitUntilMixed(mixed() + std::uintmax_t((tuneSeconds + 4.0) * bytesPerSecond));
    shutDownSound();
    const std::uintmax_t start = std::max(firstSound(), levelSet);
    const std::uintmax_t again = start + std::uintmax_t(tuneSeconds * 44100) * bytesPerFrame;
    // The level of each twentieth of a second, over three seconds, after each start.
    const auto envelope = [&](const std::uintmax_t from) {
        std::vector<double> levels;
        const std::vector<std::int16_t> left = seconds(from, 3.0, 0);
        for (std::size_t at = 0; at + 2205 <= left.size(); at += 2205) {
            levels.push_back(audio::measure({left.begin() + std::ptrdiff_t(at),
                                             left.begin() + std::ptrdiff_t(at + 2205)})
                                 .rms);
        }
        return levels;
    };
    const std::vector<double> first = envelope(start);
    const std::vector<double> second = envelope(again);
    ASSERT_EQ(first.size(), 60u);
    ASSERT_EQ(second.size(), first.size());
    // The notes that end the tune still ring for a moment after it starts again.
    constexpr std::size_t ringing = 5;
    double most = 0.0;
    double apart = 0.0;
    for (std::size_t i = ringing; i < first.size(); ++i) {
        most = std::max(most, first[i]);
        apart = std::max(apart, std::abs(first[i] - second[i]));
    }
    EXPECT_GT(most, 0.02);
    EXPECT_LT(apart, most * 0.01) << "the second time round does not sound like the first";
}

// How loudly a cue sounds in a mix, against the same mix without it: the least-squares gain of
// the sample in the difference, over the frames that the sum did not clip. A cue sets its
// voice's volume just after it starts the sample, so the device may mix its first buffer at the
// voice's earlier volume: the fit leaves out the first two buffers' worth.
double gainOfCue(const std::vector<std::int16_t>& with, const std::vector<std::int16_t>& without,
                 std::size_t from, const std::vector<std::int16_t>& sample) {
    constexpr std::size_t beforeItsVolume = 2048;
    const std::size_t end = std::min(with.size(), without.size());
    while (from < end && with[from] == without[from]) {
        ++from;
    }
    double best = 0.0;
    // The first frames of a sample may be too quiet to show: try the nearest starts.
    for (std::size_t start = from > 16 ? from - 16 : 0; start <= from + 16; ++start) {
        double along = 0.0;
        double power = 0.0;
        for (std::size_t i = beforeItsVolume; i < sample.size() && start + i < end; ++i) {
            const int mixedValue = with[start + i];
            if (mixedValue >= 32767 || mixedValue <= -32768) {
                continue;
            }
            along += double(mixedValue - without[start + i]) * sample[i];
            power += double(sample[i]) * sample[i];
        }
        best = std::max(best, power > 0.0 ? along / power : 0.0);
    }
    return best;
}

// Over the title music, each cue adds its own sample at its volume: 32, 48 and 64 of 64.
TEST_F(SoundMix, TuneCarriesEachCueAtItsVolume) {
    struct Cue {
        void (*play)();
        const char* sampleFile;
        int volume;
    };
    const Cue cues[] = {{playFireCue, "data/fire.wav", 48},
                        {playShipExplosionCue, "data/shipexplode.wav", 64},
                        {playRockExplosionCue, "data/explode.wav", 32}};
    // The left and right sides of a mix from the music's first sound, for at least `atLeast`
    // bytes after the music was started; with the cues, where each started.
    const auto render = [&](const std::uintmax_t atLeast, std::vector<std::uintmax_t>* cueStarts) {
        setUpSound();
        startMusic();
        const std::uintmax_t musicFrom = mixed();
        waitUntilMixed(musicFrom + bytesPerSecond / 2);
        for (const Cue& cue : cues) {
            if (cueStarts) {
                const audio::Wav wav = audio::readWav(testsupport::fileBytes(cue.sampleFile));
                cueStarts->push_back(playThrough(cue.play, wav.frames.size() * bytesPerFrame));
            }
        }
        waitUntilMixed(std::max(mixed() + bytesPerSecond, musicFrom + atLeast));
        shutDownSound();
        resetSoundState();
        const std::uintmax_t start = firstSound();
        const auto sides = std::make_pair(channel(start, 0), channel(start, 1));
        if (cueStarts) {
            for (std::uintmax_t& cueStart : *cueStarts) {
                cueStart = cueStart > start ? (cueStart - start) / bytesPerFrame : 0;
            }
        }
        std::filesystem::remove(mixFile);
        return sides;
    };
    std::vector<std::uintmax_t> cueStarts;
    const auto [withLeft, withRight] = render(0, &cueStarts);
    // The mix without the cues runs on longer, so that it lies under all of the other.
    const auto [musicLeft, musicRight] =
        render(withLeft.size() * bytesPerFrame + bytesPerSecond, nullptr);
    ASSERT_EQ(cueStarts.size(), 3u);
    ASSERT_GE(musicLeft.size(), withLeft.size());
    EXPECT_GT(audio::measure(musicLeft).rms, 0.02) << "no tune under the cues";
    for (std::size_t i = 0; i < cueStarts.size(); ++i) {
        const std::vector<std::int16_t> sample =
            audio::readWav(testsupport::fileBytes(cues[i].sampleFile)).frames;
        const double expected = cues[i].volume / 64.0;
        EXPECT_NEAR(gainOfCue(withLeft, musicLeft, cueStarts[i], sample), expected, 0.01)
            << cues[i].sampleFile << " on the left";
        EXPECT_NEAR(gainOfCue(withRight, musicRight, cueStarts[i], sample), expected, 0.01)
            << cues[i].sampleFile << " on the right";
    }
}

struct TuneCase {
    const char* name;
    bool present;       // otherwise data/intro.xm is missing
    const char* bytes;  // what it holds when it is there
};

void PrintTo(const TuneCase& tuneCase, std::ostream* out) {
    *out << tuneCase.name;
}

// A working folder whose data/ holds the three effects and, as the case says, a tune.
class SoundMixWithoutTheTune : public SoundMix, public testing::WithParamInterface<TuneCase> {
protected:
    void SetUp() override {
        SoundMix::SetUp();
        home = std::filesystem::current_path();
        folder = audio::uniquePath("without_the_tune");
        std::filesystem::create_directories(folder / "data");
        for (const char* effect : {"fire.wav", "explode.wav", "shipexplode.wav"}) {
            std::filesystem::copy_file(home / "data" / effect, folder / "data" / effect);
        }
        if (GetParam().present) {
            testsupport::writeFileBytes((folder / "data/intro.xm").string(), GetParam().bytes);
        }
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(folder);
        SoundMix::TearDown();
    }

    std::filesystem::path home;
    std::filesystem::path folder;
};

// Set-up, the music's start and the cues all go on; each cue is heard at its volume. Each cue is
// played once before it is measured, so that its voice has had its volume.
TEST_P(SoundMixWithoutTheTune, EffectsStillPlayAtTheirVolumes) {
    const audio::Wav fire = audio::readWav(testsupport::fileBytes("data/fire.wav"));
    const audio::Wav ship = audio::readWav(testsupport::fileBytes("data/shipexplode.wav"));
    const std::uintmax_t fireBytes = fire.frames.size() * bytesPerFrame;
    const std::uintmax_t shipBytes = ship.frames.size() * bytesPerFrame;
    testing::internal::CaptureStdout();
    setUpSound();
    startMusic();
    waitUntilMixed(mixBufferBytes);
    const std::uintmax_t firstCue = playThrough(playFireCue, fireBytes);
    playThrough(playShipExplosionCue, shipBytes);
    const std::uintmax_t fireStart = playThrough(playFireCue, fireBytes);
    const std::uintmax_t shipStart = playThrough(playShipExplosionCue, shipBytes);
    shutDownSound();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.find("Sound is off for data/intro.xm"),
              GetParam().present ? 0u : std::string::npos)
        << said;
    EXPECT_EQ(audio::measure(seconds(0, double(firstCue) / bytesPerSecond, 0)).peak, 0)
        << "something sounded before the first cue";
    const std::vector<std::int16_t> fireMix =
        seconds(fireStart, double(shipStart - fireStart) / bytesPerSecond, 0);
    const double expectedFire = audio::measure(fire.frames).peak * 48 / 64.0;
    EXPECT_NEAR(audio::measure(fireMix).peak, expectedFire, expectedFire * 0.01 + 2);
    const double expectedShip = audio::measure(ship.frames).peak;
    EXPECT_NEAR(audio::measure(channel(shipStart, 0)).peak, expectedShip, expectedShip * 0.01 + 2);
}

INSTANTIATE_TEST_SUITE_P(Tunes, SoundMixWithoutTheTune,
                         testing::Values(TuneCase{"Missing", false, nullptr},
                                         TuneCase{"NotAModule", true, "not a tune\n"}),
                         ByCaseName{});

}  // namespace
