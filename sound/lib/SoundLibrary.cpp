// The sound library on SDL2_mixer.
#include "sound/lib/SoundLibrary.h"

#include "sound/lib/LittleEndian.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr SoundWord succeeded = 0;
constexpr SoundWord failed = 1;

constexpr std::uint32_t defaultDeviceSelector = 0xFFFF;
constexpr std::uint16_t sixteenBitFlag = 0x0001;
constexpr std::uint16_t stereoFlag = 0x0100;
constexpr int framesPerMixBuffer = 1024;  // about 23 ms at 44100 Hz: short enough for a cue

constexpr int fullVoiceVolume = 64;
constexpr int centrePanning = 128;
constexpr int rightmostPanning = 255;
constexpr int fullMusicLevel = 16;
constexpr int mostVoices = 256;

constexpr char xmIdText[] = "Extended Module: ";
constexpr std::size_t xmIdLength = sizeof xmIdText - 1;
constexpr std::size_t xmFixedHeaderSize = 60;  // id, name, mark, tracker name, version, size
constexpr std::size_t xmHeaderBytesRead = 80;  // through the default speed and tempo
constexpr std::uint32_t smallestXmHeaderSize = xmHeaderBytesRead - xmFixedHeaderSize;
constexpr std::uint16_t xmVersion = 0x0104;
constexpr int xmPatternHeaderSize = 9;
constexpr int xmShortInstrumentSize = 29;  // size, name, type and sample count
constexpr int mostXmChannels = 64;
constexpr int mostXmRows = 256;
constexpr int mostXmSamples = 16;
constexpr int mostXmOrders = 256;
constexpr int mostXmPatterns = 256;
constexpr int mostXmInstruments = 128;
// Far above any tune this game plays (its own is 150 kB), and little enough to hold in memory.
constexpr std::size_t largestModuleBytes = std::size_t(64) << 20;
// A few minutes of CD-quality sound: far above any effect (the game's longest is 130 kB).
constexpr std::size_t largestSampleBytes = std::size_t(16) << 20;
// What an effect may take once the mixer has converted it: six minutes of CD-quality sound.
constexpr std::uint64_t largestMixedSampleBytes = std::uint64_t(64) << 20;
constexpr std::size_t wavHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t wavChunkHeaderSize = 8;
constexpr std::size_t wavFormatSize = 16;
constexpr std::size_t fileReadChunk = std::size_t(64) << 10;

