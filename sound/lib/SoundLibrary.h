#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

// Our sound library, on SDL2's audio device and libxmp. A program reaches it only by ordinal,
// through the table below, as it would import a closed library: every entry takes up to three
// machine words (numbers, addresses, handles; unused ones are 0) and returns 0 on success, 1 on
// failure.
//
// Nothing here stops the program: with no sound device it plays through SDL's dummy driver
// and prints one line saying so; a bad file silences only that sound, and one that is there
// but cannot be used prints one line when it is loaded, naming it and saying why (a missing
// file says nothing; a module that is cut short or can only play silence, and a WAV file that
// is cut short, are refused); a call with a handle that failed, was freed or was never made
// does nothing. The mix runs on SDL's audio thread; every call here comes from one other thread.

// Each entry's ordinal, with what it takes.
enum class SoundOrdinal : int {
    initialise = 100,       // ()
    openOutput = 106,       // (device record*): the record is 8 bytes, little-endian: u32 device
                            // selector (65535 = the default device), u16 format flags (bit 0:
                            // 16-bit, bit 8: stereo), u16 rate in Hz (0: 44100; held within
                            // the module player's 4000 to 49170)
    loadModule = 142,       // (file, ModuleRecord**, 0): load a music module (XM); always
                            // stores a record, one with channel count 0 when it cannot play
    loadSample = 144,       // (file, handle*, 0): load a WAV sample; stores its handle, 0 when
                            // it cannot be loaded
    openVoices = 109,       // (count): open that many voices for effects (at most 256)
    createVoice = 118,      // (handle*): the lowest free voice; stores its handle
    playModule = 133,       // (ModuleRecord*): play the module from its start, looping where
                            // the module says (its restart position)
    setMusicLevel = 137,    // (level): music volume in sixteenths of full (8 = half)
    playOnVoice = 120,      // (voice, sample): play, cutting off what the voice still plays
    setVoiceVolume = 126,   // (voice, volume): 0 to 64 (64 = full)
    setVoicePanning = 127,  // (voice, panning): 0 (left) to 255 (right), 128 the centre
    stopVoice = 123,        // (voice)
    destroyVoice = 119,     // (voice)
    stopModule = 134,       // ()
    closeVoices = 110,      // ()
    freeSample = 145,       // (sample)
    freeModule = 143,       // (ModuleRecord*)
    closeOutput = 107,      // (): close the output and the library
};

using SoundWord = std::uintptr_t;
using SoundEntry = SoundWord (*)(SoundWord, SoundWord, SoundWord);
using SoundTable = std::map<SoundOrdinal, SoundEntry>;

// The record openOutput reads, 8 bytes little-endian: the device selector at 0, the format
// flags at 4 and the rate at 6, as openOutput's line above says.
inline constexpr std::size_t deviceRecordSize = 8;
inline constexpr std::size_t deviceSelectorAt = 0;
inline constexpr std::size_t formatFlagsAt = 4;
inline constexpr std::size_t sampleRateAt = 6;
inline constexpr std::uint32_t defaultDeviceSelector = 0xFFFF;
inline constexpr std::uint16_t sixteenBitFlag = 0x0001;
inline constexpr std::uint16_t stereoFlag = 0x0100;
inline constexpr std::uint16_t defaultSampleRate = 44100;

using DeviceRecord = std::array<unsigned char, deviceRecordSize>;

// The record for a device, format and rate.
constexpr DeviceRecord makeDeviceRecord(std::uint32_t selector, std::uint16_t formatFlags,
                                        std::uint16_t sampleRate) {
    DeviceRecord record{};
    for (std::size_t i = 0; i < 4; ++i) {
        record[deviceSelectorAt + i] = static_cast<unsigned char>(selector >> (8 * i));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        record[formatFlagsAt + i] = static_cast<unsigned char>(formatFlags >> (8 * i));
        record[sampleRateAt + i] = static_cast<unsigned char>(sampleRate >> (8 * i));
    }
    return record;
}

// The default device in 16-bit stereo at 44100 Hz, the output the game opens.
inline constexpr DeviceRecord defaultDeviceRecord =
    makeDeviceRecord(defaultDeviceSelector, sixteenBitFlag | stereoFlag, defaultSampleRate);

// The table of this library's entries.
const SoundTable& soundLibraryTable();

// Mixes the next `bytes` of what plays now into `buffer`, in the output's format, as the
// device's callback does (the module moves on, and so do the voices): for tests, fuzzing and
// benchmarks. False, leaving the buffer as it was, when no output is open.
bool soundLibraryMix(unsigned char* buffer, int bytes);

// What a module load hands back. The first 38 bytes are the XM header's own (its id text,
// module name and end-of-text mark), so the channel count sits where a caller expects it; the
// count is the one the module player read from the header.
struct ModuleRecord {
    char idText[17] = {};
    char moduleName[20] = {};
    char endOfText = 0;
    std::uint16_t channelCount = 0;  // the module's channels; 0 when the module cannot play
};
inline constexpr std::size_t moduleChannelCountAt = offsetof(ModuleRecord, channelCount);
static_assert(moduleChannelCountAt == 38);
