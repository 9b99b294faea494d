/*
 * Builds small PNG files from recipes and checks what the loader makes of them, first as decoded
 * pixels, then as OpenGL textures. The decoding tests need no window: they turn a recipe into
 * bytes, decode it from a file and from memory, and compare pixels or expect a refusal. The
 * texture tests run in a real GL context, where a PNG is written to a scratch folder, loaded, and
 * read back from the texture that is then bound. They share the process-wide VIEWING_GAMMA
 * variable, which the fixture clears before and after each test. Cases that must end the process,
 * or measure its memory, run in a child process.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <ostream>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Mesh.h"
#include "geometry/PngTexture.h"
#include "support/png/PngFiles.h"
#include "tests/geometry/PeakMemory.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ParamNames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/allocations/AllocationCount.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each pixel different from its neighbours, so that any misplaced row or column shows.
PngRecipe distinctRgb(const int width, const int height) {
    // Blue, x + 5y + 1, has no repeats up to a width of 5, which covers the sizes used here. Red
    // and green may wrap at 256: in the 5 by 7 image, row 5 has green 300 - 256 = 44, which still
    // differs from the other rows.
    PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            row.insert(row.end(),
                       {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                        static_cast<std::uint8_t>(x + y * 5 + 1)});
        }
        recipe.rows.push_back(row);
    }
    return recipe;
}

// Joins the recipe's raw rows without padding. The result equals the decoded pixels only where the
// rows already hold eight-bit RGB or RGBA, so the palette, grey and sixteen-bit cases spell out
// their expected bytes instead.
Bytes flatten(const PngRecipe& recipe) {
    Bytes pixels;
    for (const Bytes& row : recipe.rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
}

// The decoded image's rows put back in the file's order, top row first.
Bytes topRowFirst(const PngImage& image) {
    // Rows are taken as tightly packed: a 3 by 5 RGB image has 9 bytes a row, with no alignment
    // padding.
    const auto rowBytes = static_cast<std::size_t>(image.width * image.channels);
    Bytes pixels;
    // The decoder stores the bottom row first, so counting y down from the last row restores the
    // file's order.
    for (int y = image.height - 1; y >= 0; --y) {
        const auto start = image.pixels.begin() +
                           static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        pixels.insert(pixels.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return pixels;
}

// The default gamma of 0.0 asks for no correction, so samples come back as stored. The bytes stay
// owned by the caller's string.
std::optional<PngImage> decodeBytes(const std::string& png, const double gamma = 0.0) {
    return decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), gamma);
}

// One pixel format and what it must decode to. The recipe is a function, so it is built when the
// test runs and not when the suite is registered.
struct FormatCase {
    const char* name;
    std::function<PngRecipe()> recipe;
    int channels;
    Bytes topFirst;  // the expected pixels, top row first
};

// GoogleTest finds this by the argument's type and prints the case by name instead of dumping the
// object's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class PngDecoding : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PngDecoding, GivesEightBitRgbOrRgbaBottomRowFirst) {
    const FormatCase& c = GetParam();
    const PngRecipe recipe = c.recipe();
    const std::string png = encodePng(recipe);
    // Stops here if encoding gave nothing, so that a later failure points to the decoder and not
    // to the recipe.
    ASSERT_FALSE(png.empty());
    testsupport::ScratchFolder scratch;
    const std::string path = scratch.write("image.png", png);

    // The list holds both results before the first pass of the loop, one decoded from the file and
    // one from memory; both routes must agree with the same expectations.
    for (const std::optional<PngImage>& image : {decodePng(path.c_str(), 0.0), decodeBytes(png)}) {
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, recipe.width);
        EXPECT_EQ(image->height, recipe.height);
        EXPECT_EQ(image->channels, c.channels);
        EXPECT_EQ(topRowFirst(*image), c.topFirst);
    }
}

// Recipes that leave out the width, height, depth or colour type rely on the defaults of
// PngRecipe. The expected bytes of those cases fit a single eight-bit RGB pixel as that default,
// so changing the defaults would break them.
INSTANTIATE_TEST_SUITE_P(
    PngTexture, PngDecoding,
    ::testing::Values(FormatCase{"Rgb", [] { return distinctRgb(2, 2); }, 3,
                                 flatten(distinctRgb(2, 2))},
                      FormatCase{"RgbaKeepsAlpha",
                                 [] {
                                     PngRecipe s;
                                     s.width = 2;
                                     s.colourType = PNG_COLOR_TYPE_RGBA;
                                     s.rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
                                     return s;
                                 },
                                 4,
                                 {1, 2, 3, 4, 5, 6, 7, 8}},
                      FormatCase{"PaletteExpandsToRgb",
                                 [] {
                                     PngRecipe s;
                                     s.width = 3;
                                     s.colourType = PNG_COLOR_TYPE_PALETTE;
                                     s.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
                                     // Samples are palette indices: 2, 0, 1 pick the third, first
                                     // and second colours, so an untranslated or misordered index
                                     // shows.
                                     s.rows = {{2, 0, 1}};
                                     return s;
                                 },
                                 3,
                                 {70, 80, 90, 10, 20, 30, 40, 50, 60}},
                      FormatCase{"PackedPalette",
                                 [] {
                                     PngRecipe s;
                                     s.width = 3;
                                     s.colourType = PNG_COLOR_TYPE_PALETTE;
                                     s.bitDepth = 4;
                                     s.palette = {{10, 20, 30}, {40, 50, 60}};
                                     // Two indices share a byte, high half first. The first 0x10
                                     // gives 1 then 0, the second gives 1, and its low half is
                                     // padding because the image is three pixels wide.
                                     s.rows = {{0x10, 0x10}};
                                     return s;
                                 },
                                 3,
                                 {40, 50, 60, 10, 20, 30, 40, 50, 60}},
                      FormatCase{"PaletteTransparencyBecomesAlpha",
                                 [] {
                                     PngRecipe s;
                                     s.width = 2;
                                     s.colourType = PNG_COLOR_TYPE_PALETTE;
                                     s.palette = {{10, 20, 30}, {40, 50, 60}};
                                     // The table is shorter than the palette. Entry 0 gets alpha
                                     // 128, and entry 1, which has none given, must come out
                                     // opaque at 255.
                                     s.transparency = {128};
                                     s.rows = {{0, 1}};
                                     return s;
                                 },
                                 4,
                                 {10, 20, 30, 128, 40, 50, 60, 255}},
                      FormatCase{"GreyExpandsToRgb",
                                 [] {
                                     PngRecipe s;
                                     s.width = 2;
                                     s.colourType = PNG_COLOR_TYPE_GRAY;
                                     s.rows = {{0, 200}};
                                     return s;
                                 },
                                 3,
                                 {0, 0, 0, 200, 200, 200}},
                      FormatCase{"OneBitGrey",
                                 [] {
                                     PngRecipe s;
                                     s.width = 3;
                                     s.colourType = PNG_COLOR_TYPE_GRAY;
                                     s.bitDepth = 1;
                                     // 0xA0 is 1010 0000 in binary, so the three pixels are 1, 0,
                                     // 1 and become 255, 0, 255. The other five bits are padding
                                     // and must not turn into pixels.
                                     s.rows = {{0xA0}};
                                     return s;
                                 },
                                 3,
                                 {255, 255, 255, 0, 0, 0, 255, 255, 255}},
                      FormatCase{"GreyWithAlpha",
                                 [] {
                                     PngRecipe s;
                                     s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
                                     s.rows = {{77, 99}};
                                     return s;
                                 },
                                 4,
                                 {77, 77, 77, 99}},
                      FormatCase{"SixteenBitKeepsTheHighByte",
                                 [] {
                                     PngRecipe s;
                                     s.bitDepth = 16;
                                     // Samples are big-endian pairs: 0x12AB, 0xFF01 and 0x00FF.
                                     // Keeping the high byte gives 0x12, 0xFF, 0x00, whereas
                                     // scaling with rounding would give 0x13, 0xFE, 0x01, so the
                                     // case tells the two methods apart.
                                     s.rows = {{0x12, 0xAB, 0xFF, 0x01, 0x00, 0xFF}};
                                     return s;
                                 },
                                 3,
                                 {0x12, 0xFF, 0x00}},
                      FormatCase{"SixteenBitRgba",
                                 [] {
                                     PngRecipe s;
                                     s.bitDepth = 16;
                                     s.colourType = PNG_COLOR_TYPE_RGBA;
                                     // Alpha is the fourth pair, 0xFFFF, and must be cut to eight
                                     // bits like the colours.
                                     s.rows = {{0xAB, 0xCD, 0, 0, 0x80, 0x7F, 0xFF, 0xFF}};
                                     return s;
                                 },
                                 4,
                                 {0xAB, 0x00, 0x80, 0xFF}},
                      FormatCase{"Interlaced",
                                 [] {
                                     // PNG interlacing spreads the pixels over seven passes. Pass
                                     // 2 starts at column 4 and pass 3 at row 4, so 5 by 7 is
                                     // large enough for every pass to hold a pixel, and small
                                     // enough for the passes to be of uneven size.
                                     PngRecipe s = distinctRgb(5, 7);
                                     s.interlaced = true;
                                     return s;
                                 },
                                 3, flatten(distinctRgb(5, 7))},
                      FormatCase{"NonPowerOfTwoKeepsItsSize", [] { return distinctRgb(3, 5); }, 3,
                                 flatten(distinctRgb(3, 5))}),
    ByCaseName{});

// One refused file. The bytes are made on demand inside the test, so the large ones exist only
// while their own case runs.
struct BadFileCase {
    const char* name;
    std::function<std::string()> bytes;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

// The sound file that many bad cases start from, so that the one change each makes is what gets it
// refused.
std::string validPng() {
    return encodePng(distinctRgb(4, 4));
}

// A larger image of varied pixels, so that its compressed data spans many bytes.
std::string noisyPng() {
    // The generator starts from a fixed state, so the same file is made on each run. Its 64 * 64 *
    // 3 = 12288 sample bytes hardly compress, which leaves cuts at a half or a third well inside
    // the image data.
    PngRecipe recipe;
    recipe.width = 64;
    recipe.height = 64;
    std::uint32_t state = 1;
    for (int y = 0; y < recipe.height; ++y) {
        Bytes row;
        for (int x = 0; x < recipe.width * 3; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition. The top byte is taken because
            // the low bits of such a generator repeat after very few steps.
            state = state * 1103515245u + 12345u;
            row.push_back(static_cast<std::uint8_t>(state >> 24));
        }
        recipe.rows.push_back(row);
    }
    return encodePng(recipe);
}

// Overwrites one byte of the header's data, counted by offset from the start of that data: 8 is
// the bit depth and 9 the colour type.
std::string changedIhdrByte(const std::size_t offset, const char value) {
    std::string png = validPng();
    const std::size_t ihdr = findChunk(png, "IHDR");
    // A chunk opens with a four-byte length and a four-byte type, so its data begins 8 bytes after
    // the position that findChunk gives.
    png[ihdr + 8 + offset] = value;
    // The checksum is made to match again, so that the file is refused for the value itself and
    // not for a damaged chunk.
    fixChunkCrc(png, ihdr);
    return png;
}

// The most a refused file may take at once: libpng's buffers and a few rows, never the image
// that a header claims nor the whole of a file that is no PNG.
constexpr std::size_t refusalMemory = std::size_t{1} << 20;

// A header that claims the largest image the loader takes, over ten rows of it.
std::string claimsTheLargestImage(const int colourType, const std::vector<std::uint8_t>& pixel) {
    return encodeUniformPng(largestPngSide, largestPngSide, colourType, pixel, 10);
}

class PngRefusal : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(PngRefusal, ReportsFailureWithoutCrashingOrTakingWhatTheFileClaims) {
    // The bytes and the file are made before counting starts, so that the 16 MiB case's own buffer
    // is not charged to the decoder.
    const std::string bytes = GetParam().bytes();
    testsupport::ScratchFolder scratch;
    const std::string path = scratch.write("bad.png", bytes);
    // Both results are declared outside the counted call, so that they can be examined after it.
    std::optional<PngImage> fromFile;
    std::optional<PngImage> fromMemory;
    const testsupport::Allocations decoding = testsupport::allocationsOf([&] {
        fromFile = decodePng(path.c_str(), 0.0);
        // The decode from memory asks for gamma 2.2 where the one from the file asks for none, so
        // refusal is tried with and without correction.
        fromMemory = decodeBytes(bytes, 2.2);
    });
    EXPECT_FALSE(fromFile.has_value());
    EXPECT_FALSE(fromMemory.has_value());
    // The refusals above are checked in any case; only the memory limit is skipped where
    // allocations cannot be counted.
    if (testsupport::allocationCountingWorks()) {
        EXPECT_LE(decoding.largest, refusalMemory) << "took memory that the file only claims";
    }
}

// Cases are damaged in one place at a time, from the signature through the header to the image
// data and the end. Where a chunk is edited to test something other than its checksum, the
// checksum is put right, or an early checksum failure would hide the check that the case is for.
INSTANTIATE_TEST_SUITE_P(
    PngTexture, PngRefusal,
    ::testing::Values(
        BadFileCase{"Empty", [] { return std::string(); }},
        BadFileCase{"Text", [] { return std::string("1 2 3\n4 5 6\n7 8 9\n"); }},
        BadFileCase{"WrongSignature",
                    [] {
                        std::string png = validPng();
                        // Byte 1 of the signature is the letter P; the rest of the file stays
                        // valid.
                        png[1] = 'Q';
                        return png;
                    }},
        BadFileCase{"TruncatedInTheHeader", [] { return validPng().substr(0, 20); }},
        BadFileCase{"TruncatedInTheImage",
                    [] {
                        const std::string png = noisyPng();
                        return png.substr(0, png.size() / 2);
                    }},
        BadFileCase{"MissingTheEnd",
                    [] {
                        const std::string png = validPng();
                        // The closing IEND chunk has no data, so it is 12 bytes long: length, type
                        // and checksum, four each. The image itself is complete, and the file must
                        // still be refused.
                        return png.substr(0, png.size() - 12);
                    }},
        BadFileCase{"ImageDataCrcWrong",
                    [] {
                        std::string png = noisyPng();
                        // Changes byte 12 of the chunk's data, 20 less the 8 bytes of length and
                        // type, and leaves the stored checksum as it was so that the two disagree.
                        png[findChunk(png, "IDAT") + 20] ^= 0x55;
                        return png;
                    }},
        BadFileCase{"ImageDataNotCompressed",
                    [] {
                        std::string png = noisyPng();
                        const std::size_t idat = findChunk(png, "IDAT");
                        // The first data byte opens the zlib stream, and its low four bits name
                        // the compression method. Zero there is not deflate, so decompression
                        // fails at once although the chunk's checksum is right.
                        png[idat + 8] = 0x00;
                        fixChunkCrc(png, idat);
                        return png;
                    }},
        BadFileCase{"ImageDataChecksumWrong",
                    [] {
                        std::string png = validPng();
                        const std::size_t idat = findChunk(png, "IDAT");
                        // The chunk's length field gives the size of its data, so with length L
                        // the last data byte is at idat + 8 + L - 1. That is where the zlib stream
                        // ends with its own checksum of the unpacked bytes.
                        const std::size_t last = idat + 8 + readBigEndian(png, idat) - 1;
                        png[last] ^= 0x01;
                        // With the chunk's checksum right again, only the check inside the zlib
                        // stream can notice the change.
                        fixChunkCrc(png, idat);
                        return png;
                    }},
        BadFileCase{"ZeroWidth", [] { return withSize(validPng(), 0, 4); }},
        BadFileCase{"ZeroHeight", [] { return withSize(validPng(), 4, 0); }},
        BadFileCase{"WiderThanTheLimit",
                    [] { return withSize(validPng(), largestPngSide + 1, 4); }},
        BadFileCase{"TallerThanTheLimit",
                    [] { return withSize(validPng(), 4, largestPngSide + 1); }},
        BadFileCase{"Enormous", [] { return withSize(validPng(), 2000000000u, 2000000000u); }},
        BadFileCase{"UnknownColourType", [] { return changedIhdrByte(9, 5); }},
        BadFileCase{"UnknownBitDepth", [] { return changedIhdrByte(8, 3); }},
        // 413 bytes that claim a quarter of a gigabyte
        BadFileCase{"ClaimsAGigapixelImageInFourHundredBytes",
                    [] {
                        return encodeUniformPng(8192, 8192, PNG_COLOR_TYPE_RGBA, {9, 9, 9, 9}, 10);
                    }},
        BadFileCase{"ClaimsTheLargestRgbaImageHoldsTenRows",
                    [] {
                        return claimsTheLargestImage(PNG_COLOR_TYPE_RGBA, {9, 9, 9, 9});
                    }},
        BadFileCase{"ClaimsTheLargestRgbImageHoldsTenRows",
                    [] {
                        return claimsTheLargestImage(PNG_COLOR_TYPE_RGB, {9, 9, 9});
                    }},
        BadFileCase{"ClaimsTheLargestOneBitImageHoldsTenRows",
                    [] {
                        PngRecipe recipe;
                        recipe.width = largestPngSide;
                        recipe.height = 10;
                        recipe.colourType = PNG_COLOR_TYPE_GRAY;
                        recipe.bitDepth = 1;
                        // At one bit a pixel a byte holds eight pixels, so a row takes an eighth
                        // of the side in bytes.
                        recipe.rows.assign(10, std::vector<std::uint8_t>(largestPngSide / 8, 0x5A));
                        // The file is encoded as an honest ten-row image, and only then is its
                        // header changed to claim a square one.
                        return withSize(encodePng(recipe), largestPngSide, largestPngSide);
                    }},
        // as long as the longest PNG the loader takes, and no PNG at all
        BadFileCase{"SixteenMegabytesOfNoise",
                    [] {
                        // 16 << 20 is 16777216 bytes, sixteen times the allowance, so a decoder
                        // that copied the whole input before looking at its signature would exceed
                        // the limit.
                        std::string bytes(std::size_t{16} << 20, '\0');
                        std::uint32_t state = 12345;
                        for (char& byte : bytes) {
                            state = state * 1103515245u + 12345u;
                            byte = static_cast<char>(state >> 24);
                        }
                        return bytes;
                    }}),
    ByCaseName{});

TEST(PngTexture, MissingFileIsRefused) {
    EXPECT_FALSE(decodePng("no/such/folder/image.png", 0.0).has_value());
}

// The other half of the limit: exactly largestPngSide must load, while the refusal cases go one
// beyond it. The image is one row high to keep it small.
TEST(PngTexture, LargestSideIsAccepted) {
    const std::optional<PngImage> image =
        decodeBytes(encodePng(uniformRgb(largestPngSide, 1, 1, 2, 3)));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, largestPngSide);
    // The last byte is the blue of the last pixel, so the row was filled to its very end.
    EXPECT_EQ(image->pixels.back(), 3);
}

// A text and the gamma it should give. No value means that the text names no gamma, and a null
// text stands for an unset variable.
struct GammaText {
    const char* text;
    std::optional<double> gamma;
};

// Streaming a null char pointer is undefined, so the unset case needs words of its own.
void PrintTo(const GammaText& c, std::ostream* os) {
    *os << (c.text != nullptr ? c.text : "unset");
}

class ViewingGammaText : public ::testing::TestWithParam<GammaText> {};

TEST_P(ViewingGammaText, OnlyAPositiveNumberNamesADisplayGamma) {
    // Exact comparison works because the decimal text and the literal in the table both become the
    // nearest double.
    EXPECT_EQ(parseViewingGamma(GetParam().text), GetParam().gamma);
}

// The cases are numbered, as texts such as "2.2" or an empty one cannot serve as test names.
// Refused are trailing characters, zero, negatives, not-a-number and infinity, including 1e999,
// which is too large for a double.
INSTANTIATE_TEST_SUITE_P(
    PngTexture, ViewingGammaText,
    ::testing::Values(GammaText{"2.2", 2.2}, GammaText{"1", 1.0}, GammaText{"0.5", 0.5},
                      GammaText{"1e0", 1.0}, GammaText{nullptr, std::nullopt},
                      GammaText{"", std::nullopt}, GammaText{"0", std::nullopt},
                      GammaText{"-2.2", std::nullopt}, GammaText{"bright", std::nullopt},
                      GammaText{"2.2x", std::nullopt}, GammaText{"nan", std::nullopt},
                      GammaText{"inf", std::nullopt}, GammaText{"1e999", std::nullopt}));

// A single pixel of middle grey. Black and white would not do, since gamma correction leaves 0 and
// 255 as they are. Without fileGamma the file states no gamma of its own.
PngRecipe midGrey(const std::optional<double> fileGamma) {
    PngRecipe s;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.rows = {{128}};
    s.fileGamma = fileGamma;
    return s;
}

struct GammaCase {
    const char* name;
    std::optional<double> fileGamma;
    double displayGamma;
    int expected;  // 255 * (128/255)^(fileGamma * displayGamma), or 128 uncorrected
};

void PrintTo(const GammaCase& c, std::ostream* os) {
    *os << c.name;
}

class GammaCorrection : public ::testing::TestWithParam<GammaCase> {};

TEST_P(GammaCorrection, CorrectsForTheDisplay) {
    const GammaCase& c = GetParam();
    const std::optional<PngImage> image =
        decodeBytes(encodePng(midGrey(c.fileGamma)), c.displayGamma);
    ASSERT_TRUE(image.has_value());
    // One step either way is allowed for rounding in the correction.
    EXPECT_NEAR(image->pixels[0], c.expected, 1);
}

// The expected values fit an exponent of 1 / (fileGamma * displayGamma), with 1/2.2 taken for a
// file that states none. Display 1.0 then gives exponent 2.2, and 255 * (128/255)^2.2 is about 56.
// A linear file at 2.2 gives exponent 0.4545 and about 186. A display gamma of 0 turns correction
// off, even when the file states its own.
INSTANTIATE_TEST_SUITE_P(PngTexture, GammaCorrection,
                         ::testing::Values(GammaCase{"Uncorrected", std::nullopt, 0.0, 128},
                                           GammaCase{"UsualDisplay", std::nullopt, 2.2, 128},
                                           GammaCase{"LinearDisplay", std::nullopt, 1.0, 56},
                                           GammaCase{"LinearFileUsualDisplay", 1.0, 2.2, 186},
                                           GammaCase{"LinearFileUncorrected", 1.0, 0.0, 128}),
                         ByCaseName{});

TEST(PngTexture, NextPowerOfTwo) {
    // A side that is already a power of two, 1 included, must stay as it is; one above it goes to
    // the next, as 257 does to 512.
    const std::vector<std::pair<int, int>> sides{{1, 1},     {2, 2},     {3, 4},     {5, 8},
                                                 {255, 256}, {256, 256}, {257, 512}, {8191, 8192}};
    for (const auto& [side, power] : sides) {
        EXPECT_EQ(nextPowerOfTwo(side), power) << side;
    }
}

// Uploading through the mesh into a real context.
class TextureLoading : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        // A value inherited from the shell that runs the tests would change the pixels that they
        // expect.
        unsetenv("VIEWING_GAMMA");
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a value set by one test would otherwise
        // reach later ones. The base class is torn down last, the reverse of SetUp.
        unsetenv("VIEWING_GAMMA");
        GlWindowTest::TearDown();
    }

    // The name is always the same, so a second call in one test replaces the first file and
    // returns the same path. The test of a changed file depends on this.
    std::string writePng(const PngRecipe& recipe) {
        return scratch.write("texture.png", encodePng(recipe));
    }

    static GLint levelParameter(const GLint level, const GLenum name) {
        // Starts at -1, which is no valid size or format, so a query that fails and writes nothing
        // is not mistaken for the 0 of a level that does not exist.
        GLint value = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }

    // Level 0 of the bound texture as RGBA, bottom row first.
    static Bytes texels() {
        const auto size = static_cast<std::size_t>(levelParameter(0, GL_TEXTURE_WIDTH) *
                                                   levelParameter(0, GL_TEXTURE_HEIGHT) * 4);
        // Four bytes a texel make each row a multiple of 4, so GL's default pack alignment adds no
        // padding. For a texture without alpha, GL fills in 255.
        Bytes pixels(size);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    testsupport::ScratchFolder scratch;
};

TEST_F(TextureLoading, LoadsLevelZeroForNearestClampedSampling) {
    const PngRecipe recipe = distinctRgb(4, 2);
    const std::string path = writePng(recipe);
    Mesh mesh;
    mesh.loadTexture(path.c_str());
    ASSERT_NE(mesh.texture, 0u);
    // Loading must leave the mesh's texture bound: the parameter queries and texels() below look
    // at whatever is bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), mesh.texture);

    const std::vector<std::pair<GLenum, GLint>> parameters{{GL_TEXTURE_MAG_FILTER, GL_NEAREST},
                                                           {GL_TEXTURE_MIN_FILTER, GL_NEAREST},
                                                           {GL_TEXTURE_WRAP_S, GL_CLAMP},
                                                           {GL_TEXTURE_WRAP_T, GL_CLAMP}};
    for (const auto& [name, value] : parameters) {
        GLint actual = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &actual);
        EXPECT_EQ(actual, value) << name;
    }
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 2);
    // Width 0 means that level 1 was never given an image, so there are no mipmaps; nearest
    // filtering needs none.
    EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);

    // The file's top row lands at t = 1, the last row of the texture.
    const Bytes actual = texels();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Texture rows run upwards and texels are four bytes. The file's pixel x = 0, y = 0 is
            // thus at (1 * 4 + 0) * 4 = 16, the start of the texture's second row, while the
            // recipe steps by three bytes.
            const auto at = static_cast<std::size_t>(((1 - y) * 4 + x) * 4);
            const Bytes& row = recipe.rows[static_cast<std::size_t>(y)];
            EXPECT_EQ(actual[at], row[static_cast<std::size_t>(3 * x)]);
            EXPECT_EQ(actual[at + 1], row[static_cast<std::size_t>(3 * x + 1)]);
            EXPECT_EQ(actual[at + 2], row[static_cast<std::size_t>(3 * x + 2)]);
        }
    }
}

TEST_F(TextureLoading, ScalesSidesUpToPowersOfTwo) {
    // With one colour throughout, any way of scaling must give that same colour, so the test fixes
    // the size and not the filter. It also shows up unfilled texels or stray bytes at the edges.
    PngRecipe recipe = uniformRgb(3, 5, 10, 200, 30);
    Mesh mesh;
    // The temporary path string lives until the end of this statement, which is long enough for
    // the call.
    mesh.loadTexture(writePng(recipe).c_str());
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 4);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 8);
    const Bytes actual = texels();
    for (std::size_t i = 0; i < actual.size(); i += 4) {
        ASSERT_EQ(Bytes(actual.begin() + static_cast<std::ptrdiff_t>(i),
                        actual.begin() + static_cast<std::ptrdiff_t>(i + 4)),
                  (Bytes{10, 200, 30, 255}))
            << "texel " << i / 4;
    }
}

TEST_F(TextureLoading, KeepsTheAlphaChannelOfTheFile) {
    PngRecipe recipe;
    recipe.width = 5;
    recipe.height = 3;
    recipe.colourType = PNG_COLOR_TYPE_RGBA;
    // The lambda is called on the spot, and the row it returns is copied three times.
    recipe.rows.assign(3, [] {
        Bytes row;
        for (int x = 0; x < 5; ++x) {
            row.insert(row.end(), {1, 2, 3, 77});
        }
        return row;
    }());
    Mesh mesh;
    mesh.loadTexture(writePng(recipe).c_str());
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 4);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    // Byte 3 is the alpha of the bottom-left texel. It must survive both decoding and the scaling
    // from 5 by 3 to 8 by 4.
    EXPECT_EQ(texels()[3], 77);
}

TEST_F(TextureLoading, IgnoresAndRestoresTheCallersPixelStore) {
    // Values that would spoil the upload if obeyed. A row length of 3 RGB pixels is 9 bytes, which
    // alignment 8 rounds up to 16, so the second row would be read from byte 16 of an image only
    // 12 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
    const PngRecipe recipe = distinctRgb(2, 2);
    Mesh mesh;
    mesh.loadTexture(writePng(recipe).c_str());
    // The settings are read back before the reset below, which would otherwise overwrite what is
    // being checked.
    GLint alignment = 0;
    GLint rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    // GL's initial values, put back before any check.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(rowLength, 3);
    const Bytes actual = texels();
    // Bottom-left texel is the file's second row, first pixel.
    EXPECT_EQ(actual[0], recipe.rows[1][0]);
    EXPECT_EQ(actual[1], recipe.rows[1][1]);
    EXPECT_EQ(actual[2], recipe.rows[1][2]);
    // Byte 12 starts texel 3, the top right, and 2 more is its blue. In the file that is the sixth
    // byte of the first row.
    EXPECT_EQ(actual[12 + 2], recipe.rows[0][5]);
}

TEST_F(TextureLoading, LoadingAgainReplacesTheOwnedTexture) {
    const std::string path = writePng(distinctRgb(2, 2));
    Mesh mesh;
    mesh.loadTexture(path.c_str());
    const GLuint first = mesh.texture;
    mesh.loadTexture(path.c_str());
    // GL may hand out a deleted name again. Either the old name is in use once more as the mesh's
    // texture, or it must no longer be a texture; a leaked one would exist under a different name.
    EXPECT_EQ(glIsTexture(first) == GL_TRUE, first == mesh.texture);
    EXPECT_EQ(glIsTexture(mesh.texture), GL_TRUE);
}

// The decoded image is kept between loads; what is uploaded must still follow the file and the
// display gamma as they are at each load.
TEST_F(TextureLoading, LoadingTheSameFileAgainUploadsTheSameImage) {
    const std::string path = writePng(distinctRgb(4, 2));
    Mesh first;
    first.loadTexture(path.c_str());
    // Copied now, because the second load binds another texture and texels() would then read that
    // one.
    const Bytes firstTexels = texels();
    Mesh second;
    second.loadTexture(path.c_str());
    // Both meshes are alive, so each must own a texture even when the decoded image is shared.
    EXPECT_NE(second.texture, first.texture);
    EXPECT_EQ(texels(), firstTexels);
}

TEST_F(TextureLoading, LoadingAChangedFileUploadsTheNewImage) {
    // Both files have the same path and the same 2 by 2 size, so neither is enough to tell that
    // the kept image is out of date.
    const std::string path = writePng(uniformRgb(2, 2, 200, 100, 50));
    Mesh mesh;
    mesh.loadTexture(path.c_str());
    ASSERT_EQ(texels()[0], 200);
    EXPECT_EQ(writePng(uniformRgb(2, 2, 10, 20, 30)), path);
    mesh.loadTexture(path.c_str());
    const Bytes now = texels();
    EXPECT_EQ((Bytes{now[0], now[1], now[2]}), (Bytes{10, 20, 30}));
}

TEST_F(TextureLoading, AFileGoneSinceItsLastLoadIsRefused) {
    const std::string path = writePng(distinctRgb(2, 2));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Called directly because it reports failure by its result, where Mesh::loadTexture ends the
    // process. The first load must succeed, so that there is a kept image which the second could
    // wrongly use.
    ASSERT_TRUE(loadPngIntoBoundTexture(path.c_str()));
    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_FALSE(loadPngIntoBoundTexture(path.c_str()));
    glDeleteTextures(1, &texture);
}

// A device that never ends is not a file: it is refused before anything is read from it, as a
// file that is not a PNG is.
TEST_F(TextureLoading, ADeviceThatNeverEndsIsRefused) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    EXPECT_FALSE(loadPngIntoBoundTexture("/dev/zero"));
    glDeleteTextures(1, &texture);
}

// A file longer than any PNG the loader could take is refused without being read into memory.
// The child measures its own peak, which holding the longest PNG's worth of the file would raise
// by hundreds of megabytes.
TEST(TextureFile, AFileFarLongerThanAnyPngIsRefusedInBoundedMemory) {
    // This style starts the test program afresh for the child, which runs the test again from the
    // top up to the death statement. The lines before it must therefore work in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::ScratchFolder scratch;
    // The file opens with a complete, valid PNG, so its start gives no ground for refusal; its
    // length has to.
    const std::string path =
        scratch.writeLong("ship.png", encodePng(distinctRgb(2, 2)), farLongerThanMemory);
    // No window is opened, so the refusal has to come without a GL context. The child prints the
    // growth in bytes only when it passes the bound, so that a failure shows the figure while the
    // passing text stays fixed.
    EXPECT_EXIT(
        {
            const std::int64_t before = peakResidentBytes();
            const bool loaded = loadPngIntoBoundTexture(path.c_str());
            const std::int64_t growth = peakResidentBytes() - before;
            std::fprintf(stderr, "%s, grew by %s\n", loaded ? "loaded" : "refused",
                         growth > boundedGrowth ? std::to_string(growth).c_str() : "little");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^refused, grew by little\n$");
}

// The file does not change between the loads, so an image kept from the first and matched by file
// alone would wrongly give 128 again.
TEST_F(TextureLoading, ADisplayGammaSetBetweenLoadsIsHonoured) {
    const std::string path = writePng(midGrey(std::nullopt));
    Mesh mesh;
    mesh.loadTexture(path.c_str());
    EXPECT_NEAR(texels()[0], 128, 1);
    setenv("VIEWING_GAMMA", "1.0", 1);
    mesh.loadTexture(path.c_str());
    EXPECT_NEAR(texels()[0], 56, 1);
}

struct EnvironmentCase {
    const char* name;
    const char* value;  // nullptr: unset
    int expected;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) {
    *os << c.name;
}

// TextureLoading is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ViewingGammaVariable : public TextureLoading,
                             public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(ViewingGammaVariable, IsHonouredWhenLoading) {
    const std::string path = writePng(midGrey(std::nullopt));
    // SetUp has already cleared the variable, so a null value needs nothing done.
    if (GetParam().value != nullptr) {
        setenv("VIEWING_GAMMA", GetParam().value, 1);
    }
    Mesh mesh;
    mesh.loadTexture(path.c_str());
    EXPECT_NEAR(texels()[0], GetParam().expected, 1);
}

// Unusable values must act as if the variable were unset. For a file that states no gamma that
// gives 128, and only a real change such as 1.0 moves the result, to 56.
INSTANTIATE_TEST_SUITE_P(PngTexture, ViewingGammaVariable,
                         ::testing::Values(EnvironmentCase{"Unset", nullptr, 128},
                                           EnvironmentCase{"LinearDisplay", "1.0", 56},
                                           EnvironmentCase{"NotANumber", "dim", 128},
                                           EnvironmentCase{"Negative", "-1", 128}),
                         ByCaseName{});

// The path is made by a function of the scratch folder, so a case can write its file there, or
// ignore the folder and name a device.
struct UnloadableCase {
    const char* name;
    std::function<std::string(const testsupport::ScratchFolder&)> path;
};

void PrintTo(const UnloadableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnloadableTexture : public ::testing::TestWithParam<UnloadableCase> {};

// The message goes to standard output; the death test reads the child's standard error, so the
// child sends its standard output there.
TEST_P(UnloadableTexture, EndsTheProcessWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::ScratchFolder scratch;
    const std::string path = GetParam().path(scratch);
    // Output still buffered is flushed before the streams are joined, or it would land in front of
    // the message and break the match, which is anchored at both ends. The child opens a window of
    // its own, since this fixture has none. If loadTexture returned, the statement would end
    // without exiting and the test would fail.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            openTestWindow();
            Mesh mesh;
            mesh.loadTexture(path.c_str());
        },
        ::testing::ExitedWithCode(1), "^Can't load file\n$");
}

INSTANTIATE_TEST_SUITE_P(
    PngTexture, UnloadableTexture,
    ::testing::Values(
        UnloadableCase{"Missing",
                       [](const testsupport::ScratchFolder& s) { return s.path("missing.png"); }},
        UnloadableCase{"NotAPng",
                       [](const testsupport::ScratchFolder& s) {
                           // Plain text under a .png name: the contents decide, not the extension.
                           return s.write("ship.png", "0 0 0 1 0 0 0 1 0\n");
                       }},
        UnloadableCase{"CharacterDevice",
                       [](const testsupport::ScratchFolder&) { return std::string("/dev/zero"); }},
        UnloadableCase{"Truncated",
                       [](const testsupport::ScratchFolder& s) {
                           const std::string png = noisyPng();
                           // A third of the file keeps the signature and header whole, so the
                           // failure comes only once the image data runs out.
                           return s.write("ship.png", png.substr(0, png.size() / 3));
                       }}),
    ByCaseName{});

}  // namespace
