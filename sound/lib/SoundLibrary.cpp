// The sound library on SDL2's audio device and libxmp.
//
// One callback on SDL's audio thread makes every buffer: libxmp renders the playing module into
// it at the music level, then SDL's own mixing adds each sounding voice at its volume and
// panning. Samples are decoded by SDL's WAV reader and converted once, when they are loaded, to
// the device's own format, so the callback only adds finished frames and never allocates. Every
// call that touches what the callback reads takes the device's lock.
#include "sound/lib/SoundLibrary.h"

#include "files/DataFile.h"
#include "sound/lib/LittleEndian.h"
#include "sound/lib/SdlParts.h"

#include <SDL.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

constexpr SoundWord succeeded = 0;
constexpr SoundWord failed = 1;

constexpr Uint16 framesPerMixBuffer = 1024;  // about 23 ms at 44100 Hz: short enough for a cue

constexpr int fullVoiceVolume = 64;
constexpr int centrePanning = 128;
constexpr int rightmostPanning = 255;
constexpr int fullMusicLevel = 16;
constexpr int fullPlayerVolume = 100;  // libxmp's master volume at its default, full
constexpr int mostVoices = 256;

constexpr char xmIdText[] = "Extended Module: ";
constexpr std::size_t xmIdLength = sizeof xmIdText - 1;
constexpr std::size_t xmRecordedHeaderBytes = moduleChannelCountAt;
// Where an XM's header keeps its version, its own size (counted from there) and the numbers of
// its patterns and instruments.
constexpr std::size_t xmVersionAt = 58;
constexpr std::uint16_t xmCurrentVersion = 0x0104;
constexpr std::size_t xmHeaderSizeAt = 60;
constexpr std::size_t xmChannelCountAt = 68;
constexpr std::size_t xmPatternCountAt = 70;
constexpr std::size_t xmInstrumentCountAt = 72;
constexpr std::size_t xmPartCountsEnd = 74;
// A pattern's header up to its packed data size; an instrument's up to its number of samples,
// which the size of its sample headers follows when it has any.
constexpr std::uint64_t xmPatternHeaderBytes = 9;
constexpr std::uint64_t xmInstrumentHeaderBytes = 29;
// A note in a pattern's packed data: five bytes, or a mark byte with the high bit set whose
// low five bits say which of the five follow.
constexpr unsigned char xmPackedNoteMark = 0x80;
constexpr std::uint64_t xmUnpackedNoteBytes = 5;
// More parts than any module player loads (libxmp takes at most 256 patterns, 255 instruments
// and 32 samples an instrument): a module that claims more is left to libxmp, which refuses it,
// and walking what it claims could take billions of steps.
constexpr int xmMostPatterns = 256;
constexpr int xmMostInstruments = 256;
constexpr int xmMostSamplesAnInstrument = 256;
constexpr char damagedModule[] = "it is damaged, so the module player cannot load it";
// Far above any tune this game plays (its own is 150 kB), and little enough to hold in memory.
constexpr std::size_t largestModuleBytes = std::size_t(64) << 20;
// A few minutes of CD-quality sound: far above any effect (the game's longest is 130 kB).
constexpr std::size_t largestSampleBytes = std::size_t(16) << 20;
// What an effect may take once converted for the mix, both sides together: three minutes of
// CD-quality stereo.
constexpr std::uint64_t largestMixedSampleBytes = std::uint64_t(64) << 20;
// The rates sounds are recorded at, and far beyond: SDL's converter overflows its sizes on
// rates far above them, and takes hundreds of megabytes to convert from a rate of a few hertz.
constexpr int lowestSampleRate = 1000;
constexpr int highestSampleRate = 384000;
constexpr char sdlDefaultDeviceSuffix[] = " default playback device";

// A whole WAV file's mark: "RIFF", the size, "WAVE".
constexpr std::size_t wavMarkSize = 12;
// SDL's WAV reader refuses a file whose chunks are cut short (the size of the RIFF chunk
// itself aside, which writers often get wrong).
constexpr char strictWavReading[] = "strict";

// -- what the library holds --------------------------------------------------------------

struct ContextFree {
    void operator()(xmp_context context) const {
        if (xmp_get_player(context, XMP_PLAYER_STATE) == XMP_STATE_PLAYING) {
            xmp_end_player(context);
        }
        if (xmp_get_player(context, XMP_PLAYER_STATE) != XMP_STATE_UNLOADED) {
            xmp_release_module(context);
        }
        xmp_free_context(context);
    }
};
using Context = std::unique_ptr<std::remove_pointer_t<xmp_context>, ContextFree>;

struct Module {
    ModuleRecord record;
    Context player;  // libxmp's player, holding the loaded module
};

// A sample converted to the device's format. For stereo output it is held twice, once with
// only its left side sounding and once with only its right, so that SDL's mixing, which
// scales a buffer by one volume, can pan it: each side is added at its own level.
struct Sample {
    std::array<std::vector<Uint8>, 2> sides;
    int sideCount = 1;
    std::size_t bytes = 0;  // of each side
};

struct Voice {
    bool taken = false;
    const Sample* sound = nullptr;  // what it plays now, or nothing
    std::size_t playedBytes = 0;
    int volume = fullVoiceVolume;
    int panning = centrePanning;
    // SDL's mixing levels (0 to 128): each side's for stereo output, the volume's for mono.
    std::array<int, 2> sideLevels = {SDL_MIX_MAXVOLUME, SDL_MIX_MAXVOLUME};
    int level = SDL_MIX_MAXVOLUME;
};

