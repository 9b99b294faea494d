// The game's sound code against the fake library: every call, argument and order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "sound/Sound.h"
#include "sound/SoundImports.h"
#include "sound/lib/LittleEndian.h"
#include "tests/sound/AudioFiles.h"
#include "tests/support/ParamNames.h"
#include "tests/support/sound/FakeSound.h"

namespace {

using enum SoundOrdinal;
using namespace fakesound;

// These are the handles the expected calls carry for the three samples, numbered in the order
// set-up loads them, so a changed loading order needs a change here too.
constexpr SoundWord fireSample = 0x5A01;
constexpr SoundWord explodeSample = 0x5A02;
constexpr SoundWord shipExplodeSample = 0x5A03;
constexpr SoundWord fireVoice = 0x7001;
// Index 0 does double duty: the ship explosion plays on it, and so does each third rock explosion.
constexpr std::array<SoundWord, 3> explosionVoices = {0x7002, 0x7003, 0x7004};

// One cue is three calls in this order, all on the same voice; 128 is the centre of the panning
// range.
std::vector<Call> cue(SoundWord voice, SoundWord sample, SoundWord volume) {
    return {called(playOnVoice, voice, sample), called(setVoiceVolume, voice, volume),
            called(setVoicePanning, voice, 128)};
}

// The indices pick from explosionVoices without a bounds check, so they must be 0 to 2. Each adds
// three calls: {1, 2, 0, 1} gives twelve.
std::vector<Call> rockCues(std::initializer_list<int> voiceIndices) {
    std::vector<Call> calls;
    for (const int index : voiceIndices) {
        const auto one = cue(explosionVoices[std::size_t(index)], explodeSample, 32);
        calls.insert(calls.end(), one.begin(), one.end());
    }
    return calls;
}

// Puts the fake in place of the library behind the game's sound functions, so that a test can
// compare what library.calls recorded with a whole expected list.
class SoundCalls : public testing::Test {
protected:
    void SetUp() override {
        // Six module voices are why the set-up test expects ten to be opened.
        library.setModuleVoiceCount(6);
        resetSoundState();
        install(library);
    }
    void TearDown() override {
        // The fake is a member and goes away with the fixture, so the real table is put back
        // first.
        installLibrarySoundTable();
        resetSoundState();
    }
    // Set-up as the game does it, then only what the test does afterwards is recorded.
    void setUpAndForget() {
        setUpSound();
        library.calls.clear();
    }

