#pragma once

// What the two sound fuzz targets share: the library reached through its ordinal table, as the
// game reaches it, with its output open on SDL's dummy driver, a file to hand it each input (in
// the scratch folder of ScratchFiles.h), and the mix, made here as the device's callback makes it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "fuzz/ScratchFiles.h"
#include "sound/lib/SoundLibrary.h"

namespace soundfuzz {

constexpr SoundWord succeeded = 0;
constexpr SoundWord failed = 1;

inline SoundWord call(SoundOrdinal ordinal, SoundWord first = 0, SoundWord second = 0,
                      SoundWord third = 0) {
    return soundLibraryTable().at(ordinal)(first, second, third);
}

template <typename T>
SoundWord address(T& variable) {
    return reinterpret_cast<SoundWord>(&variable);
}

// Opens the library on the dummy driver and returns the path each input is written to. The
// line a refused file prints would bury the fuzzer's own report, so standard output goes.
inline std::string openLibrary(const char* fileName) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    call(SoundOrdinal::initialise);
    if (call(SoundOrdinal::openOutput, reinterpret_cast<SoundWord>(defaultDeviceRecord.data())) !=
        succeeded) {
        std::abort();
    }
    return makeScratchFolder() + "/" + fileName;
}

// Mixes that many buffers of the device's size (1024 frames of 16-bit stereo) of what plays now.
inline void mix(const int buffers) {
    static unsigned char buffer[1024 * 4];
    for (int i = 0; i < buffers; ++i) {
        if (!soundLibraryMix(buffer, int(sizeof buffer))) {
            std::abort();
        }
    }
}

}  // namespace soundfuzz
