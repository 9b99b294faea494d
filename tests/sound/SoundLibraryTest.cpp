// Our sound library through its ordinal table: module records, damaged files, no device, voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "sound/Sound.h"
#include "sound/SoundImports.h"
#include "sound/lib/LittleEndian.h"
#include "sound/lib/SoundLibrary.h"
#include "tests/sound/AudioFiles.h"
#include "tests/support/ParamNames.h"
#include "tests/support/allocations/AllocationCount.h"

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

// The level of the next stretch of the mix, as the device would hear it.
audio::Level mixedLevel(double seconds) {
    std::string mixed(std::size_t(seconds * 44100) * 4, '\0');
    EXPECT_TRUE(soundLibraryMix(reinterpret_cast<unsigned char*>(mixed.data()), int(mixed.size())));
    return audio::measure(audio::samples(mixed));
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
    // A known good sample, played on a fresh voice with the music stopped, is heard in the
    // mix: the rest of the sound still works.
    void expectGoodSampleStillPlays() {
        lib(SoundOrdinal::stopModule);
        lib(SoundOrdinal::openVoices, 4);
        const SoundWord voice = createVoice();
        const SoundWord sample = loadSample("data/fire.wav");
        ASSERT_NE(sample, 0u);
        EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, sample), ok);
        EXPECT_GT(mixedLevel(0.05).peak, 1000) << "the effect is not heard";
    }
};

TEST_F(SoundLibrary, ModuleRecordHoldsTheTunesChannelCountAtByte38) {
    ASSERT_EQ(openOutput(), ok);
    SoundWord status = failed;
    const void* record = loadModule("data/intro.xm", &status);
    const std::string file = testsupport::fileBytes("data/intro.xm");
    ASSERT_GE(file.size(), 80u);
    EXPECT_EQ(status, ok);
    EXPECT_EQ(countAt38(record), littleEndian::read16(file, 68));
    EXPECT_EQ(std::memcmp(record, file.data(), 38), 0) << "the record starts as the XM header";
    EXPECT_EQ(lib(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(record)), ok);
    EXPECT_EQ(lib(SoundOrdinal::freeModule, reinterpret_cast<SoundWord>(record)), ok);
    EXPECT_EQ(lib(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(record)), failed)
        << "freed module played";
}

// -- damaged and hostile files -------------------------------------------------------------
// Each file the game might find in a broken install, with what the library decides to do with
// it: play it, refuse it with one line saying why, or (missing) give silence with no word.

enum class Decision { plays, refused, silent };

// What stands at the file's path.
enum class Place { file, nothing, folder, fifo, linkToDevZero };

struct DamagedFile {
    const char* name;
    Decision decision;
    std::string (*contents)() = nullptr;  // for a file
    const char* reason = nullptr;         // when refused: how the line begins after the file's name
    Place place = Place::file;
    std::uintmax_t grownTo = 0;  // the contents are followed by zeros up to this size
};

DamagedFile plays(const char* name, std::string (*contents)()) {
    return {name, Decision::plays, contents};
}
DamagedFile refused(const char* name, std::string (*contents)(), const char* reason,
                    std::uintmax_t grownTo = 0) {
    return {name, Decision::refused, contents, reason, Place::file, grownTo};
}
DamagedFile refusedInPlace(const char* name, Place place, const char* reason) {
    return {name, Decision::refused, nullptr, reason, place};
}
DamagedFile missing() {
    return {"Missing", Decision::silent, nullptr, nullptr, Place::nothing};
}

void PrintTo(const DamagedFile& damaged, std::ostream* out) {
    *out << damaged.name;
}

void place(const std::string& path, const DamagedFile& damaged) {
    switch (damaged.place) {
        case Place::file:
            testsupport::writeFileBytes(path, damaged.contents());
            if (damaged.grownTo > 0) {
                std::filesystem::resize_file(path, damaged.grownTo);
            }
            break;
        case Place::nothing:
            break;
        case Place::folder:
            std::filesystem::create_directory(path);
            break;
        case Place::fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case Place::linkToDevZero:
            std::filesystem::create_symlink("/dev/zero", path);
            break;
    }
}

// A refused file says so in one line; a missing one says nothing, and so does one that plays.
void expectLineAbout(const std::string& path, const DamagedFile& damaged, const std::string& said) {
    if (damaged.decision != Decision::refused) {
        EXPECT_EQ(said, "");
        return;
    }
    const std::string start = "Sound is off for " + path + ": " + damaged.reason;
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.back(), '\n') << said;
}