// Everything the library holds. Handles are small numbers (index + 1), never addresses, so
// a stale or failed handle finds nothing instead of freed memory.
struct Library {
    bool initialised = false;
    bool audioStarted = false;     // SDL's audio subsystem is up
    SDL_AudioDeviceID device = 0;  // open, on a real device or the dummy driver
    SDL_AudioSpec output{};
    std::string startFailure;
    std::vector<std::unique_ptr<Module>> modules;
    std::vector<std::unique_ptr<Sample>> samples;
    // Read by the callback, changed only under the device lock.
    std::vector<Voice> voices;  // one per opened voice
    Module* playing = nullptr;
    int musicLevel = fullMusicLevel;

    bool open() const { return device != 0; }
    ~Library() { close(); }
    void close();
};

// A module that cannot play: the record a failed load hands back, so that a caller that
// reads the channel count finds 0 instead of nothing.
const ModuleRecord silentModule{};

Library& library() {
    static Library theLibrary;
    return theLibrary;
}

void storeWord(SoundWord address, SoundWord value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

// Holds the callback off while the main thread changes what it reads.
class DeviceLock {
public:
    explicit DeviceLock(const Library& lib) : device(lib.device) {
        if (device != 0) {
            SDL_LockAudioDevice(device);
        }
    }
    ~DeviceLock() {
        if (device != 0) {
            SDL_UnlockAudioDevice(device);
        }
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device;
};

// -- the mix -----------------------------------------------------------------------------

int playerVolume(const int musicLevel) {
    return musicLevel * fullPlayerVolume / fullMusicLevel;
}

// Called with the device lock held: by SDL on its audio thread, or by soundLibraryMix.
void mixInto(Library& lib, Uint8* stream, const int length) {
    SDL_memset(stream, lib.output.silence, std::size_t(length));
    if (lib.playing && xmp_play_buffer(lib.playing->player.get(), stream, length, 0) != 0) {
        SDL_memset(stream, lib.output.silence, std::size_t(length));
    }
    for (Voice& voice : lib.voices) {
        if (!voice.sound) {
            continue;
        }
        const Sample& sound = *voice.sound;
        const std::size_t count = std::min(sound.bytes - voice.playedBytes, std::size_t(length));
        for (int side = 0; side < sound.sideCount; ++side) {
            const int level =
                sound.sideCount == 2 ? voice.sideLevels[std::size_t(side)] : voice.level;
            SDL_MixAudioFormat(stream, sound.sides[std::size_t(side)].data() + voice.playedBytes,
                               lib.output.format, Uint32(count), level);
        }
        voice.playedBytes += count;
        if (voice.playedBytes == sound.bytes) {
            voice.sound = nullptr;
        }
    }
}

void mixCallback(void* userData, Uint8* stream, int length) {
    mixInto(*static_cast<Library*>(userData), stream, length);
}

// -- output ------------------------------------------------------------------------------

struct DeviceParameters {
    std::uint32_t selector = defaultDeviceSelector;
    std::uint16_t formatFlags = sixteenBitFlag | stereoFlag;
    std::uint16_t sampleRate = defaultSampleRate;
};

DeviceParameters readDeviceRecord(const unsigned char* record) {
    const std::string_view bytes(reinterpret_cast<const char*>(record), deviceRecordSize);
    return {littleEndian::read32(bytes, deviceSelectorAt),
            littleEndian::read16(bytes, formatFlagsAt), littleEndian::read16(bytes, sampleRateAt)};
}

// The rate the mix runs at: the one asked for, within what the module player renders.
int mixRate(const DeviceParameters& parameters) {
    const int asked = parameters.sampleRate != 0 ? parameters.sampleRate : defaultSampleRate;
    return std::clamp(asked, XMP_MIN_SRATE, XMP_MAX_SRATE);
}

// Opens the device by name (null: the driver's default) exactly in the format asked for; SDL
// converts for the hardware if it must.
bool openDevice(Library& lib, const DeviceParameters& parameters, const char* deviceName) {
    SDL_AudioSpec wanted{};
    wanted.freq = mixRate(parameters);
    wanted.format = (parameters.formatFlags & sixteenBitFlag) ? AUDIO_S16SYS : AUDIO_U8;
    wanted.channels = (parameters.formatFlags & stereoFlag) ? 2 : 1;
    wanted.samples = framesPerMixBuffer;
    wanted.callback = mixCallback;
    wanted.userdata = &lib;
    lib.device = SDL_OpenAudioDevice(deviceName, 0, &wanted, &lib.output, 0);
    if (lib.device == 0) {
        return false;
    }
    SDL_PauseAudioDevice(lib.device, 0);
    return true;
}

// What SDL lists for a driver that cannot list its devices: a stand-in for its default one,
// the same one the dummy driver lists.
std::string standInDeviceName() {
    std::string name;
    if (SDL_AudioInit("dummy") == 0 && SDL_GetNumAudioDevices(0) == 1) {
        const char* listed = SDL_GetAudioDeviceName(0, 0);
        name = listed ? listed : "";
    }
    return name;
}

// Whether the name is one SDL gives a stand-in: the dummy driver's, or the one SDL 3 (under
// sdl2-compat) lists for a driver's default device whether or not there is one, such as "ALSA
// default playback device".
bool isStandIn(const std::string_view name, const std::string& standIn) {
    return name == standIn || name.ends_with(sdlDefaultDeviceSuffix);
}

bool listsAnOutputDevice(const std::string& standIn) {
    const int count = SDL_GetNumAudioDevices(0);
    for (int index = 0; index < count; ++index) {
        const char* name = SDL_GetAudioDeviceName(index, 0);
        if (name && !isStandIn(name, standIn)) {
            return true;
        }
    }
    return false;
}

// With no driver named in SDL_AUDIODRIVER, SDL's drivers are tried in SDL's own order, and only
// one that lists an output device is asked to open it: asked for a device that is not there,
// the ALSA library (and sndio, which goes through it) prints its complaints on standard error.
// A driver that can only offer a stand-in for its default device cannot say whether there is
// one, so it is passed over (SDL_AUDIODRIVER still reaches it). Why the last one failed, or
// that none had a device, goes into `reason`.
bool openFirstListedDevice(Library& lib, const DeviceParameters& parameters, std::string& reason) {
    const std::string standIn = standInDeviceName();
    reason = "no audio device was found";
    for (int index = 0; index < SDL_GetNumAudioDrivers(); ++index) {
        const char* driver = SDL_GetAudioDriver(index);
        if (!driver || SDL_AudioInit(driver) != 0 || !listsAnOutputDevice(standIn)) {
            continue;
        }
        if (openDevice(lib, parameters, nullptr)) {
            return true;
        }
        reason = SDL_GetError();
    }
    SDL_AudioQuit();
    return false;
}

bool driverNamed() {
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return driver && *driver;
}

// Without a device the game still runs: SDL's dummy driver takes the mix in silence.
void fallBackToSilence(Library& lib, const DeviceParameters& parameters,
                       const std::string& reason) {
    if (SDL_AudioInit("dummy") == 0) {
        openDevice(lib, parameters, nullptr);
    }
    std::printf("Sound is off: %s\n", reason.c_str());
    std::fflush(stdout);
}

SoundWord initialise() {
    Library& lib = library();
    if (lib.initialised) {
        return succeeded;
    }
    lib.initialised = true;
    // A WAV file that is cut short is refused whole instead of played in part.
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, strictWavReading, SDL_HINT_OVERRIDE);
    lib.audioStarted = startSdlParts(SDL_INIT_AUDIO);
    if (!lib.audioStarted) {
        lib.startFailure = SDL_GetError();
        return failed;
    }
    return succeeded;
}

SoundWord openOutput(SoundWord recordAddress) {
    Library& lib = library();
    if (!lib.initialised || lib.open()) {
        return lib.open() ? succeeded : failed;
    }
    const auto* record = reinterpret_cast<const unsigned char*>(recordAddress);
    const DeviceParameters parameters = record ? readDeviceRecord(record) : DeviceParameters{};
    std::string reason = !record ? "no device parameters were given" : lib.startFailure;
    if (record && lib.audioStarted) {
        if (parameters.selector != defaultDeviceSelector || driverNamed()) {
            const char* deviceName = parameters.selector == defaultDeviceSelector
                                         ? nullptr
                                         : SDL_GetAudioDeviceName(int(parameters.selector), 0);
            if (openDevice(lib, parameters, deviceName)) {
                return succeeded;
            }
            reason = SDL_GetError();
        } else if (openFirstListedDevice(lib, parameters, reason)) {
            return succeeded;
        }
    }
    fallBackToSilence(lib, parameters, reason.empty() ? "no audio device" : reason);
    return failed;
}

void Library::close() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);  // waits for the callback to finish
    }
    device = 0;
    playing = nullptr;
    voices.clear();
    modules.clear();
    samples.clear();
    if (audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_AudioQuit();
    SDL_ResetHint(SDL_HINT_WAVE_TRUNCATION);
    initialised = false;
    audioStarted = false;
    output = {};
    startFailure.clear();
    musicLevel = fullMusicLevel;
}

