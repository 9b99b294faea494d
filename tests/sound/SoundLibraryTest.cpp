// Our sound library through its ordinal table: module records, bad files, no device, voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include <unistd.h>

#include "sound/Sound.h"
#include "sound/SoundImports.h"
#include "sound/lib/LittleEndian.h"
#include "sound/lib/SoundLibrary.h"
#include "tests/sound/AudioFiles.h"
#include "tests/support/ParamNames.h"

namespace {

constexpr SoundWord ok = 0;
constexpr SoundWord failed = 1;
constexpr std::array<unsigned char, 8> deviceRecord = {0xFF, 0xFF, 0, 0, 0x01, 0x01, 0x44, 0xAC};

SoundWord lib(SoundOrdinal ordinal, SoundWord a = 0, SoundWord b = 0, SoundWord c = 0) {
    return soundLibraryTable().at(ordinal)(a, b, c);
}

template <typename T>
SoundWord address(T& variable) {
    return reinterpret_cast<SoundWord>(&variable);
}

SoundWord text(const std::string& value) {
    return reinterpret_cast<SoundWord>(value.c_str());
}

std::uint16_t countAt38(const void* record) {
    std::uint16_t count = 0;
    std::memcpy(&count, static_cast<const unsigned char*>(record) + 38, sizeof count);
    return count;
}

class SoundLibrary : public testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { lib(SoundOrdinal::closeOutput); }

    SoundWord openOutput() {
        lib(SoundOrdinal::initialise);
        return lib(SoundOrdinal::openOutput, reinterpret_cast<SoundWord>(deviceRecord.data()));
    }
    // Loads a module; returns the record the library stored, checking that it stored one.
    const void* loadModule(const std::string& path, SoundWord* result = nullptr) {
        const void* record = nullptr;
        const SoundWord status = lib(SoundOrdinal::loadModule, text(path), address(record), 0);
        if (result) {
            *result = status;
        }
        EXPECT_NE(record, nullptr) << "no module record for " << path;
        return record;
    }
    SoundWord loadSample(const std::string& path) {
        SoundWord handle = 0xDEAD;
        lib(SoundOrdinal::loadSample, text(path), address(handle), 0);
        return handle;
    }
    SoundWord createVoice() {
        SoundWord voice = 0xDEAD;
        lib(SoundOrdinal::createVoice, address(voice));
        return voice;
    }
    // A known good sample, played on a fresh voice: the rest of the sound still works.
    void expectGoodSampleStillPlays() {
        lib(SoundOrdinal::openVoices, 4);
        const SoundWord voice = createVoice();
        const SoundWord sample = loadSample("data/fire.wav");
        ASSERT_NE(sample, 0u);
        EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, sample), ok);
    }
};

TEST_F(SoundLibrary, ModuleRecordHoldsTheTunesChannelCountAtByte38) {
    ASSERT_EQ(openOutput(), ok);
    SoundWord status = failed;
    const void* record = loadModule("data/intro.xm", &status);
    const std::string file = audio::readFile("data/intro.xm");
    ASSERT_GE(file.size(), 80u);
    EXPECT_EQ(status, ok);
    EXPECT_EQ(countAt38(record), littleEndian::read16(file, 68));
    EXPECT_EQ(std::memcmp(record, file.data(), 38), 0) << "the record starts as the XM header";
    EXPECT_EQ(lib(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(record)), ok);
    EXPECT_EQ(lib(SoundOrdinal::freeModule, reinterpret_cast<SoundWord>(record)), ok);
    EXPECT_EQ(lib(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(record)), failed)
        << "freed module played";
}

struct BadFileCase {
    const char* name;
    std::string (*contents)();   // null: the file does not exist
    const char* reason;          // how the line about the file begins after its name; null: no line
    bool folder = false;         // a folder stands in the file's place
    std::uintmax_t grownTo = 0;  // the contents are followed by zeros up to this size
};

void placeBadFile(const std::string& path, const BadFileCase& badFile) {
    if (badFile.folder) {
        std::filesystem::create_directory(path);
    } else if (badFile.contents) {
        audio::writeFile(path, badFile.contents());
    }
    if (badFile.grownTo > 0) {
        std::filesystem::resize_file(path, badFile.grownTo);
    }
}