struct MusicFree {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

struct Module {
    ModuleRecord record;
    std::unique_ptr<Mix_Music, MusicFree> music;
};

// Everything the library holds. Handles are small numbers (index + 1), never addresses, so
// a stale or failed handle finds nothing instead of freed memory.
struct Library {
    bool initialised = false;
    bool audioStarted = false;  // SDL's audio subsystem is up
    bool open = false;          // the mixer is open, on a real device or the dummy driver
    std::string startFailure;
    std::vector<std::unique_ptr<Module>> modules;
    std::vector<std::unique_ptr<Mix_Chunk, ChunkFree>> samples;
    std::vector<bool> channelTaken;  // one per opened voice channel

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

// -- output ------------------------------------------------------------------------------

struct DeviceParameters {
    std::uint32_t selector = defaultDeviceSelector;
    std::uint16_t formatFlags = sixteenBitFlag | stereoFlag;
    std::uint16_t sampleRate = 44100;
};

constexpr std::size_t deviceRecordSize = 8;

DeviceParameters readDeviceRecord(const unsigned char* record) {
    const std::string_view bytes(reinterpret_cast<const char*>(record), deviceRecordSize);
    return {littleEndian::read32(bytes, 0), littleEndian::read16(bytes, 4),
            littleEndian::read16(bytes, 6)};
}

bool openMixer(const DeviceParameters& parameters, const char* deviceName) {
    const Uint16 format = (parameters.formatFlags & sixteenBitFlag) ? AUDIO_S16SYS : AUDIO_U8;
    const int channels = (parameters.formatFlags & stereoFlag) ? 2 : 1;
    const int rate = parameters.sampleRate != 0 ? parameters.sampleRate : MIX_DEFAULT_FREQUENCY;
    return Mix_OpenAudioDevice(rate, format, channels, framesPerMixBuffer, deviceName, 0) == 0;
}

// Without a device the game still runs: SDL's dummy driver consumes the mix in silence.
void fallBackToSilence(Library& lib, const DeviceParameters& parameters,
                       const std::string& reason) {
    if (lib.audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    lib.audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    lib.open = lib.audioStarted && openMixer(parameters, nullptr);
    std::printf("Sound is off: %s\n", reason.c_str());
    std::fflush(stdout);
}

SoundWord initialise() {
    Library& lib = library();
    if (lib.initialised) {
        return succeeded;
    }
    lib.initialised = true;
    // SDL would turn SIGINT and SIGTERM into quit events that the game never reads, so Ctrl+C
    // and a stop request would leave it running: they keep their usual effect instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    lib.audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!lib.audioStarted) {
        lib.startFailure = SDL_GetError();
        return failed;
    }
    return succeeded;
}

SoundWord openOutput(SoundWord recordAddress) {
    Library& lib = library();
    if (!lib.initialised || lib.open) {
        return lib.open ? succeeded : failed;
    }
    const auto* record = reinterpret_cast<const unsigned char*>(recordAddress);
    const DeviceParameters parameters = record ? readDeviceRecord(record) : DeviceParameters{};
    if (record && lib.audioStarted) {
        const char* deviceName = parameters.selector == defaultDeviceSelector
                                     ? nullptr
                                     : SDL_GetAudioDeviceName(int(parameters.selector), 0);
        if (openMixer(parameters, deviceName)) {
            lib.open = true;
            return succeeded;
        }
    }
    const std::string reason = !record            ? "no device parameters were given"
                               : lib.audioStarted ? std::string(SDL_GetError())
                                                  : lib.startFailure;
    fallBackToSilence(lib, parameters, reason.empty() ? "no audio device" : reason);
    return failed;
}

void Library::close() {
    if (open) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        modules.clear();
        samples.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    initialised = false;
    audioStarted = false;
    open = false;
    startFailure.clear();
    modules.clear();
    samples.clear();
    channelTaken.clear();
}

SoundWord closeOutput() {
    library().close();
    return succeeded;
}

// -- music -------------------------------------------------------------------------------

// Walks the XM file's patterns, instruments and samples and checks that every part it
// declares is there, so that a file that is no module, or a cut or damaged one, never
// reaches the module decoder: it would play it half, or not at all.
class XmReader {
public:
    explicit XmReader(std::string fileBytes) : bytes(std::move(fileBytes)) {}

    // Why the bytes are no module this library plays, or nothing when they are one.
    std::optional<std::string> readInto(ModuleRecord& record) {
        if (bytes.size() < xmHeaderBytesRead || bytes.compare(0, xmIdLength, xmIdText) != 0) {
            return "it is not an XM module";
        }
        if (u16(58) != xmVersion) {
            return "its XM version is not 1.04";
        }
        const std::uint32_t headerSize = u32(60);
        const int orders = u16(64);
        const int channels = u16(68);
        const int patterns = u16(70);
        const int instruments = u16(72);
        const bool sane = headerSize >= smallestXmHeaderSize && orders >= 1 &&
                          orders <= mostXmOrders && channels >= 1 && channels <= mostXmChannels &&
                          patterns <= mostXmPatterns && instruments <= mostXmInstruments;
        if (!sane) {
            return "its header is damaged";
        }
        if (!skipPatterns(xmFixedHeaderSize + headerSize, patterns)) {
            return "its patterns are cut short or damaged";
        }
        if (!skipInstruments(instruments)) {
            return "its instruments are cut short or damaged";
        }
        std::memcpy(record.idText, &bytes[0], sizeof record.idText);
        std::memcpy(record.moduleName, &bytes[17], sizeof record.moduleName);
        record.endOfText = bytes[37];
        record.channelCount = static_cast<std::uint16_t>(channels);
        return std::nullopt;
    }

private:
    bool has(std::uint64_t offset, std::uint64_t count) const {
        return offset + count <= bytes.size();
    }
    std::uint16_t u16(std::uint64_t offset) const { return littleEndian::read16(bytes, offset); }
    std::uint32_t u32(std::uint64_t offset) const { return littleEndian::read32(bytes, offset); }

    bool skipPatterns(std::uint64_t start, int patterns) {
        at = start;
        for (int pattern = 0; pattern < patterns; ++pattern) {
            if (!has(at, xmPatternHeaderSize)) {
                return false;
            }
            const std::uint32_t headerLength = u32(at);
            const int rows = u16(at + 5);
            const std::uint16_t dataSize = u16(at + 7);
            if (headerLength < xmPatternHeaderSize || rows < 1 || rows > mostXmRows) {
                return false;
            }
            at += std::uint64_t(headerLength) + dataSize;
        }
        return has(at, 0);
    }