SoundWord closeOutput() {
    library().close();
    return succeeded;
}

// -- files -------------------------------------------------------------------------------

// A sound file that is there but cannot be used says why, once, when it is loaded.
void sayUnusable(const char* fileName, const std::string& reason) {
    std::printf("Sound is off for %s: %s\n", fileName, reason.c_str());
    std::fflush(stdout);
}

// Reads the data file, at most `largest` bytes, and hands them to `load`, which says why they
// are unusable or nothing once it has taken them. False when the file cannot be used: silently
// when nothing is there, otherwise with the one line that names it and says why.
template <typename Load>
bool loadDataFile(const char* fileName, const std::size_t largest, Load&& load) {
    const DataFileBytes file = readDataFile(fileName, largest);
    if (file.problem == DataFileProblem::missing) {
        return false;
    }
    std::optional<std::string> problem;
    if (file) {
        problem = load(file.bytes);
    } else {
        problem = file.reason;
    }
    if (problem) {
        sayUnusable(fileName, *problem);
        return false;
    }
    return true;
}

// -- music -------------------------------------------------------------------------------

// The module's bytes as libxmp reads them.
struct ModuleStream {
    std::string_view bytes;
    std::size_t at = 0;
};

unsigned long readModule(void* destination, unsigned long size, unsigned long count, void* stream) {
    auto& from = *static_cast<ModuleStream*>(stream);
    if (size == 0 || count == 0) {
        return 0;
    }
    const std::size_t left = from.at < from.bytes.size() ? from.bytes.size() - from.at : 0;
    const std::size_t whole = std::min<std::size_t>(count, left / size);
    std::memcpy(destination, from.bytes.data() + from.at, whole * size);
    from.at += whole * size;
    return whole;
}

