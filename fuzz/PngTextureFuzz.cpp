// Feeds arbitrary bytes to the texture loader's PNG decoding, read from a file as the game reads
// data/ship.png and from memory, with the display gammas that VIEWING_GAMMA can name. A bad file
// must be refused, never crash or overrun; whatever is accepted must be an image that the upload
// can take as it is, and both ways of reading must agree on it to the byte.
//
// The upload itself needs a GL context; it only ever sees images that come out of here.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "fuzz/ScratchFiles.h"
#include "geometry/PngTexture.h"

namespace {

// No correction (VIEWING_GAMMA unset), a linear display and the usual one, chosen by the input's
// length so that every kind of file meets each of them.
constexpr double displayGammas[] = {0.0, 1.0, 2.2};

std::string pngPath;

// Sides within the limit, RGB or RGBA, every pixel present, and a power-of-two size for the
// upload that stays within the limit too.
void checkUploadable(const PngImage& image) {
    const bool sidesFit = image.width >= 1 && image.width <= largestPngSide && image.height >= 1 &&
                          image.height <= largestPngSide;
    const bool channelsFit = image.channels == 3 || image.channels == 4;
    if (!sidesFit || !channelsFit) {
        std::abort();
    }
    const std::size_t expected = static_cast<std::size_t>(image.width) *
                                 static_cast<std::size_t>(image.height) *
                                 static_cast<std::size_t>(image.channels);
    if (image.pixels.size() != expected) {
        std::abort();
    }
    for (const int side : {image.width, image.height}) {
        const int scaled = nextPowerOfTwo(side);
        if (scaled < side || scaled >= 2 * side || scaled > largestPngSide) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string folder = makeScratchFolder();
    pngPath = folder + "/ship.png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size) {
    const double displayGamma = displayGammas[size % std::size(displayGammas)];
    writeScratchFile(pngPath, data, size);
    const std::optional<PngImage> fromFile = decodePng(pngPath.c_str(), displayGamma);
    const std::optional<PngImage> fromMemory = decodePng(data, size, displayGamma);
    if (fromFile.has_value() != fromMemory.has_value()) {
        std::abort();
    }
    if (fromFile) {
        checkUploadable(*fromFile);
        const bool same =
            fromFile->width == fromMemory->width && fromFile->height == fromMemory->height &&
            fromFile->channels == fromMemory->channels && fromFile->pixels == fromMemory->pixels;
        if (!same) {
            std::abort();
        }
    }
    return 0;
}