// A file that is there but cannot be used says so in one line; a missing one says nothing.
void expectLineAbout(const std::string& path, const BadFileCase& badFile, const std::string& said) {
    if (!badFile.reason) {
        EXPECT_EQ(said, "");
        return;
    }
    const std::string start = "Sound is off for " + path + ": " + badFile.reason;
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.back(), '\n') << said;
}

void PrintTo(const BadFileCase& badFile, std::ostream* out) {
    *out << badFile.name;
}

std::string nothing() {
    return "";
}
std::string prose() {
    return std::string(400, 'x') + "\nnot sound at all\n";
}
std::string tuneWith(std::size_t at, const std::string& bytes) {
    std::string tune = audio::readFile("data/intro.xm");
    return tune.replace(at, bytes.size(), bytes);
}
std::string lowerCaseId() {
    return tuneWith(0, "Extended module: ");
}
std::string olderVersion() {
    return tuneWith(58, std::string("\x03\x01", 2));
}
std::string twoHundredChannels() {
    return tuneWith(68, std::string("\xC8\x00", 2));
}
std::string noOrders() {
    return tuneWith(64, std::string("\x00\x00", 2));
}
std::string headerOnly() {
    return audio::readFile("data/intro.xm").substr(0, 200);
}
std::string cutInHalf() {
    const std::string tune = audio::readFile("data/intro.xm");
    return tune.substr(0, tune.size() / 2);
}
std::string riffWithoutData() {
    return std::string("RIFF\x04\x00\x00\x00WAVE", 12);
}
// Close to a RIFF mark, but not one: the mixer's decoder leaves its stream open on it.
std::string almostRiff() {
    return std::string("RIF.\xE0.\xE0.\xE0. ", 11);
}
// 2 kB that claim a rate of 1 Hz: over half an hour of sound, past the mixer's own sizes
// once it resamples it.
std::string oneHertz() {
    return audio::pcmWav(1, 1, 8, std::string(2000, '\x80'));
}
// 100 kB at 100 Hz: a quarter of an hour of sound, 176 MB once resampled for the mixer.
std::string hundredHertz() {
    return audio::pcmWav(1, 100, 8, std::string(100000, '\x80'));
}
std::string wavHeaderOnly() {
    return audio::readFile("data/fire.wav").substr(0, 44);
}
std::string tune() {
    return audio::readFile("data/intro.xm");
}

constexpr std::uintmax_t largestModuleBytes = std::uintmax_t(64) << 20;

class SoundLibraryBadModule : public SoundLibrary,
                              public testing::WithParamInterface<BadFileCase> {};

// The record still exists, with no channels, and does nothing when played or freed.
TEST_P(SoundLibraryBadModule, GivesASilentRecordWithNoChannels) {
    const std::string path = audio::uniquePath(std::string(GetParam().name) + ".xm");
    placeBadFile(path, GetParam());
    ASSERT_EQ(openOutput(), ok);
    SoundWord status = ok;
    testing::internal::CaptureStdout();
    const void* record = loadModule(path, &status);
    expectLineAbout(path, GetParam(), testing::internal::GetCapturedStdout());
    std::filesystem::remove_all(path);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(status, failed);
    EXPECT_EQ(countAt38(record), 0);
    EXPECT_EQ(lib(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(record)), failed);
    EXPECT_EQ(lib(SoundOrdinal::setMusicLevel, 8), ok);
    EXPECT_EQ(lib(SoundOrdinal::freeModule, reinterpret_cast<SoundWord>(record)), failed);
    expectGoodSampleStillPlays();
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundLibraryBadModule,
    testing::Values(BadFileCase{"Missing", nullptr, nullptr},
                    BadFileCase{"Empty", nothing, "it is not an XM module"},
                    BadFileCase{"Prose", prose, "it is not an XM module"},
                    BadFileCase{"LowerCaseId", lowerCaseId, "it is not an XM module"},
                    BadFileCase{"OlderVersion", olderVersion, "its XM version is not 1.04"},
                    BadFileCase{"TwoHundredChannels", twoHundredChannels, "its header is damaged"},
                    BadFileCase{"NoOrders", noOrders, "its header is damaged"},
                    BadFileCase{"HeaderOnly", headerOnly, "its patterns are cut short or damaged"},
                    BadFileCase{"CutInHalf", cutInHalf, "its instruments are cut short or damaged"},
                    BadFileCase{"Folder", nullptr, "it is a folder, not a file", true},
                    BadFileCase{"LargerThanTheLimit", tune, "it is larger than 64 MB", false,
                                largestModuleBytes + 1}),
    ByCaseName{});

