// Feeds arbitrary bytes to the sound library as the game's music file: read through the data
// file opener, loaded by libxmp, checked for a cut file or one that can only play silence, and
// played. A bad file must give the silent record, never crash, overrun or hang; an accepted one
// must carry the header's channel count and first 38 bytes, mix, stop and be freed once.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/SoundFuzzing.h"
#include "sound/lib/LittleEndian.h"

namespace {

constexpr std::size_t channelCountOffset = 68;
constexpr std::uint16_t mostChannels = 64;
constexpr int mixedBuffers = 8;  // the first fifth of a second of the tune

std::string modulePath;

void checkAccepted(const std::string_view bytes, const void* record) {
    using soundfuzz::call;
    const std::uint16_t fileChannels = littleEndian::read16(bytes, channelCountOffset);
    std::uint16_t recordChannels = 0;
    std::memcpy(&recordChannels, static_cast<const unsigned char*>(record) + 38,
                sizeof recordChannels);
    const SoundWord handle = reinterpret_cast<SoundWord>(record);
    if (recordChannels != fileChannels || recordChannels < 1 || recordChannels > mostChannels ||
        std::memcmp(record, bytes.data(), 38) != 0 ||
        call(SoundOrdinal::playModule, handle) != soundfuzz::succeeded ||
        call(SoundOrdinal::setMusicLevel, 8) != soundfuzz::succeeded) {
        std::abort();
    }
    soundfuzz::mix(mixedBuffers);
    if (call(SoundOrdinal::stopModule) != soundfuzz::succeeded ||
        call(SoundOrdinal::freeModule, handle) != soundfuzz::succeeded ||
        call(SoundOrdinal::playModule, handle) != soundfuzz::failed) {
        std::abort();
    }
}

void checkRefused(const void* record) {
    using soundfuzz::call;
    std::uint16_t recordChannels = 0xFFFF;
    std::memcpy(&recordChannels, static_cast<const unsigned char*>(record) + 38,
                sizeof recordChannels);
    const SoundWord handle = reinterpret_cast<SoundWord>(record);
    if (recordChannels != 0 || call(SoundOrdinal::playModule, handle) != soundfuzz::failed ||
        call(SoundOrdinal::freeModule, handle) != soundfuzz::failed) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    modulePath = soundfuzz::openLibrary("intro.xm");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size) {
    writeScratchFile(modulePath, data, size);
    const void* record = nullptr;
    const SoundWord status =
        soundfuzz::call(SoundOrdinal::loadModule, reinterpret_cast<SoundWord>(modulePath.c_str()),
                        soundfuzz::address(record), 0);
    if (record == nullptr) {
        std::abort();
    }
    if (status == soundfuzz::succeeded) {
        checkAccepted(std::string_view(reinterpret_cast<const char*>(data), size), record);
    } else {
        checkRefused(record);
    }
    return 0;
}