    bool skipInstruments(int instruments) {
        for (int instrument = 0; instrument < instruments; ++instrument) {
            if (!has(at, xmShortInstrumentSize)) {
                return false;
            }
            const std::uint32_t instrumentSize = u32(at);
            const int samples = u16(at + 27);
            if (instrumentSize < xmShortInstrumentSize || samples > mostXmSamples) {
                return false;
            }
            if (samples == 0) {
                at += instrumentSize;
                continue;
            }
            if (!has(at, xmShortInstrumentSize + 4)) {
                return false;
            }
            const std::uint32_t sampleHeaderSize = u32(at + xmShortInstrumentSize);
            at += instrumentSize;
            if (sampleHeaderSize < 4 || !has(at, std::uint64_t(samples) * sampleHeaderSize)) {
                return false;
            }
            std::uint64_t sampleBytes = 0;
            for (int sample = 0; sample < samples; ++sample) {
                sampleBytes += u32(at + std::uint64_t(sample) * sampleHeaderSize);
            }
            at += std::uint64_t(samples) * sampleHeaderSize + sampleBytes;
            if (!has(at, 0)) {
                return false;
            }
        }
        return true;
    }

    std::string bytes;
    std::uint64_t at = 0;
};

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string withSystemReason(const char* what, int error) {
    return std::string(what) + " (" + std::strerror(error) + ")";
}

// A sound file that is there but cannot be used says why, once, when it is loaded.
void sayUnusable(const char* fileName, const std::string& reason) {
    std::printf("Sound is off for %s: %s\n", fileName, reason.c_str());
    std::fflush(stdout);
}

// A missing file is silence that needs no word; so is a path through a missing folder.
bool isMissing(const char* fileName) {
    struct stat status {};
    return stat(fileName, &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// Why a file that is there cannot be loaded before it is even read, or nothing.
std::optional<std::string> unloadableFile(const char* fileName) {
    struct stat status {};
    if (stat(fileName, &status) != 0) {
        return withSystemReason("it cannot be opened", errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return "it is a folder, not a file";
    }
    return std::nullopt;
}

// A whole file, read through the C library so that no read error can throw, or why it cannot
// be had: it cannot be opened or read, or it is larger than `largest`.
std::optional<std::string> readWholeFile(const char* fileName, std::size_t largest,
                                         std::string& bytes) {
    const std::unique_ptr<std::FILE, FileClose> file(std::fopen(fileName, "rb"));
    if (!file) {
        return withSystemReason("it cannot be opened", errno);
    }
    // One read of the size the file has now; the loop still takes whatever else it holds.
    struct stat status {};
    const bool sized = fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode);
    std::size_t chunk = sized ? std::size_t(status.st_size) + 1 : fileReadChunk;
    for (;;) {
        const std::size_t start = bytes.size();
        chunk = std::min(chunk, largest + 1 - start);
        bytes.resize(start + chunk);
        const std::size_t count = std::fread(bytes.data() + start, 1, chunk, file.get());
        bytes.resize(start + count);
        if (bytes.size() > largest) {
            return "it is larger than " + std::to_string(largest >> 20) + " MB";
        }
        if (count < chunk) {
            break;
        }
        chunk = fileReadChunk;
    }
    if (std::ferror(file.get())) {
        return withSystemReason("it cannot be read", errno);
    }
    return std::nullopt;
}

// Why the file is no module the mixer can play, or nothing when it loaded into `module`.
std::optional<std::string> loadModuleFile(const char* fileName, Module& module) {
    std::string bytes;
    if (auto problem = readWholeFile(fileName, largestModuleBytes, bytes)) {
        return problem;
    }
    if (auto problem = XmReader(std::move(bytes)).readInto(module.record)) {
        return problem;
    }
    module.music.reset(Mix_LoadMUS(fileName));
    if (!module.music) {
        return std::string("the module player refused it (") + Mix_GetError() + ")";
    }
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
    if (!lib.open || !fileName || isMissing(fileName)) {
        return failed;
    }
    auto module = std::make_unique<Module>();
    std::optional<std::string> problem = unloadableFile(fileName);
    if (!problem) {
        problem = loadModuleFile(fileName, *module);
    }
    if (problem) {
        sayUnusable(fileName, *problem);
        return failed;
    }
    storeWord(recordOut, reinterpret_cast<SoundWord>(&module->record));
    lib.modules.push_back(std::move(module));
    return succeeded;
}

SoundWord playModule(SoundWord recordAddress) {
    const Module* module = findModule(recordAddress);
    if (!module) {
        return failed;
    }
    return Mix_PlayMusic(module->music.get(), -1) == 0 ? succeeded : failed;
}

// The music under the effects: its volume in sixteenths of full.
SoundWord setMusicLevel(SoundWord level) {
    if (!library().open) {
        return failed;
    }
    const int clamped = static_cast<int>(std::min<SoundWord>(level, fullMusicLevel));
    Mix_VolumeMusic(clamped * MIX_MAX_VOLUME / fullMusicLevel);
    return succeeded;
}

SoundWord stopModule() {
    if (!library().open) {
        return failed;
    }
    Mix_HaltMusic();
    return succeeded;
}

SoundWord freeModule(SoundWord recordAddress) {
    auto& modules = library().modules;
    const Module* module = findModule(recordAddress);
    if (!module) {
        return failed;
    }
    std::erase_if(modules, [&](const auto& held) { return held.get() == module; });
    return succeeded;
}

// -- samples -----------------------------------------------------------------------------

Mix_Chunk* findSample(SoundWord handle) {
    const auto& samples = library().samples;
    return handle >= 1 && handle <= samples.size() ? samples[handle - 1].get() : nullptr;
}

// Checks the RIFF chunks of a WAV file before the mixer decodes it: the mixer resamples every
// sound to the output rate, so a small file that claims a very low rate would become gigabytes
// (or overflow the converter's sizes). The length counts the data as 4-bit samples, the
// smallest any WAV encoding uses, so that no encoding can decode to more.
class WavReader {
public:
    explicit WavReader(std::string_view fileBytes) : bytes(fileBytes) {}

    // Why the bytes are no WAV file the mixer may decode, or nothing when they may be one;
    // what the header leaves to the decoder (the encoding, a missing chunk) it judges itself.
    std::optional<std::string> check(int outputRate, int outputFrameBytes) const {
        if (bytes.size() < wavHeaderSize || bytes.compare(0, 4, "RIFF") != 0 ||
            bytes.compare(8, 4, "WAVE") != 0) {
            return "it is not a WAV file";
        }
        std::uint64_t channels = 0;
        std::uint64_t rate = 0;
        std::uint64_t dataBytes = 0;
        for (std::uint64_t at = wavHeaderSize; at + wavChunkHeaderSize <= bytes.size();) {
            const std::string_view id = bytes.substr(at, 4);
            const std::uint64_t size = littleEndian::read32(bytes, at + 4);
            const std::uint64_t body = at + wavChunkHeaderSize;
            if (id == "fmt " && size >= wavFormatSize && body + wavFormatSize <= bytes.size()) {
                channels = littleEndian::read16(bytes, body + 2);
                rate = littleEndian::read32(bytes, body + 4);
            } else if (id == "data") {
                dataBytes += std::min<std::uint64_t>(size, bytes.size() - body);
            }
            at = body + size + (size & 1);
        }
        if (channels == 0 || rate == 0) {
            return std::nullopt;
        }
        const std::uint64_t frames = dataBytes * 2 / channels;
        const std::uint64_t mixedBytes =
            frames * std::uint64_t(outputRate) / rate * std::uint64_t(outputFrameBytes);
        if (mixedBytes > largestMixedSampleBytes) {
            return "it would take more than " + std::to_string(largestMixedSampleBytes >> 20) +
                   " MB once mixed (" + std::to_string(rate) + " Hz)";
        }
        return std::nullopt;
    }

private:
    std::string_view bytes;
};

// The mixer decodes the sample from the file's bytes in memory, through a stream that we close
// ourselves: handed the file to open and close, it leaves the stream open on some refusals.
Mix_Chunk* decodeSample(const std::string& bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0);
    SDL_RWclose(stream);
    return chunk;
}

// Why the file is no sample the mixer can play, or nothing when it loaded into `chunk`.
std::optional<std::string> loadSampleFile(const char* fileName,
                                          std::unique_ptr<Mix_Chunk, ChunkFree>& chunk) {
    if (auto problem = unloadableFile(fileName)) {
        return problem;
    }
    std::string bytes;
    if (auto problem = readWholeFile(fileName, largestSampleBytes, bytes)) {
        return problem;
    }
    if (bytes.empty()) {
        return "it is empty";
    }
    int outputRate = 0;
    Uint16 outputFormat = 0;
    int outputChannels = 0;
    Mix_QuerySpec(&outputRate, &outputFormat, &outputChannels);
    const int outputFrameBytes = outputChannels * int(SDL_AUDIO_BITSIZE(outputFormat)) / 8;
    if (auto problem = WavReader(bytes).check(outputRate, outputFrameBytes)) {
        return problem;
    }
    chunk.reset(decodeSample(bytes));
    if (!chunk) {
        return std::string("it cannot be decoded (") + Mix_GetError() + ")";
    }
    if (chunk->alen == 0) {
        return "it holds no sound";
    }
    return std::nullopt;
}

SoundWord loadSample(SoundWord fileAddress, SoundWord handleOut, SoundWord) {
    if (handleOut == 0) {
        return failed;
    }
    storeWord(handleOut, 0);
    Library& lib = library();
    const auto* fileName = reinterpret_cast<const char*>(fileAddress);
    if (!lib.open || !fileName || isMissing(fileName)) {
        return failed;
    }
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    if (const auto problem = loadSampleFile(fileName, chunk)) {
        sayUnusable(fileName, *problem);
        return failed;
    }
    lib.samples.push_back(std::move(chunk));
    storeWord(handleOut, lib.samples.size());
    return succeeded;
}

SoundWord freeSample(SoundWord handle) {
    if (!findSample(handle)) {
        return failed;
    }
    library().samples[handle - 1].reset();
    return succeeded;
}

// -- voices ------------------------------------------------------------------------------

// The mixer channel of a voice handle, or -1.
int findChannel(SoundWord voice) {
    const auto& taken = library().channelTaken;
    return voice >= 1 && voice <= taken.size() && taken[voice - 1] ? int(voice - 1) : -1;
}

// The module plays on the mixer's own music stream, so the channels it counts stay free;
// each voice takes the lowest free channel.
SoundWord openVoices(SoundWord count) {
    Library& lib = library();
    if (!lib.open) {
        return failed;
    }
    const int channels = static_cast<int>(std::min<SoundWord>(count, mostVoices));
    Mix_AllocateChannels(channels);
    lib.channelTaken.assign(std::size_t(channels), false);
    return succeeded;
}

SoundWord closeVoices() {
    Library& lib = library();
    if (!lib.open) {
        return failed;
    }
    Mix_AllocateChannels(0);
    lib.channelTaken.clear();
    return succeeded;
}

SoundWord createVoice(SoundWord handleOut) {
    if (handleOut == 0) {
        return failed;
    }
    auto& taken = library().channelTaken;
    const auto freeChannel = std::find(taken.begin(), taken.end(), false);
    if (freeChannel == taken.end()) {
        storeWord(handleOut, 0);
        return failed;
    }
    *freeChannel = true;
    storeWord(handleOut, SoundWord(freeChannel - taken.begin()) + 1);
    return succeeded;
}

SoundWord stopVoice(SoundWord voice) {
    const int channel = findChannel(voice);
    if (channel < 0) {
        return failed;
    }
    Mix_HaltChannel(channel);
    return succeeded;
}

SoundWord destroyVoice(SoundWord voice) {
    const int channel = findChannel(voice);
    if (channel < 0) {
        return failed;
    }
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MIX_MAX_VOLUME);
    Mix_SetPanning(channel, rightmostPanning, rightmostPanning);
    library().channelTaken[std::size_t(channel)] = false;
    return succeeded;
}

// A voice told to play while it still sounds cuts the old sound off and starts the new one.
SoundWord playOnVoice(SoundWord voice, SoundWord sample) {
    const int channel = findChannel(voice);
    Mix_Chunk* chunk = findSample(sample);
    if (channel < 0 || !chunk) {
        return failed;
    }
    return Mix_PlayChannel(channel, chunk, 0) == channel ? succeeded : failed;
}

SoundWord setVoiceVolume(SoundWord voice, SoundWord volume) {
    const int channel = findChannel(voice);
    if (channel < 0) {
        return failed;
    }
    const int clamped = static_cast<int>(std::min<SoundWord>(volume, fullVoiceVolume));
    Mix_Volume(channel, clamped * MIX_MAX_VOLUME / fullVoiceVolume);
    return succeeded;
}

// Panning keeps the nearer side at full and fades the other: 128 leaves both sides whole.
SoundWord setVoicePanning(SoundWord voice, SoundWord panning) {
    const int channel = findChannel(voice);
    if (channel < 0) {
        return failed;
    }
    const int pan = static_cast<int>(std::min<SoundWord>(panning, rightmostPanning));
    const int full = rightmostPanning;
    const int left = pan <= centrePanning ? full : (full - pan) * full / (full - centrePanning);
    const int right = pan >= centrePanning ? full : pan * full / centrePanning;
    return Mix_SetPanning(channel, Uint8(left), Uint8(right)) != 0 ? succeeded : failed;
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
