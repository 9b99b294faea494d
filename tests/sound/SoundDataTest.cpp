// The music and effects in data/: made by our tools, byte for byte, and fit for the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "sound/lib/LittleEndian.h"
#include "tests/sound/AudioFiles.h"
#include "tests/support/CommittedFiles.h"
#include "tests/support/ParamNames.h"

namespace {

// Checks the committed music and effects in two ways. The reproduction tests run each generator
// into a scratch folder, made before every test and removed after it, and compare what it wrote
// with the files in data/. The others read the committed files directly: readTune walks the tune
// block by block and sums its playing time in a TuneShape, and the parameterised test holds each
// WAV's format, length and level against its EffectCase.
class SoundData : public testing::Test {
protected:
    void SetUp() override {
        folder = audio::uniquePath("generated");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static void run(const std::string& command) {
        // The assertion returns from this helper alone, so after a failed command the calling test
        // still goes on to its comparison.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string folder;
};

TEST_F(SoundData, MusicToolReproducesTheCommittedTune) {
    run(std::string(XMTUNE_PATH) + " " + folder + "/intro.xm");
    testsupport::expectToolReproduces(folder + "/intro.xm", "data/intro.xm", XMTUNE_PATH);
}

TEST_F(SoundData, EffectsToolReproducesTheCommittedEffects) {
    run(std::string(SFXSYNTH_PATH) + " " + folder);
    for (const char* name : {"fire.wav", "explode.wav", "shipexplode.wav"}) {
        testsupport::expectToolReproduces(folder + "/" + name, std::string("data/") + name,
                                          SFXSYNTH_PATH);
    }
}

// The tune's playing time before it loops, from its orders, pattern rows, speed and tempo,
// with a check that no cell changes speed or jumps, which would make that time wrong.
struct TuneShape {
    int channels = 0;
    int instrumentsWithSamples = 0;
    double seconds = 0.0;
    bool changesTimeOrJumps = false;
};

TuneShape readTune(const std::string& xm) {
    TuneShape shape;
    shape.channels = littleEndian::read16(xm, 68);
    const int orders = littleEndian::read16(xm, 64);
    const int patterns = littleEndian::read16(xm, 70);
    const int instruments = littleEndian::read16(xm, 72);
    const int speed = littleEndian::read16(xm, 76);
    const int bpm = littleEndian::read16(xm, 78);
    std::vector<int> rows;
    // The header size counts from its own field at byte 60, so a size of 276 puts the first
    // pattern at byte 336.
    std::size_t at = 60 + littleEndian::read32(xm, 60);
    for (int pattern = 0; pattern < patterns; ++pattern) {
        rows.push_back(littleEndian::read16(xm, at + 5));
        const std::size_t dataSize = littleEndian::read16(xm, at + 7);
        const std::size_t dataStart = at + littleEndian::read32(xm, at);
        for (std::size_t cell = dataStart; cell < dataStart + dataSize;) {
            const int flags = static_cast<unsigned char>(xm[cell++]);
            // A first byte with the top bit set is a mask of the fields that follow: after 0x83
            // come note and instrument only. Without that bit the byte is itself the note and the
            // other four fields follow, hence the start at field 1. Fields left out stay 0, which
            // matches none of the effects sought below.
            int fields[5] = {flags, 0, 0, 0, 0};
            const bool packed = (flags & 0x80) != 0;
            for (int field = packed ? 0 : 1; field < 5; ++field) {
                if (!packed || (flags & (1 << field))) {
                    fields[field] = static_cast<unsigned char>(xm[cell++]);
                }
            }
            const int effect = fields[3];
            // 0x0B jumps to another order, 0x0D breaks off the pattern and 0x0F sets speed or
            // tempo.
            shape.changesTimeOrJumps |= effect == 0x0B || effect == 0x0D || effect == 0x0F;
        }
        at = dataStart + dataSize;
    }
    for (int instrument = 0; instrument < instruments; ++instrument) {
        const std::size_t size = littleEndian::read32(xm, at);
        const int samples = littleEndian::read16(xm, at + 27);
        // An instrument without samples may end before byte 29, so this size is read only when
        // there are some.
        const std::size_t sampleHeaderSize = samples ? littleEndian::read32(xm, at + 29) : 0;
        at += size;
        std::size_t sampleBytes = 0;
        for (int sample = 0; sample < samples; ++sample) {
            // An instrument's sample headers all come before its sample data, and each starts with
            // its sample's length in bytes.
            sampleBytes += littleEndian::read32(xm, at + std::size_t(sample) * sampleHeaderSize);
        }
        shape.instrumentsWithSamples += sampleBytes > 0;
        at += std::size_t(samples) * sampleHeaderSize + sampleBytes;
    }
    // A row lasts speed ticks of 2.5 / bpm seconds: speed 6 at 125 bpm gives 0.12 s, so 64 rows
    // take 7.68 s.
    const double secondsPerRow = speed * 2.5 / bpm;
    for (int order = 0; order < orders; ++order) {
        const int pattern = static_cast<unsigned char>(xm[80 + std::size_t(order)]);
        // A pattern counts once for each order that names it; at() throws if an order names a
        // missing one, which fails the test.
        shape.seconds += rows.at(std::size_t(pattern)) * secondsPerRow;
    }
    return shape;
}

TEST_F(SoundData, TuneIsAnXmOfFourOrMoreChannelsPlayingFortyToNinetySeconds) {
    const std::string xm = testsupport::fileBytes("data/intro.xm");
    // The 256 order bytes from byte 80 end at 336, so stopping here keeps the header reads below
    // inside the file.
    ASSERT_GT(xm.size(), 336u);
    EXPECT_EQ(xm.substr(0, 17), "Extended Module: ");
    EXPECT_EQ(littleEndian::read16(xm, 58), 0x0104);
    const TuneShape shape = readTune(xm);
    EXPECT_GE(shape.channels, 4);
    EXPECT_EQ(shape.instrumentsWithSamples, littleEndian::read16(xm, 72));
    EXPECT_GE(littleEndian::read16(xm, 72), 4) << "bass, lead, chords and drums";
    EXPECT_FALSE(shape.changesTimeOrJumps);
    EXPECT_GE(shape.seconds, 40.0);
    EXPECT_LE(shape.seconds, 90.0);
}

struct EffectCase {
    const char* file;
    double shortest;  // seconds
    double longest;
};

void PrintTo(const EffectCase& effect, std::ostream* out) {
    *out << effect.file;
}

class SoundDataEffect : public SoundData, public testing::WithParamInterface<EffectCase> {};

// 16-bit PCM, the right length, loud but never clipped, and fading out rather than clicking.
TEST_P(SoundDataEffect, IsALoudUnclippedSixteenBitSoundOfItsLength) {
    const audio::Wav wav = audio::readWav(testsupport::fileBytes(GetParam().file));
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.rate, 44100);
    // With one channel each value is a whole frame, so their count over the rate is the length in
    // seconds.
    ASSERT_EQ(wav.channels, 1);
    const double seconds = double(wav.frames.size()) / wav.rate;
    EXPECT_GE(seconds, GetParam().shortest);
    EXPECT_LE(seconds, GetParam().longest);
    const audio::Level level = audio::measure(wav.frames);
    // A peak at full scale, 32767, counts as clipped; 16384 is half of that.
    EXPECT_LT(level.peak, 32767);
    EXPECT_GT(level.peak, 16384);
    // 44 frames at 44100 Hz are about the last millisecond.
    const std::vector<std::int16_t> end(wav.frames.end() - 44, wav.frames.end());
    EXPECT_LT(audio::measure(end).peak, 1000) << "ends on a click";
}

INSTANTIATE_TEST_SUITE_P(Files, SoundDataEffect,
                         testing::Values(EffectCase{"data/fire.wav", 0.15, 0.3},
                                         EffectCase{"data/explode.wav", 0.45, 0.8},
                                         EffectCase{"data/shipexplode.wav", 1.2, 2.0}),
                         ByCaseName{});

}  // namespace