int seekModule(void* stream, long offset, int whence) {
    auto& from = *static_cast<ModuleStream*>(stream);
    const long base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? long(from.at)
                      : whence == SEEK_END ? long(from.bytes.size())
                                           : -1;
    if (base < 0 || offset < -base) {
        return -1;
    }
    from.at = std::size_t(base + offset);
    return 0;
}

long tellModule(void* stream) {
    return long(static_cast<ModuleStream*>(stream)->at);
}

// Whether the module's header claims no more patterns and instruments than a module player loads.
bool xmPartsWithinReach(const std::string_view xm) {
    return littleEndian::read16(xm, xmPatternCountAt) <= xmMostPatterns &&
           littleEndian::read16(xm, xmInstrumentCountAt) <= xmMostInstruments;
}

// Whether the module ends before the parts its own header and part headers say it holds: the
// header, each pattern's header and packed data, each instrument's header, sample headers and
// sample data, in that order. This is decided from the file alone, since libxmp's versions read
// past the end of a whole file in their own ways. Only the layout of version 1.04, the one every
// tracker of today writes, is walked; libxmp reads older versions in other layouts and judges
// them itself.
bool xmCutShort(const std::string_view xm) {
    if (xm.size() < xmPartCountsEnd) {
        return true;
    }
    if (littleEndian::read16(xm, xmVersionAt) != xmCurrentVersion) {
        return false;
    }
    if (!xmPartsWithinReach(xm)) {
        return false;
    }
    const std::uint64_t size = xm.size();
    // Whether the `bytes` from `at` on are all in the file.
    const auto holds = [size](const std::uint64_t at, const std::uint64_t bytes) {
        return at <= size && bytes <= size - at;
    };
    std::uint64_t at = xmHeaderSizeAt + std::uint64_t(littleEndian::read32(xm, xmHeaderSizeAt));
    for (int pattern = 0; pattern < littleEndian::read16(xm, xmPatternCountAt); ++pattern) {
        if (!holds(at, xmPatternHeaderBytes)) {
            return true;
        }
        at += littleEndian::read32(xm, at) + std::uint64_t(littleEndian::read16(xm, at + 7));
    }
    for (int instrument = 0; instrument < littleEndian::read16(xm, xmInstrumentCountAt);
         ++instrument) {
        if (!holds(at, xmInstrumentHeaderBytes)) {
            return true;
        }
        const int samples = littleEndian::read16(xm, at + 27);
        if (samples > xmMostSamplesAnInstrument) {
            return false;
        }
        if (samples > 0 && !holds(at, xmInstrumentHeaderBytes + 4)) {
            return true;
        }
        const std::uint64_t sampleHeaderBytes = samples > 0 ? littleEndian::read32(xm, at + 29) : 0;
        const std::uint64_t sampleHeaders = at + littleEndian::read32(xm, at);
        at = sampleHeaders + std::uint64_t(samples) * sampleHeaderBytes;
        for (int sample = 0; sample < samples; ++sample) {
            const std::uint64_t sampleHeader =
                sampleHeaders + std::uint64_t(sample) * sampleHeaderBytes;
            if (!holds(sampleHeader, 4)) {
                return true;
            }
            at += littleEndian::read32(xm, sampleHeader);
        }
        if (at > size) {
            return true;
        }
    }
    return at > size;
}

// Whether the packed data of a pattern ends before the notes of all its rows and of every
// channel the header names: a pattern written for fewer channels than the header claims.
// Some libxmp versions load such a module and play the notes of one row across the next, others
// refuse it; neither is the tune. Called on a module that is not cut short.
bool xmPatternsRunShort(const std::string_view xm) {
    if (littleEndian::read16(xm, xmVersionAt) != xmCurrentVersion || !xmPartsWithinReach(xm)) {
        return false;
    }
    const std::uint64_t channels = littleEndian::read16(xm, xmChannelCountAt);
    std::uint64_t at = xmHeaderSizeAt + std::uint64_t(littleEndian::read32(xm, xmHeaderSizeAt));
    for (int pattern = 0; pattern < littleEndian::read16(xm, xmPatternCountAt); ++pattern) {
        const std::uint64_t rows = littleEndian::read16(xm, at + 5);
        const std::uint64_t packedBytes = littleEndian::read16(xm, at + 7);
        const std::uint64_t data = at + littleEndian::read32(xm, at);
        // A pattern with no packed data holds only empty rows.
        std::uint64_t used = 0;
        for (std::uint64_t note = 0; packedBytes > 0 && note < rows * channels; ++note) {
            if (used >= packedBytes) {
                return true;
            }
            const auto mark = static_cast<unsigned char>(xm[data + used]);
            used += (mark & xmPackedNoteMark) ? 1 + std::popcount(unsigned(mark & 0x1F))
                                              : xmUnpackedNoteBytes;
        }
        if (used > packedBytes) {
            return true;
        }
        at = data + packedBytes;
    }
    return false;
}

bool sampleSounds(const xmp_sample& sample) {
    const std::size_t bytes =
        std::size_t(std::max(sample.len, 0)) * ((sample.flg & XMP_SAMPLE_16BIT) ? 2 : 1);
    return sample.data && std::any_of(sample.data, sample.data + bytes,
                                      [](const unsigned char byte) { return byte != 0; });
}