class SoundLibraryBadSample : public SoundLibrary,
                              public testing::WithParamInterface<BadFileCase> {};

TEST_P(SoundLibraryBadSample, GivesNoHandleAndSilencesOnlyThatSound) {
    const std::string path = audio::uniquePath(std::string(GetParam().name) + ".wav");
    placeBadFile(path, GetParam());
    ASSERT_EQ(openOutput(), ok);
    testing::internal::CaptureStdout();
    const SoundWord handle = loadSample(path);
    expectLineAbout(path, GetParam(), testing::internal::GetCapturedStdout());
    std::filesystem::remove_all(path);
    EXPECT_EQ(handle, 0u);
    lib(SoundOrdinal::openVoices, 4);
    const SoundWord voice = createVoice();
    EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, handle), failed);
    EXPECT_EQ(lib(SoundOrdinal::setVoiceVolume, voice, 48), ok);
    EXPECT_EQ(lib(SoundOrdinal::freeSample, handle), failed);
    const SoundWord good = loadSample("data/explode.wav");
    ASSERT_NE(good, 0u);
    EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, good), ok);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundLibraryBadSample,
    testing::Values(BadFileCase{"Missing", nullptr, nullptr},
                    BadFileCase{"Empty", nothing, "it is empty"},
                    BadFileCase{"Prose", prose, "it is not a WAV file"},
                    BadFileCase{"RiffWithoutData", riffWithoutData, "it cannot be decoded ("},
                    BadFileCase{"AlmostRiff", almostRiff, "it is not a WAV file"},
                    BadFileCase{"OneHertz", oneHertz,
                                "it would take more than 64 MB once mixed (1 Hz)"},
                    BadFileCase{"HundredHertz", hundredHertz,
                                "it would take more than 64 MB once mixed (100 Hz)"},
                    BadFileCase{"WavHeaderOnly", wavHeaderOnly, "it holds no sound"},
                    BadFileCase{"Folder", nullptr, "it is a folder, not a file", true}),
    ByCaseName{});

struct NoDeviceCase {
    const char* name;
    const char* driver;    // SDL_AUDIODRIVER, or null to leave it unset
    const char* diskFile;  // SDL_DISKAUDIOFILE, or null
};

void PrintTo(const NoDeviceCase& noDevice, std::ostream* out) {
    *out << noDevice.name;
}

class SoundLibraryNoDevice : public SoundLibrary,
                             public testing::WithParamInterface<NoDeviceCase> {};

// One line says why, and then everything works as before, in silence.
TEST_P(SoundLibraryNoDevice, SaysSoOnceAndCarriesOnSilently) {
    setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
    if (GetParam().diskFile) {
        setenv("SDL_DISKAUDIOFILE", GetParam().diskFile, 1);
    }
    testing::internal::CaptureStdout();
    const SoundWord opened = openOutput();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, failed);
    EXPECT_EQ(said.rfind("Sound is off: ", 0), 0u) << said;
    EXPECT_GT(said.size(), std::string("Sound is off: \n").size()) << "no reason given";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const void* record = loadModule("data/intro.xm");
    EXPECT_GT(countAt38(record), 0) << "the mixer did not open on the dummy driver";
    EXPECT_EQ(lib(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(record)), ok);
    expectGoodSampleStillPlays();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SoundLibraryNoDevice,
                         testing::Values(NoDeviceCase{"UnknownDriver", "nosuchdriver", nullptr},
                                         NoDeviceCase{"UnwritableDiskFile", "disk",
                                                      "/nonexistent/folder/mix.raw"}),
                         ByCaseName{});

