#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Our PNG texture loader on libpng. Decoding is separate from the upload so that it can be used
// and tested without a GL context.

// An 8-bit RGB or RGBA image, rows from the bottom of the picture to its top (OpenGL's order, so
// the picture stands upright where t grows upwards), each row tightly packed.
struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;  // 3, or 4 when the file carries transparency
    std::vector<std::uint8_t> pixels;
};

constexpr int largestPngSide = 8192;

// Palette and grey images come out as RGB, 16-bit samples are cut to 8 bits, interlaced images
// are assembled; a positive displayGamma corrects the image for a display of that gamma.
// Returns nothing for a missing, truncated or corrupt file, a side of 0 or above largestPngSide,
// or a file too short to hold the image its header claims (checked before the image is made).
std::optional<PngImage> decodePng(const char* path, double displayGamma);
std::optional<PngImage> decodePng(const std::uint8_t* data, std::size_t size, double displayGamma);

// The display gamma named by the value of VIEWING_GAMMA: a positive number, or nothing.
std::optional<double> parseViewingGamma(const char* value);

// The smallest power of two not below `side` (side >= 1).
int nextPowerOfTwo(int side);

// Decodes the file, honouring VIEWING_GAMMA, scales sides that are not powers of two up to the
// next power of two, and loads the image as level 0 of the bound 2D texture. False on failure,
// with the texture left as it was. The decoded image of the last file is kept: loading the same,
// unchanged file again uploads it without decoding it again.
bool loadPngIntoBoundTexture(const char* path);
