// Writes the PNG fuzz target's seed files, one for each kind of file the decoder handles, made
// with libpng's writer through the test recipes:
//
//     build-fuzz/fuzz/make_png_seeds fuzz/corpus/png_texture
//
// The seed folder also holds a copy of data/ship.png, the one texture the game loads, and the
// files that claim more than they hold, which a long run found (see the end of seeds()).

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/SeedFiles.h"
#include "geometry/PngTexture.h"
#include "support/png/PngFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every pixel different, so that the compressed data is more than a few bytes.
PngRecipe varied(const int width, const int height, const int colourType, const int channels,
                 const int bitDepth) {
    // The fixed starting state makes each run produce the same pixels for a given shape. channels
    // must match colourType, since it is used only to size the rows.
    PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.colourType = colourType;
    recipe.bitDepth = bitDepth;
    // Rounds up to whole bytes, as PNG packs small pixels together: 9 one-bit pixels give (9 + 7)
    // / 8 = 2 bytes.
    const int bytesPerRow = (width * channels * bitDepth + 7) / 8;
    std::uint32_t state = 7;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < bytesPerRow; ++x) {
            state = state * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after very few
            // steps.
            row.push_back(static_cast<std::uint8_t>(state >> 24));
        }
        recipe.rows.push_back(row);
    }
    return recipe;
}

PngRecipe palette(const int bitDepth, const bool transparent) {
    PngRecipe recipe = varied(5, 3, PNG_COLOR_TYPE_PALETTE, 1, bitDepth);
    // A full palette, so an index of bitDepth bits cannot fall outside it: 4 bits give 16 entries,
    // 0 to 15.
    const int entries = 1 << bitDepth;
    for (int i = 0; i < entries; ++i) {
        // The casts wrap modulo 256: entry 7 has red 280, stored as 24.
        recipe.palette.push_back(png_color{static_cast<png_byte>(i * 40),
                                           static_cast<png_byte>(255 - i * 20),
                                           static_cast<png_byte>(i * 7)});
    }
    // Keep every index inside the palette.
    for (auto& row : recipe.rows) {
        for (auto& byte : row) {
            byte = bitDepth == 8 ? static_cast<std::uint8_t>(byte % entries) : byte;
        }
    }
    if (transparent) {
        // PNG lets this list be shorter than the palette and takes the remaining entries as
        // opaque.
        recipe.transparency = {0, 128};
    }
    return recipe;
}

std::vector<std::pair<std::string, PngRecipe>> seeds() {
    std::vector<std::pair<std::string, PngRecipe>> all{
        {"rgb.png", varied(4, 4, PNG_COLOR_TYPE_RGB, 3, 8)},
        {"rgba.png", varied(3, 2, PNG_COLOR_TYPE_RGBA, 4, 8)},
        {"grey.png", varied(3, 3, PNG_COLOR_TYPE_GRAY, 1, 8)},
        {"grey-1bit.png", varied(9, 2, PNG_COLOR_TYPE_GRAY, 1, 1)},
        {"grey-2bit.png", varied(5, 2, PNG_COLOR_TYPE_GRAY, 1, 2)},
        {"grey-4bit.png", varied(3, 2, PNG_COLOR_TYPE_GRAY, 1, 4)},
        {"grey-16bit.png", varied(2, 2, PNG_COLOR_TYPE_GRAY, 1, 16)},
        {"grey-alpha.png", varied(2, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 2, 8)},
        {"rgb-16bit.png", varied(2, 2, PNG_COLOR_TYPE_RGB, 3, 16)},
        {"rgba-16bit.png", varied(2, 2, PNG_COLOR_TYPE_RGBA, 4, 16)},
        {"palette.png", palette(8, false)},
        {"palette-4bit.png", palette(4, false)},
        {"palette-transparent.png", palette(2, true)},
        {"odd-size.png", varied(3, 5, PNG_COLOR_TYPE_RGB, 3, 8)},
        {"wide.png", varied(64, 16, PNG_COLOR_TYPE_RGB, 3, 8)},
    };
    PngRecipe interlaced = varied(5, 7, PNG_COLOR_TYPE_RGB, 3, 8);
    interlaced.interlaced = true;
    all.emplace_back("interlaced.png", interlaced);
    PngRecipe withGamma = varied(2, 2, PNG_COLOR_TYPE_RGB, 3, 8);
    withGamma.fileGamma = 1.0 / 1.8;
    all.emplace_back("gamma.png", withGamma);
    // Scaled up on both sides with alpha, and as wide as a texture may be.
    all.emplace_back("scaled-rgba.png", varied(37, 21, PNG_COLOR_TYPE_RGBA, 4, 8));
    all.emplace_back("widest.png", varied(largestPngSide, 2, PNG_COLOR_TYPE_RGB, 3, 8));
    return all;
}

// Headers that claim far more than the data after them: 413 bytes that claim an 8192 by 8192
// RGBA image over ten of its rows, which took 256 MB before a row was read until the loader
// checked the claim against the file's length, and the same over the largest side it takes.
Seeds claims() {
    const std::vector<std::uint8_t> grey{128, 128, 128, 255};
    return {{"claims-gigapixels.png", encodeUniformPng(8192, 8192, PNG_COLOR_TYPE_RGBA, grey, 10)},
            {"claims-largest.png",
             encodeUniformPng(largestPngSide, largestPngSide, PNG_COLOR_TYPE_RGBA, grey, 10)}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    Seeds files;
    for (const auto& [name, recipe] : seeds()) {
        std::string bytes = encodePng(recipe);
        if (bytes.empty()) {
            std::fprintf(stderr, "libpng refused the seed %s\n", name.c_str());
            return 1;
        }
        files.emplace_back(name, std::move(bytes));
    }
    for (auto& claim : claims()) {
        files.push_back(std::move(claim));
    }
    return writeSeeds(argv[1], files) ? 0 : 1;
}