bool patternPlaysANote(const xmp_module& module, const int pattern) {
    if (pattern < 0 || pattern >= module.pat || !module.xxp[pattern]) {
        return false;
    }
    for (int channel = 0; channel < module.chn; ++channel) {
        const xmp_track* track = module.xxt[module.xxp[pattern]->index[channel]];
        for (int row = 0; track && row < track->rows; ++row) {
            const int note = track->event[row].note;
            if (note >= 1 && note <= XMP_MAX_KEYS) {
                return true;
            }
        }
    }
    return false;
}

// A module that can only play silence: none of its samples holds any sound, or no pattern in
// its order table plays a note (an order table naming only patterns it does not hold is one).
bool playsOnlySilence(const xmp_module& module) {
    const bool anySound =
        std::any_of(module.xxs, module.xxs + std::max(module.smp, 0),
                    [](const xmp_sample& sample) { return sampleSounds(sample); });
    bool anyNote = false;
    for (int order = 0; order < module.len && !anyNote; ++order) {
        anyNote = patternPlaysANote(module, module.xxo[order]);
    }
    return !anySound || !anyNote;
}

// Why the bytes are no module that plays, or nothing when libxmp loaded them into `module`.
std::optional<std::string> loadModuleBytes(const std::string& bytes, Module& module) {
    if (bytes.compare(0, xmIdLength, xmIdText) != 0) {
        return "it is not an XM module";
    }
    if (xmCutShort(bytes)) {
        return "it is cut short";
    }
    if (xmPatternsRunShort(bytes)) {
        return damagedModule;
    }
    module.player.reset(xmp_create_context());
    if (!module.player) {
        return "the module player cannot start";
    }
    ModuleStream stream{bytes};
    const xmp_callbacks callbacks{readModule, seekModule, tellModule, nullptr};
    const int loaded = xmp_load_module_from_callbacks(module.player.get(), &stream, callbacks);
    if (loaded == -XMP_ERROR_FORMAT) {
        return "it is not an XM module";
    }
    if (loaded != 0) {
        return damagedModule;
    }
    xmp_module_info info{};
    xmp_get_module_info(module.player.get(), &info);
    if (!info.mod || playsOnlySilence(*info.mod)) {
        return "it can only play silence";
    }
    std::memcpy(&module.record, bytes.data(), std::min(bytes.size(), xmRecordedHeaderBytes));
    module.record.channelCount = static_cast<std::uint16_t>(info.mod->chn);
    return std::nullopt;
}

Module* findModule(SoundWord recordAddress) {
    auto& modules = library().modules;
    const auto found = std::find_if(modules.begin(), modules.end(), [&](const auto& module) {
        return reinterpret_cast<SoundWord>(&module->record) == recordAddress;
    });
    return found != modules.end() ? found->get() : nullptr;
}

SoundWord loadModule(SoundWord fileAddress, SoundWord recordOut, SoundWord) {
    if (recordOut == 0) {
        return failed;
    }
    storeWord(recordOut, reinterpret_cast<SoundWord>(&silentModule));
    Library& lib = library();
    const auto* fileName = reinterpret_cast<const char*>(fileAddress);
    if (!lib.open() || !fileName) {
        return failed;
    }
    auto module = std::make_unique<Module>();
    if (!loadDataFile(fileName, largestModuleBytes,
                      [&](const std::string& bytes) { return loadModuleBytes(bytes, *module); })) {
        return failed;
    }
    storeWord(recordOut, reinterpret_cast<SoundWord>(&module->record));
    lib.modules.push_back(std::move(module));
    return succeeded;
}

int playerFormat(const SDL_AudioSpec& output) {
    int format = output.channels == 1 ? XMP_FORMAT_MONO : 0;
    if (SDL_AUDIO_BITSIZE(output.format) == 8) {
        format |= XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED;
    }
    return format;
}

// Starts the module from its start; it loops where the module itself says (its restart
// position, the start for the game's tune) for as long as it plays.
SoundWord playModule(SoundWord recordAddress) {
    Library& lib = library();
    Module* module = findModule(recordAddress);
    if (!module) {
        return failed;
    }
    const DeviceLock lock(lib);
    lib.playing = nullptr;
    xmp_context player = module->player.get();
    if (xmp_get_player(player, XMP_PLAYER_STATE) == XMP_STATE_PLAYING) {
        xmp_end_player(player);
    }
    if (xmp_start_player(player, lib.output.freq, playerFormat(lib.output)) != 0) {
        return failed;
    }
    xmp_set_player(player, XMP_PLAYER_VOLUME, playerVolume(lib.musicLevel));
    lib.playing = module;
    return succeeded;
}

// The music under the effects, in sixteenths of its full level.
SoundWord setMusicLevel(SoundWord level) {
    Library& lib = library();
    if (!lib.open()) {
        return failed;
    }
    const DeviceLock lock(lib);
    lib.musicLevel = static_cast<int>(std::min<SoundWord>(level, fullMusicLevel));
    if (lib.playing) {
        xmp_set_player(lib.playing->player.get(), XMP_PLAYER_VOLUME, playerVolume(lib.musicLevel));
    }
    return succeeded;
}

SoundWord stopModule() {
    Library& lib = library();
    if (!lib.open()) {
        return failed;
    }
    const DeviceLock lock(lib);
    lib.playing = nullptr;
    return succeeded;
}

SoundWord freeModule(SoundWord recordAddress) {
    Library& lib = library();
    const Module* module = findModule(recordAddress);
    if (!module) {
        return failed;
    }
    {
        const DeviceLock lock(lib);
        if (lib.playing == module) {
            lib.playing = nullptr;
        }
    }
    std::erase_if(lib.modules, [&](const auto& held) { return held.get() == module; });
    return succeeded;
}