// Whatever this machine has, unset means SDL's own choice: either it opens or we fall back.
TEST_F(SoundLibrary, WithNoDriverChosenOpensSomethingAndSaysAtMostOneLine) {
    unsetenv("SDL_AUDIODRIVER");
    testing::internal::CaptureStdout();
    openOutput();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_GT(countAt38(loadModule("data/intro.xm")), 0);
}

// Every call of play and shut-down, before anything was set up: each fails and none crashes.
TEST_F(SoundLibrary, EveryCallBeforeSetUpFailsQuietly) {
    SoundWord handle = 0xDEAD;
    const void* record = nullptr;
    EXPECT_EQ(lib(SoundOrdinal::loadModule, text("data/intro.xm"), address(record), 0), failed);
    EXPECT_EQ(countAt38(record), 0);
    EXPECT_EQ(lib(SoundOrdinal::loadSample, text("data/fire.wav"), address(handle), 0), failed);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(lib(SoundOrdinal::openVoices, 14), failed);
    EXPECT_EQ(lib(SoundOrdinal::createVoice, address(handle)), failed);
    EXPECT_EQ(handle, 0u);
    using enum SoundOrdinal;
    for (const SoundOrdinal ordinal :
         {playModule, setMusicLevel, playOnVoice, setVoiceVolume, setVoicePanning, stopVoice,
          destroyVoice, stopModule, closeVoices, freeSample, freeModule}) {
        EXPECT_EQ(lib(ordinal, 1, 1), failed) << "ordinal " << static_cast<int>(ordinal);
    }
    EXPECT_EQ(lib(SoundOrdinal::closeOutput), ok);
    EXPECT_EQ(lib(SoundOrdinal::closeOutput), ok);
}

TEST_F(SoundLibrary, VoicesTakeFreeChannelsUpToTheOpenedCount) {
    ASSERT_EQ(openOutput(), ok);
    lib(SoundOrdinal::openVoices, 2);
    const SoundWord first = createVoice();
    const SoundWord second = createVoice();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(createVoice(), 0u) << "a third voice on two channels";
    for (const SoundWord panning : {0, 64, 128, 200, 255}) {
        EXPECT_EQ(lib(SoundOrdinal::setVoicePanning, first, panning), ok) << "panning " << panning;
    }
    EXPECT_EQ(lib(SoundOrdinal::destroyVoice, first), ok);
    EXPECT_EQ(lib(SoundOrdinal::setVoiceVolume, first, 64), failed)
        << "a destroyed voice still answers";
    EXPECT_EQ(createVoice(), first) << "the freed channel is taken again";
    EXPECT_EQ(lib(SoundOrdinal::closeVoices), ok);
    EXPECT_EQ(lib(SoundOrdinal::playOnVoice, second, loadSample("data/fire.wav")), failed)
        << "voices outlived closing them";
}

TEST_F(SoundLibrary, FreedSampleNoLongerPlays) {
    ASSERT_EQ(openOutput(), ok);
    lib(SoundOrdinal::openVoices, 4);
    const SoundWord voice = createVoice();
    const SoundWord sample = loadSample("data/fire.wav");
    EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, sample), ok);
    EXPECT_EQ(lib(SoundOrdinal::freeSample, sample), ok);
    EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, sample), failed);
    EXPECT_EQ(lib(SoundOrdinal::freeSample, sample), failed);
}

// The whole game sound, in a folder with no data: every sound is silenced, nothing stops,
// and set-up opened the four effect voices alone.
TEST_F(SoundLibrary, GameSoundRunsWithNoDataFolder) {
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path empty = audio::uniquePath("empty");
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    resetSoundState();
    testing::internal::CaptureStdout();
    setUpSound();
    startMusic();
    playFireCue();
    playRockExplosionCue();
    playShipExplosionCue();
    const SoundWord fifthVoice = createVoice();
    shutDownSound();
    const std::string said = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(empty);
    resetSoundState();
    EXPECT_EQ(fifthVoice, 0u) << "more than four voices were opened";
    EXPECT_EQ(said, "");
}

}  // namespace