    FakeLibrary library;
};

TEST_F(SoundCalls, SetUpOpensLoadsAndCreatesVoicesInOrder) {
    setUpSound();
    // Comparing whole lists makes an extra, missing or swapped call fail alike. The ten voices are
    // the module's six, one for fire and three for explosions.
    const std::vector<Call> expected = {
        called(initialise),
        calledWith(openOutput, "ff ff 00 00 01 01 44 ac"),
        {loadModule, "data/intro.xm", 0, library.recordAddress(), 0},
        {loadSample, "data/fire.wav", 0, fireSample, 0},
        {loadSample, "data/explode.wav", 0, explodeSample, 0},
        {loadSample, "data/shipexplode.wav", 0, shipExplodeSample, 0},
        called(openVoices, 6 + 4),
        called(createVoice, fireVoice),
        called(createVoice, explosionVoices[0]),
        called(createVoice, explosionVoices[1]),
        called(createVoice, explosionVoices[2]),
    };
    EXPECT_EQ(library.calls, expected);
}

// The cases cover the width of the count: reading only the low byte of 0x0100 would open 4 rather
// than 0x0104, and adding in 16 bits would wrap 0xFFFF + 4 to 3 rather than give 0x10003.
struct VoiceCountCase {
    const char* name;
    bool storesRecord;
    std::uint16_t moduleVoices;
    SoundWord opened;
};

void PrintTo(const VoiceCountCase& voiceCase, std::ostream* out) {
    *out << voiceCase.name;
}

class SoundVoiceCount : public SoundCalls, public testing::WithParamInterface<VoiceCountCase> {};

TEST_P(SoundVoiceCount, OpensTheModulesVoicesPlusFour) {
    // Both settings must come before set-up, which loads the module and reads its count. Without a
    // stored record the 9 is never seen, and only the four effect voices are opened.
    library.storesModuleRecord = GetParam().storesRecord;
    library.setModuleVoiceCount(GetParam().moduleVoices);
    setUpSound();
    // Six calls come before openVoices: initialise, openOutput, one module and three samples. The
    // check keeps the index below within the list.
    ASSERT_GT(library.calls.size(), 6u);
    EXPECT_EQ(library.calls[6], called(openVoices, GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(Records, SoundVoiceCount,
                         testing::Values(VoiceCountCase{"FourChannels", true, 4, 8},
                                         VoiceCountCase{"ThirtyTwoChannels", true, 32, 36},
                                         VoiceCountCase{"HighByteOnly", true, 0x0100, 0x0104},
                                         VoiceCountCase{"FullSixteenBits", true, 0xFFFF, 0x10003},
                                         VoiceCountCase{"EmptyModule", true, 0, 4},
                                         VoiceCountCase{"NoRecordStored", false, 9, 4}),
                         ByCaseName{});

TEST_F(SoundCalls, StartMusicPlaysTheModuleThenTheSettingEachTime) {
    setUpAndForget();
    startMusic();
    startMusic();
    const std::vector<Call> expected = {
        called(playModule, library.recordAddress()), called(setMusicLevel, 8),
        called(playModule, library.recordAddress()), called(setMusicLevel, 8)};
    EXPECT_EQ(library.calls, expected);
}

// Only cues with a fixed voice fit here; the rock explosion changes voice from call to call and
// has its own tests.
struct CueCase {
    const char* name;
    void (*play)();
    SoundWord voice;
    SoundWord sample;
    SoundWord volume;
};

void PrintTo(const CueCase& cueCase, std::ostream* out) {
    *out << cueCase.name;
}

class SoundCue : public SoundCalls, public testing::WithParamInterface<CueCase> {};

TEST_P(SoundCue, PlaysThenSetsVolumeThenCentresTheVoice) {
    setUpAndForget();
    GetParam().play();
    GetParam().play();
    std::vector<Call> expected = cue(GetParam().voice, GetParam().sample, GetParam().volume);
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(library.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Cues, SoundCue,
                         testing::Values(CueCase{"Fire", playFireCue, fireVoice, fireSample, 48},
                                         CueCase{"ShipExplosion", playShipExplosionCue,
                                                 explosionVoices[0], shipExplodeSample, 64}),
                         ByCaseName{});

// The first rock explosion after a reset takes index 1, not 0; the third wraps round to 0 and the
// fourth is back at 1.
TEST_F(SoundCalls, FourRockExplosionsUseSecondThirdFirstSecondVoice) {
    setUpAndForget();
    for (int i = 0; i < 4; ++i) {
        playRockExplosionCue();
    }
    EXPECT_EQ(library.calls, rockCues({1, 2, 0, 1}));
}

// Fire, ship and music never move the rock counter, and a new title screen does not reset it.
TEST_F(SoundCalls, RockVoiceCounterRunsOnAcrossOtherCuesAndMusic) {
    setUpAndForget();
    playRockExplosionCue();
    playFireCue();
    playShipExplosionCue();
    startMusic();
    playRockExplosionCue();
    playRockExplosionCue();
    std::vector<Call> expected = rockCues({1});
    // The first rock cue took index 1, so the later two must take 2 and 0. Had the ship's cue
    // moved the counter, they would be 0 and 1.
    for (const auto& part :
         {cue(fireVoice, fireSample, 48), cue(explosionVoices[0], shipExplodeSample, 64),
          std::vector<Call>{called(playModule, library.recordAddress()), called(setMusicLevel, 8)},
          rockCues({2, 0})}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(library.calls, expected);
}

TEST_F(SoundCalls, ShutDownStopsAndFreesEverythingInOrder) {
    setUpAndForget();
    shutDownSound();
    std::vector<Call> expected;
    // All four voices are stopped before the first is destroyed, fire first in both rounds.
    for (const SoundOrdinal ordinal : {stopVoice, destroyVoice}) {
        expected.push_back(called(ordinal, fireVoice));
        for (const SoundWord voice : explosionVoices) {
            expected.push_back(called(ordinal, voice));
        }
    }
    // The samples are freed in the reverse of their loading order, then the module, and the output
    // closes last.
    for (const Call& call :
         {called(stopModule), called(closeVoices), called(freeSample, shipExplodeSample),
          called(freeSample, explodeSample), called(freeSample, fireSample),
          called(freeModule, library.recordAddress()), called(closeOutput)}) {
        expected.push_back(call);
    }
    EXPECT_EQ(library.calls, expected);
}

TEST_F(SoundCalls, MissingEntriesAreSkipped) {
    // This table replaces the one from SetUp. With no loadModule entry there is no module count to
    // add, so four voices are opened; the rock cue and shut-down find none of their entries and
    // add no calls.
    const SoundTable onlyVoices = {{openVoices, recorder(openVoices)},
                                   {createVoice, recorder(createVoice)}};
    installSoundTable(onlyVoices);
    setUpSound();
    playRockExplosionCue();
    shutDownSound();
    EXPECT_EQ(library.calls,
              (std::vector<Call>{called(openVoices, 4), called(createVoice, fireVoice),
                                 called(createVoice, explosionVoices[0]),
                                 called(createVoice, explosionVoices[1]),
                                 called(createVoice, explosionVoices[2])}));
}

// The count is the two bytes at 68 and 69, hence the minimum of 70; a shorter file gives 0.
std::uint16_t channelsInXmFile(const char* path) {
    const std::string header = testsupport::fileBytes(path);
    return header.size() >= 70 ? littleEndian::read16(header, 68) : 0;
}

// Through our real library: the game reads the count the library stored for data/intro.xm.
TEST_F(SoundCalls, RealLibraryGivesTheTunesChannelsPlusFourVoices) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    library.forwardsToRealLibrary = true;
    setUpSound();
    ASSERT_GT(library.calls.size(), 6u);
    // Both checks must stop the test here, because the next step reads memory through the address
    // in b.
    ASSERT_EQ(library.calls[2].ordinal, loadModule);
    ASSERT_NE(library.calls[2].b, 0u);
    std::uint16_t recordCount = 0;
    // The count is copied out before shut-down frees the module that the record belongs to. It
    // sits at byte 38 of the record but at byte 68 of the file.
    std::memcpy(&recordCount, reinterpret_cast<const unsigned char*>(library.calls[2].b) + 38, 2);
    const std::uint16_t fileCount = channelsInXmFile("data/intro.xm");
    shutDownSound();
    // Without this, a file that could not be read and an empty record would agree at 0 and pass.
    EXPECT_GE(fileCount, 4);
    EXPECT_EQ(recordCount, fileCount);
    EXPECT_EQ(library.calls[6], called(openVoices, SoundWord(fileCount) + 4));
}

}  // namespace