// -- samples -----------------------------------------------------------------------------

Sample* findSample(SoundWord handle) {
    const auto& samples = library().samples;
    return handle >= 1 && handle <= samples.size() ? samples[handle - 1].get() : nullptr;
}

struct WavFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

// A WAV file as SDL's reader decodes it, in the file's own format.
struct DecodedWav {
    SDL_AudioSpec format{};
    std::unique_ptr<Uint8, WavFree> buffer;
    Uint32 bytes = 0;
};

// Decodes with SDL's WAV reader; false, with SDL's error set, if it refuses the bytes.
bool decodeWav(const std::string& bytes, DecodedWav& wav) {
    Uint8* buffer = nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream || !SDL_LoadWAV_RW(stream, 1, &wav.format, &buffer, &wav.bytes)) {
        return false;
    }
    wav.buffer.reset(buffer);
    return true;
}

// SDL's reader takes the memory that the data chunk claims before it reads a byte of it, so a
// file of a hundred bytes that claims gigabytes would take gigabytes. A copy whose first data
// chunk claims only the bytes that follow it, when it claims more; such a file is cut short.
std::optional<std::string> withDataChunkCutToTheFile(const std::string& bytes) {
    constexpr std::size_t chunkHeaderSize = 8;
    std::size_t at = wavMarkSize;
    while (bytes.size() - at >= chunkHeaderSize) {
        const std::uint64_t length = littleEndian::read32(bytes, at + 4);
        const std::size_t body = at + chunkHeaderSize;
        if (bytes.compare(at, 4, "data") == 0) {
            if (length <= bytes.size() - body) {
                return std::nullopt;
            }
            std::string cut = bytes.substr(0, at + 4);
            littleEndian::append32(cut, static_cast<std::uint32_t>(bytes.size() - body));
            cut.append(bytes, body);
            return cut;
        }
        // chunks are padded to an even length
        const std::uint64_t next = body + length + (length & 1);
        if (next > bytes.size()) {
            return std::nullopt;
        }
        at = static_cast<std::size_t>(next);
    }
    return std::nullopt;
}

std::string formatInWords(const SDL_AudioSpec& format) {
    return std::to_string(format.channels) + " channel" + (format.channels == 1 ? "" : "s") +
           " of " + std::to_string(SDL_AUDIO_BITSIZE(format.format)) + " bits";
}

// Why the decoded sound cannot be converted for the mix, or nothing.
std::optional<std::string> unmixable(const DecodedWav& wav, const SDL_AudioSpec& output,
                                     const int sides) {
    const std::uint64_t frameBytes =
        std::uint64_t(wav.format.channels) * (SDL_AUDIO_BITSIZE(wav.format.format) / 8);
    if (wav.bytes == 0) {
        return "it holds no sound";
    }
    // The reader counts frames by the file's block alignment; a frame of the file's own format
    // may be longer, and then the data does not divide into frames.
    if (frameBytes == 0 || wav.bytes < frameBytes) {
        return "it holds less than one frame of its " + formatInWords(wav.format);
    }
    if (wav.bytes % frameBytes != 0) {
        return "its block alignment does not match its " + formatInWords(wav.format);
    }
    if (wav.format.freq < lowestSampleRate || wav.format.freq > highestSampleRate) {
        return "its rate of " + std::to_string(Uint32(wav.format.freq)) +
               " Hz is beyond any sound's";
    }
    const std::uint64_t outputFrameBytes =
        std::uint64_t(output.channels) * (SDL_AUDIO_BITSIZE(output.format) / 8);
    const std::uint64_t rate = std::uint64_t(wav.format.freq);
    const std::uint64_t mixedFrames =
        wav.bytes / frameBytes * std::uint64_t(output.freq) / rate + 1;
    if (mixedFrames * outputFrameBytes * std::uint64_t(sides) > largestMixedSampleBytes) {
        return "it would take more than " + std::to_string(largestMixedSampleBytes >> 20) +
               " MB once mixed (" + std::to_string(wav.format.freq) + " Hz)";
    }
    return std::nullopt;
}

// Takes what the stream has converted so far onto the end of `converted`.
bool drain(SDL_AudioStream* stream, std::vector<Uint8>& converted) {
    const int available = SDL_AudioStreamAvailable(stream);
    if (available <= 0) {
        return available == 0;
    }
    const std::size_t start = converted.size();
    converted.resize(start + std::size_t(available));
    const int got = SDL_AudioStreamGet(stream, converted.data() + start, available);
    converted.resize(start + std::size_t(std::max(got, 0)));
    return got >= 0;
}

// The decoded sound in the device's format, through SDL's own conversion, or why it cannot be.
// The stream's working memory grows with what it is given at once times the change of rate, so
// it is fed a stretch of about a tenth of a second of the output at a time.
std::optional<std::string> convert(const DecodedWav& wav, const SDL_AudioSpec& output,
                                   std::vector<Uint8>& converted) {
    const std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(wav.format.format, wav.format.channels, wav.format.freq, output.format,
                           output.channels, output.freq),
        SDL_FreeAudioStream);
    const std::size_t frameBytes =
        std::size_t(wav.format.channels) * (SDL_AUDIO_BITSIZE(wav.format.format) / 8);
    const std::size_t framesAtOnce = std::max<std::size_t>(
        1, std::size_t(output.freq / 10) * std::size_t(wav.format.freq) / std::size_t(output.freq));
    bool converting = stream != nullptr;
    for (std::size_t at = 0; converting && at < wav.bytes; at += framesAtOnce * frameBytes) {
        const std::size_t count = std::min<std::size_t>(framesAtOnce * frameBytes, wav.bytes - at);
        converting = SDL_AudioStreamPut(stream.get(), wav.buffer.get() + at, int(count)) == 0 &&
                     drain(stream.get(), converted);
    }
    converting =
        converting && SDL_AudioStreamFlush(stream.get()) == 0 && drain(stream.get(), converted);
    if (!converting) {
        return std::string("it cannot be converted for the mix (") + SDL_GetError() + ")";
    }
    if (converted.empty()) {
        return "it holds no sound";
    }
    return std::nullopt;
}