std::string nothing() {
    return "";
}
std::string prose() {
    return std::string(400, 'x') + "\nnot sound at all\n";
}
// A megabyte of noise: the file is then grown far past any limit.
std::string noise() {
    std::string bytes(std::size_t(1) << 20, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}
std::string tune() {
    return testsupport::fileBytes("data/intro.xm");
}
std::string tuneWith(std::size_t at, const std::string& bytes) {
    std::string changed = tune();
    return changed.replace(at, bytes.size(), bytes);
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
// The tune's patterns hold fewer channels than the header now claims.
std::string sixtyFourChannels() {
    return tuneWith(68, std::string("\x40\x00", 2));
}
// The tune's patterns hold one channel fewer than the header now claims.
std::string elevenChannels() {
    return tuneWith(68, std::string("\x0B\x00", 2));
}
std::string noOrders() {
    return tuneWith(64, std::string("\x00\x00", 2));
}
// The first two orders name patterns the tune does not hold.
std::string orderNamesPattern200() {
    return tuneWith(80, std::string("\xC8\xFF", 2));
}
std::string everyOrderNamesPattern200() {
    const int orders = littleEndian::read16(tune(), 64);
    return tuneWith(80, std::string(std::size_t(orders), '\xC8'));
}
std::string headerOnly() {
    return tune().substr(0, 200);
}
std::string cutInHalf() {
    const std::string whole = tune();
    return whole.substr(0, whole.size() / 2);
}
std::string oneByteShort() {
    const std::string whole = tune();
    return whole.substr(0, whole.size() - 1);
}

// A whole tune with bytes after its end, which the module player's own reads may run into.
std::string trailingBytes() {
    return tune() + std::string(1000, '\x55');
}
// Where the tune's instruments and their samples are.
struct XmInstrumentAt {
    std::size_t header = 0;        // the instrument header
    std::size_t sampleHeader = 0;  // its first sample's header
    std::size_t data = 0;          // its sample data
    std::size_t dataBytes = 0;
};

std::vector<XmInstrumentAt> instrumentsOf(const std::string& xm) {
    std::size_t at = 60 + littleEndian::read32(xm, 60);
    for (int pattern = 0; pattern < littleEndian::read16(xm, 70); ++pattern) {
        at += littleEndian::read32(xm, at) + littleEndian::read16(xm, at + 7);
    }
    std::vector<XmInstrumentAt> instruments;
    for (int instrument = 0; instrument < littleEndian::read16(xm, 72); ++instrument) {
        XmInstrumentAt found;
        found.header = at;
        const int samples = littleEndian::read16(xm, at + 27);
        const std::size_t sampleHeaderSize = samples ? littleEndian::read32(xm, at + 29) : 0;
        found.sampleHeader = at + littleEndian::read32(xm, at);
        found.data = found.sampleHeader + std::size_t(samples) * sampleHeaderSize;
        for (int sample = 0; sample < samples; ++sample) {
            found.dataBytes += littleEndian::read32(
                xm, found.sampleHeader + std::size_t(sample) * sampleHeaderSize);
        }
        at = found.data + found.dataBytes;
        instruments.push_back(found);
    }
    return instruments;
}

std::string samplesHoldNoSound() {
    std::string xm = tune();
    for (const XmInstrumentAt& instrument : instrumentsOf(xm)) {
        std::fill_n(xm.begin() + std::ptrdiff_t(instrument.data), instrument.dataBytes, '\0');
    }
    return xm;
}
// The first sample loops from far past its end, for far longer than it is.
std::string absurdSampleLoop() {
    std::string xm = tune();
    const std::size_t sample = instrumentsOf(xm).front().sampleHeader;
    xm.replace(sample + 4, 8, std::string(8, '\x7F'));
    xm[sample + 14] = static_cast<char>(xm[sample + 14] | 1);  // forward loop
    return xm;
}
// The first sample claims two gigabytes of sound, far more than the file holds.
std::string sampleLongerThanTheFile() {
    std::string xm = tune();
    xm.replace(instrumentsOf(xm).front().sampleHeader, 4, "\xFF\xFF\xFF\x7F");
    return xm;
}
// The first instrument claims 255 points of volume envelope, of the 12 an XM holds, and uses it.
std::string twoHundredFiftyFiveEnvelopePoints() {
    std::string xm = tune();
    const std::size_t instrument = instrumentsOf(xm).front().header;
    xm[instrument + 225] = '\xFF';
    xm[instrument + 233] = static_cast<char>(xm[instrument + 233] | 1);
    return xm;
}

constexpr std::uintmax_t largestModuleBytes = std::uintmax_t(64) << 20;
constexpr std::uintmax_t largestSampleBytes = std::uintmax_t(16) << 20;
constexpr std::uintmax_t largestMixedSampleBytes = std::uintmax_t(64) << 20;
constexpr std::uintmax_t twoHundredMegabytes = std::uintmax_t(200) << 20;

class SoundLibraryDamagedModule : public SoundLibrary,
                                  public testing::WithParamInterface<DamagedFile> {};

// A refused module still gives a record, with no channels, that does nothing when played or
// freed; one that plays gives its channel count and is heard. Either way the effects play on.
TEST_P(SoundLibraryDamagedModule, PlaysOrIsRefusedAsDecided) {
    const DamagedFile& damaged = GetParam();
    const std::string path = audio::uniquePath(std::string(damaged.name) + ".xm");
    place(path, damaged);
    ASSERT_EQ(openOutput(), ok);
    SoundWord status = ok;
    testing::internal::CaptureStdout();
    const void* record = loadModule(path, &status);
    expectLineAbout(path, damaged, testing::internal::GetCapturedStdout());
    std::filesystem::remove_all(path);
    ASSERT_NE(record, nullptr);
    const SoundWord handle = reinterpret_cast<SoundWord>(record);
    if (damaged.decision == Decision::plays) {
        EXPECT_EQ(status, ok);
        EXPECT_EQ(countAt38(record), littleEndian::read16(damaged.contents(), 68));
        ASSERT_EQ(lib(SoundOrdinal::playModule, handle), ok);
        EXPECT_GT(mixedLevel(2.0).rms, 0.01) << "the module plays only silence";
        EXPECT_EQ(lib(SoundOrdinal::freeModule, handle), ok);
    } else {
        EXPECT_EQ(status, failed);
        EXPECT_EQ(countAt38(record), 0);
        EXPECT_EQ(lib(SoundOrdinal::playModule, handle), failed);
        EXPECT_EQ(lib(SoundOrdinal::freeModule, handle), failed);
    }
    EXPECT_EQ(lib(SoundOrdinal::setMusicLevel, 8), ok);
    expectGoodSampleStillPlays();
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundLibraryDamagedModule,
    testing::Values(
        missing(), refused("Empty", nothing, "it is not an XM module"),
        refused("Prose", prose, "it is not an XM module"),
        refused("LowerCaseId", lowerCaseId, "it is not an XM module"),
        // libxmp reads an XM of an older version in that version's layout
        refused("OlderVersion", olderVersion, "it is damaged"),
        refused("TwoHundredChannels", twoHundredChannels, "it is damaged"),
        refused("SixtyFourChannels", sixtyFourChannels, "it is damaged"),
        refused("ElevenChannels", elevenChannels, "it is damaged"),
        refused("NoOrders", noOrders, "it can only play silence"),
        // libxmp skips the orders that name missing patterns and plays the rest
        plays("OrderNamesPattern200", orderNamesPattern200),
        refused("EveryOrderNamesPattern200", everyOrderNamesPattern200, "it can only play silence"),
        refused("SamplesHoldNoSound", samplesHoldNoSound, "it can only play silence"),
        // libxmp holds a loop within its sample, and the envelope within its 12 points
        plays("AbsurdSampleLoop", absurdSampleLoop),
        plays("TwoHundredFiftyFiveEnvelopePoints", twoHundredFiftyFiveEnvelopePoints),
        refused("HeaderOnly", headerOnly, "it is cut short"),
        refused("CutInHalf", cutInHalf, "it is cut short"),
        refused("OneByteShort", oneByteShort, "it is cut short"),
        refused("SampleLongerThanTheFile", sampleLongerThanTheFile, "it is cut short"),
        plays("TrailingBytes", trailingBytes),
        refusedInPlace("Folder", Place::folder, "it is a folder, not a file"),
        refusedInPlace("Fifo", Place::fifo, "it is not a regular file"),
        refusedInPlace("LinkToDevZero", Place::linkToDevZero, "it is not a regular file"),
        refused("LargerThanTheLimit", tune, "it is larger than 64 MB", largestModuleBytes + 1),
        refused("TwoHundredMegabytesOfNoise", noise, "it is larger than 64 MB",
                twoHundredMegabytes)),
    ByCaseName{});

std::string riffWithoutData() {
    return std::string("RIFF\x04\x00\x00\x00WAVE", 12);
}
// Close to a RIFF mark, but not one.
std::string almostRiff() {
    return std::string("RIF.\xE0.\xE0.\xE0. ", 11);
}
// 2 kB that claim a rate of 1 Hz: over half an hour of sound.
std::string oneHertz() {
    return audio::pcmWav(1, 1, 8, std::string(2000, '\x80'));
}
// 100 kB at 100 Hz: a quarter of an hour of sound.
std::string hundredHertz() {
    return audio::pcmWav(1, 100, 8, std::string(100000, '\x80'));
}
std::string gigahertz() {
    return audio::pcmWav(1, 1000000000, 8, std::string(2000, '\x80'));
}
// 2 MB at 8000 Hz: four minutes of sound, 88 MB once converted for the mix.
std::string fourMinutesAt8000Hertz() {
    return audio::pcmWav(1, 8000, 8, std::string(std::size_t(2) << 20, '\x80'));
}
std::string fire() {
    return testsupport::fileBytes("data/fire.wav");
}
std::string wavHeaderOnly() {
    return fire().substr(0, 44);
}
std::string noData() {
    return audio::pcmWav(1, 44100, 16, "");
}
std::string wavCutInHalf() {
    const std::string whole = fire();
    return whole.substr(0, whole.size() / 2);
}
// The data chunk says it holds twice the bytes that follow it.
std::string dataClaimsMoreThanTheFile() {
    std::string wav = fire();
    const std::uint32_t size = littleEndian::read32(wav, 40);
    std::string doubled;
    littleEndian::append32(doubled, size * 2);
    return wav.replace(40, 4, doubled);
}
// The input the WAV fuzz target once aborted on: 6 channels of 16 bits in blocks of 2 bytes,
// a list chunk, and a data chunk that claims a gigabyte and holds 7 bytes.
std::string fuzzedSixChannels() {
    return audio::fromBase64(
        "UklGRlgAAABXQVZFZm10IBAAAAABAAYARKwAAIhYAQACABAATElTVAwAAABJTkZPSVNGVAAAAABkYXRhUgBXQW10"
        "IBAAACA=");
}
std::string sixChannelsInSevenBytes() {
    return audio::pcmWav(6, 44100, 16, std::string(7, '\x10'), 2);
}
std::string sixChannelsInEightBytes() {
    return audio::pcmWav(6, 44100, 16, std::string(8, '\x10'), 2);
}
std::string sixChannelsInSixteenBytes() {
    return audio::pcmWav(6, 44100, 16, std::string(16, '\x10'), 2);
}
// A square wave, as that many 16-bit values.
std::string squareWave(const int values) {
    std::string data;
    for (int i = 0; i < values; ++i) {
        littleEndian::append16(data, static_cast<std::uint16_t>(i % 64 < 32 ? 12000 : -12000));
    }
    return data;
}
// A tenth of a second whose data chunk claims two and a half gigabytes.
std::string dataClaimsGigabytes() {
    std::string wav = audio::pcmWav(1, 8000, 16, squareWave(800));
    std::string claim;
    littleEndian::append32(claim, 0xA0000000);
    return wav.replace(40, 4, claim);
}
std::string stereoSixteenBit() {
    return audio::pcmWav(2, 44100, 16, squareWave(4410 * 2));
}
std::string eightBitAt22050Hertz() {
    std::string data;
    for (int i = 0; i < 2205; ++i) {
        data += static_cast<char>(i % 32 < 16 ? 0xD0 : 0x30);
    }
    return audio::pcmWav(1, 22050, 8, data);
}

class SoundLibraryDamagedSample : public SoundLibrary,
                                  public testing::WithParamInterface<DamagedFile> {};

// A refused sample gives no handle and silences only that sound; one that plays is heard.
// Loading takes no more memory at once than a sample may take in the mix, whatever the file
// claims to hold.
TEST_P(SoundLibraryDamagedSample, PlaysOrIsRefusedAsDecided) {
    const DamagedFile& damaged = GetParam();
    const std::string path = audio::uniquePath(std::string(damaged.name) + ".wav");
    place(path, damaged);
    ASSERT_EQ(openOutput(), ok);
    testing::internal::CaptureStdout();
    SoundWord handle = 0xDEAD;
    const testsupport::Allocations loading =
        testsupport::allocationsOf([&] { handle = loadSample(path); });
    expectLineAbout(path, damaged, testing::internal::GetCapturedStdout());
    if (testsupport::allocationCountingWorks()) {
        EXPECT_LE(loading.largest, largestMixedSampleBytes)
            << "loading took memory that the file only claims";
    }
    std::filesystem::remove_all(path);
    lib(SoundOrdinal::openVoices, 4);
    const SoundWord voice = createVoice();
    if (damaged.decision == Decision::plays) {
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(lib(SoundOrdinal::playOnVoice, voice, handle), ok);
        EXPECT_GT(mixedLevel(0.05).peak, 1000) << "the sample plays only silence";
        EXPECT_EQ(lib(SoundOrdinal::freeSample, handle), ok);
    } else {
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, handle), failed);
        EXPECT_EQ(lib(SoundOrdinal::freeSample, handle), failed);
    }
    EXPECT_EQ(lib(SoundOrdinal::setVoiceVolume, voice, 48), ok);
    const SoundWord good = loadSample("data/explode.wav");
    ASSERT_NE(good, 0u);
    EXPECT_EQ(lib(SoundOrdinal::playOnVoice, voice, good), ok);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundLibraryDamagedSample,
    testing::Values(
        missing(), refused("Empty", nothing, "it is empty"),
        refused("Prose", prose, "it is not a WAV file"),
        refused("RiffWithoutData", riffWithoutData, "it cannot be decoded ("),
        refused("AlmostRiff", almostRiff, "it is not a WAV file"),
        refused("OneHertz", oneHertz, "its rate of 1 Hz is beyond any sound's"),
        refused("HundredHertz", hundredHertz, "its rate of 100 Hz is beyond any sound's"),
        refused("Gigahertz", gigahertz, "its rate of 1000000000 Hz is beyond any sound's"),
        refused("FourMinutesAt8000Hertz", fourMinutesAt8000Hertz,
                "it would take more than 64 MB once mixed (8000 Hz)"),
        refused("NoData", noData, "it holds no sound"),
        refused("WavHeaderOnly", wavHeaderOnly, "it is cut short"),
        refused("CutInHalf", wavCutInHalf, "it is cut short"),
        refused("DataClaimsMoreThanTheFile", dataClaimsMoreThanTheFile, "it is cut short"),
        refused("FuzzedSixChannels", fuzzedSixChannels, "it is cut short"),
        refused("DataClaimsGigabytes", dataClaimsGigabytes, "it is cut short"),
        refused("SixChannelsInSevenBytes", sixChannelsInSevenBytes, "it is cut short"),
        refused("SixChannelsInEightBytes", sixChannelsInEightBytes,
                "it holds less than one frame of its 6 channels of 16 bits"),
        refused("SixChannelsInSixteenBytes", sixChannelsInSixteenBytes,
                "its block alignment does not match its 6 channels of 16 bits"),
        plays("StereoSixteenBit", stereoSixteenBit),
        plays("EightBitAt22050Hertz", eightBitAt22050Hertz),
        refusedInPlace("Folder", Place::folder, "it is a folder, not a file"),
        refusedInPlace("Fifo", Place::fifo, "it is not a regular file"),
        refusedInPlace("LinkToDevZero", Place::linkToDevZero, "it is not a regular file"),
        refused("LargerThanTheLimit", fire, "it is larger than 16 MB", largestSampleBytes + 1),
        refused("TwoHundredMegabytesOfNoise", noise, "it is larger than 16 MB",
                twoHundredMegabytes)),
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
    EXPECT_GT(countAt38(record), 0) << "the output did not open on the dummy driver";
    EXPECT_EQ(lib(SoundOrdinal::playModule, reinterpret_cast<SoundWord>(record)), ok);
    expectGoodSampleStillPlays();
}

INSTANTIATE_TEST_SUITE_P(Drivers, SoundLibraryNoDevice,
                         testing::Values(NoDeviceCase{"UnknownDriver", "nosuchdriver", nullptr},
                                         NoDeviceCase{"UnwritableDiskFile", "disk",
                                                      "/nonexistent/folder/mix.raw"}),
                         ByCaseName{});

// Whatever this machine has, with no driver named the library finds a device or falls back,
// and nothing but its own line is written: no driver's library complains on standard error,
// not even on a machine without a sound card, such as this one may be.
TEST_F(SoundLibrary, WithNoDriverChosenOpensSomethingAndSaysAtMostOneLine) {
    unsetenv("SDL_AUDIODRIVER");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    openOutput();
    const std::string complained = testing::internal::GetCapturedStderr();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(complained, "");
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
