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

// The longest side of a texture: a power of two, so that no image within it is scaled beyond it.
// At its worst a texture is an RGBA image one pixel short of this side, scaled up to it: while it
// is scaled the game holds the file (up to 4 bytes a pixel, stored without compression), the
// decoded image (4), gluScaleImage's copies of it and of its result at two bytes a sample (8 and
// 8) and the result (4), 28 bytes a pixel of the texture; afterwards the image kept for the next
// wave and Mesa's copy hold 8. That is 112 MiB at 2048. At 4096 it would be 448 MiB, more than
// the 411 MiB that the game's 512 leave beside the 101 it takes with its own files.
constexpr int largestPngSide = 2048;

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