// The converted sound laid out for panning: for stereo output one copy with the right side
// silenced and one with the left side silenced; for mono output the sound as it is.
void splitIntoSides(std::vector<Uint8> converted, const SDL_AudioSpec& output, Sample& sample) {
    sample.bytes = converted.size();
    if (output.channels != 2) {
        sample.sideCount = 1;
        sample.sides[0] = std::move(converted);
        return;
    }
    sample.sideCount = 2;
    const std::size_t valueBytes = SDL_AUDIO_BITSIZE(output.format) / 8;
    const std::size_t frameBytes = 2 * valueBytes;
    sample.sides[0] = converted;
    sample.sides[1] = std::move(converted);
    for (std::size_t frame = 0; frame + frameBytes <= sample.bytes; frame += frameBytes) {
        std::memset(&sample.sides[0][frame + valueBytes], output.silence, valueBytes);
        std::memset(&sample.sides[1][frame], output.silence, valueBytes);
    }
}

// Why the bytes are no sample the mix can play, or nothing when they loaded into `sample`.
std::optional<std::string> loadSampleBytes(const std::string& bytes, const SDL_AudioSpec& output,
                                           Sample& sample) {
    if (bytes.empty()) {
        return "it is empty";
    }
    if (bytes.size() < wavMarkSize || bytes.compare(0, 4, "RIFF") != 0 ||
        bytes.compare(8, 4, "WAVE") != 0) {
        return "it is not a WAV file";
    }
    const std::optional<std::string> cutData = withDataChunkCutToTheFile(bytes);
    const std::string& readable = cutData ? *cutData : bytes;
    DecodedWav wav;
    if (!decodeWav(readable, wav)) {
        const std::string why = SDL_GetError();
        // Read leniently, SDL's reader would play the part that is there.
        SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "dropblock", SDL_HINT_OVERRIDE);
        DecodedWav part;
        const bool cutShort = decodeWav(readable, part);
        SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, strictWavReading, SDL_HINT_OVERRIDE);
        return cutShort ? "it is cut short" : "it cannot be decoded (" + why + ")";
    }
    if (cutData) {
        return "it is cut short";
    }
    const int sides = output.channels == 2 ? 2 : 1;
    if (auto problem = unmixable(wav, output, sides)) {
        return problem;
    }
    std::vector<Uint8> converted;
    if (auto problem = convert(wav, output, converted)) {
        return problem;
    }
    wav.buffer.reset();
    splitIntoSides(std::move(converted), output, sample);
    return std::nullopt;
}

SoundWord loadSample(SoundWord fileAddress, SoundWord handleOut, SoundWord) {
    if (handleOut == 0) {
        return failed;
    }
    storeWord(handleOut, 0);
    Library& lib = library();
    const auto* fileName = reinterpret_cast<const char*>(fileAddress);
    if (!lib.open() || !fileName) {
        return failed;
    }
    auto sample = std::make_unique<Sample>();
    if (!loadDataFile(fileName, largestSampleBytes, [&](const std::string& bytes) {
            return loadSampleBytes(bytes, lib.output, *sample);
        })) {
        return failed;
    }
    lib.samples.push_back(std::move(sample));
    storeWord(handleOut, lib.samples.size());
    return succeeded;
}

// A voice that still plays the sample stops first, so the callback never reads freed memory.
SoundWord freeSample(SoundWord handle) {
    Library& lib = library();
    const Sample* sample = findSample(handle);
    if (!sample) {
        return failed;
    }
    {
        const DeviceLock lock(lib);
        for (Voice& voice : lib.voices) {
            if (voice.sound == sample) {
                voice.sound = nullptr;
            }
        }
    }
    lib.samples[handle - 1].reset();
    return succeeded;
}

// -- voices ------------------------------------------------------------------------------

// The voice of a handle, or nothing.
Voice* findVoice(SoundWord handle) {
    auto& voices = library().voices;
    return handle >= 1 && handle <= voices.size() && voices[handle - 1].taken ? &voices[handle - 1]
                                                                              : nullptr;
}

// Panning keeps the nearer side at full and fades the other: 128 leaves both sides whole.
void setLevels(Voice& voice) {
    const int full = rightmostPanning;
    const int pan = voice.panning;
    const int left = pan <= centrePanning ? full : (full - pan) * full / (full - centrePanning);
    const int right = pan >= centrePanning ? full : pan * full / centrePanning;
    voice.level = voice.volume * SDL_MIX_MAXVOLUME / fullVoiceVolume;
    voice.sideLevels = {voice.level * left / full, voice.level * right / full};
}

// The module plays in its own player, so the voices it counts stay free for effects; each
// voice takes the lowest free one.
SoundWord openVoices(SoundWord count) {
    Library& lib = library();
    if (!lib.open()) {
        return failed;
    }
    const DeviceLock lock(lib);
    lib.voices.assign(std::min<SoundWord>(count, mostVoices), Voice{});
    return succeeded;
}

SoundWord closeVoices() {
    Library& lib = library();
    if (!lib.open()) {
        return failed;
    }
    const DeviceLock lock(lib);
    lib.voices.clear();
    return succeeded;
}

SoundWord createVoice(SoundWord handleOut) {
    if (handleOut == 0) {
        return failed;
    }
    Library& lib = library();
    const DeviceLock lock(lib);
    auto& voices = lib.voices;
    const auto freeVoice =
        std::find_if(voices.begin(), voices.end(), [](const Voice& voice) { return !voice.taken; });
    if (freeVoice == voices.end()) {
        storeWord(handleOut, 0);
        return failed;
    }
    *freeVoice = Voice{};
    freeVoice->taken = true;
    storeWord(handleOut, SoundWord(freeVoice - voices.begin()) + 1);
    return succeeded;
}

SoundWord stopVoice(SoundWord handle) {
    const DeviceLock lock(library());
    Voice* voice = findVoice(handle);
    if (!voice) {
        return failed;
    }
    voice->sound = nullptr;
    return succeeded;
}

// The voice is free again, back at full volume in the centre.
SoundWord destroyVoice(SoundWord handle) {
    const DeviceLock lock(library());
    Voice* voice = findVoice(handle);
    if (!voice) {
        return failed;
    }
    *voice = Voice{};
    return succeeded;
}

// A voice told to play while it still sounds cuts the old sound off and starts the new one.
SoundWord playOnVoice(SoundWord handle, SoundWord sampleHandle) {
    const DeviceLock lock(library());
    Voice* voice = findVoice(handle);
    const Sample* sample = findSample(sampleHandle);
    if (!voice || !sample) {
        return failed;
    }
    voice->sound = sample;
    voice->playedBytes = 0;
    return succeeded;
}

// Sets a voice's volume or panning, held to the top of its scale, and mixes by it from now on.
SoundWord setVoiceLevel(SoundWord handle, int Voice::*level, SoundWord value, const int top) {
    const DeviceLock lock(library());
    Voice* voice = findVoice(handle);
    if (!voice) {
        return failed;
    }
    voice->*level = static_cast<int>(std::min<SoundWord>(value, SoundWord(top)));
    setLevels(*voice);
    return succeeded;
}

SoundWord setVoiceVolume(SoundWord handle, SoundWord volume) {
    return setVoiceLevel(handle, &Voice::volume, volume, fullVoiceVolume);
}

SoundWord setVoicePanning(SoundWord handle, SoundWord panning) {
    return setVoiceLevel(handle, &Voice::panning, panning, rightmostPanning);
}

}  // namespace

const SoundTable& soundLibraryTable() {
    static const SoundTable table = {
        {SoundOrdinal::initialise, +[](SoundWord, SoundWord, SoundWord) { return initialise(); }},
        {SoundOrdinal::openOutput,
         +[](SoundWord record, SoundWord, SoundWord) { return openOutput(record); }},
        {SoundOrdinal::loadModule, +[](SoundWord file, SoundWord out,
                                       SoundWord flags) { return loadModule(file, out, flags); }},
        {SoundOrdinal::loadSample, +[](SoundWord file, SoundWord out,
                                       SoundWord flags) { return loadSample(file, out, flags); }},
        {SoundOrdinal::openVoices,
         +[](SoundWord count, SoundWord, SoundWord) { return openVoices(count); }},
        {SoundOrdinal::createVoice,
         +[](SoundWord out, SoundWord, SoundWord) { return createVoice(out); }},
        {SoundOrdinal::playModule,
         +[](SoundWord record, SoundWord, SoundWord) { return playModule(record); }},
        {SoundOrdinal::setMusicLevel,
         +[](SoundWord level, SoundWord, SoundWord) { return setMusicLevel(level); }},
        {SoundOrdinal::playOnVoice,
         +[](SoundWord voice, SoundWord sample, SoundWord) { return playOnVoice(voice, sample); }},
        {SoundOrdinal::setVoiceVolume, +[](SoundWord voice, SoundWord volume,
                                           SoundWord) { return setVoiceVolume(voice, volume); }},
        {SoundOrdinal::setVoicePanning, +[](SoundWord voice, SoundWord panning,
                                            SoundWord) { return setVoicePanning(voice, panning); }},
        {SoundOrdinal::stopVoice,
         +[](SoundWord voice, SoundWord, SoundWord) { return stopVoice(voice); }},
        {SoundOrdinal::destroyVoice,
         +[](SoundWord voice, SoundWord, SoundWord) { return destroyVoice(voice); }},
        {SoundOrdinal::stopModule, +[](SoundWord, SoundWord, SoundWord) { return stopModule(); }},
        {SoundOrdinal::closeVoices, +[](SoundWord, SoundWord, SoundWord) { return closeVoices(); }},
        {SoundOrdinal::freeSample,
         +[](SoundWord sample, SoundWord, SoundWord) { return freeSample(sample); }},
        {SoundOrdinal::freeModule,
         +[](SoundWord record, SoundWord, SoundWord) { return freeModule(record); }},
        {SoundOrdinal::closeOutput, +[](SoundWord, SoundWord, SoundWord) { return closeOutput(); }},
    };
    return table;
}

bool soundLibraryMix(unsigned char* buffer, const int bytes) {
    Library& lib = library();
    if (!lib.open() || bytes < 0) {
        return false;
    }
    const DeviceLock lock(lib);
    mixInto(lib, buffer, bytes);
    return true;
}
