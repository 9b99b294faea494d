// The icons in dist/icons are the icon tool's output, byte for byte, and each is a square RGBA
// picture of its size: transparent round the disc, the ship solid in the middle. The Windows
// icon holds the same pictures.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/release/support/ReleaseSupport.h"
#include "tests/support/CommittedFiles.h"

namespace {

using namespace release;

fs::path committedIcon(const int size) {
    return endtoend::sourceFolder() / "dist/icons" / ("rubblerun-" + std::to_string(size) + ".png");
}

class Icons : public ::testing::TestWithParam<int> {
protected:
    // One run of the tool for every size.
    static void SetUpTestSuite() {
        // The folder and the result are static because each test gets a new fixture object. The
        // exit status is only stored here; the tests that need the tool's files assert it.
        fresh = std::make_unique<TemporaryFolder>();
        const std::string command = quoted(ICONS_TOOL) + " " +
                                    quoted((endtoend::sourceFolder() / "data").string()) + " " +
                                    quoted(fresh->path().string());
        toolRun = run(command);
    }
    static void TearDownTestSuite() { fresh.reset(); }

    static inline std::unique_ptr<TemporaryFolder> fresh;
    static inline CommandResult toolRun;
};

TEST_P(Icons, ToolReproducesTheCommittedIcon) {
    ASSERT_EQ(toolRun.status, 0) << toolRun.output;
    const std::string name = "rubblerun-" + std::to_string(GetParam()) + ".png";
    testsupport::expectToolReproduces(fresh->path() / name, committedIcon(GetParam()),
                                      "the icon tool");
}

TEST_P(Icons, IsASquareRgbaPictureOfItsSizeClearRoundTheDiscSolidInTheMiddle) {
    const int size = GetParam();
    png_image image{};
    // libpng's simplified API needs a zeroed structure with its version set before the read
    // begins.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, committedIcon(size).c_str()), 0);
    EXPECT_EQ(image.width, static_cast<png_uint_32>(size));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(size));
    // At this point format still describes the file itself; the next line replaces it with the
    // layout wanted for the pixels, so this check cannot move below it.
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "a transparent background needs alpha";
    image.format = PNG_FORMAT_RGBA;
    // The buffer size follows from width, height and format, so it is taken only after the format
    // is set.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    const auto alpha = [&](const int x, const int y) {
        // Rows are packed, with four bytes a pixel and alpha last: at size 16, pixel (1, 2) has
        // its alpha at (2 * 16 + 1) * 4 + 3 = 135.
        return pixels[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
    };
    for (const auto& [x, y] :
         {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(alpha(x, y), 0) << "corner " << x << "," << y;
    }
    int opaque = 0;
    int bright = 0;
    // The middle half in each direction: at size 16, rows and columns 4 to 11.
    for (int y = size / 4; y < 3 * size / 4; ++y) {
        for (int x = size / 4; x < 3 * size / 4; ++x) {
            const png_byte* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            opaque += p[3] == 255 ? 1 : 0;
            // Bright means that the three colours average more than 150, a sum above 450.
            bright += (p[0] + p[1] + p[2] > 3 * 150) ? 1 : 0;
        }
    }
    // For an even size this equals the number of pixels the loops visit, for example 8 * 8 = 64 at
    // size 16, so every one of them must be opaque.
    const int middle = (size / 2) * (size / 2);
    EXPECT_EQ(opaque, middle) << "the middle half is all disc and ship";
    EXPECT_GT(bright, middle / 20) << "the lit ship stands out of the dark disc";
}

// Test names may hold only letters, digits and underscores, so the size gets a plain prefix, as in
// Size48.
INSTANTIATE_TEST_SUITE_P(Release, Icons, ::testing::ValuesIn(iconSizes()),
                         [](const auto& test) { return "Size" + std::to_string(test.param); });

const fs::path committedWindowsIcon = endtoend::sourceFolder() / "dist/icons/rubblerun.ico";

// Reads count bytes, at most 4, from the last to the first, so the most significant comes first:
// the bytes 20 01 (hex) give 0x0120, or 288. Reading past the end throws, through at().
std::uint32_t littleEndian(const std::string& bytes, const std::size_t at, const int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        // The cast keeps a byte above 0x7F from being sign-extended, which would set all the
        // higher bits of the value.
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

// Inherits the suite set-up, so the tool runs once more for this suite. Its tests are TEST_F and
// have no parameter, so they must not call GetParam().
class WindowsIcon : public Icons {};

TEST_F(WindowsIcon, ToolReproducesTheCommittedIcon) {
    ASSERT_EQ(toolRun.status, 0) << toolRun.output;
    const std::string committed = fileBytes(committedWindowsIcon);
    // Two empty contents would compare equal below.
    ASSERT_FALSE(committed.empty());
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(fileBytes(fresh->path() / "rubblerun.ico") == committed)
        << "rubblerun.ico differs from a fresh run of the icon tool";
}

// An icon directory (reserved 0, type 1, count), one 16-byte entry per picture (side, with 0
// for 256; planes 1; 32 bits; size and offset of its bytes), then the pictures.
TEST_F(WindowsIcon, HoldsEachSizeAsItsPngPicture) {
    const std::string icon = fileBytes(committedWindowsIcon);
    ASSERT_GE(icon.size(), 6u);
    EXPECT_EQ(littleEndian(icon, 0, 2), 0u);
    EXPECT_EQ(littleEndian(icon, 2, 2), 1u) << "an icon, not a cursor";
    // The loop below reads one entry for each expected size, so it may only start if the counts
    // agree.
    ASSERT_EQ(littleEndian(icon, 4, 2), iconSizes().size());
    // Where the next picture must begin. The first follows the 6-byte header and the entries: with
    // two pictures, at 6 + 32 = 38.
    std::size_t end = 6 + 16 * iconSizes().size();
    for (std::size_t i = 0; i < iconSizes().size(); ++i) {
        const int size = iconSizes()[i];
        const std::size_t entry = 6 + 16 * i;
        ASSERT_LE(entry + 16, icon.size());
        // The side is stored in one byte, which cannot hold 256.
        const std::uint32_t side = size == 256 ? 0u : static_cast<std::uint32_t>(size);
        EXPECT_EQ(littleEndian(icon, entry, 1), side) << "width of " << size;
        EXPECT_EQ(littleEndian(icon, entry + 1, 1), side) << "height of " << size;
        EXPECT_EQ(littleEndian(icon, entry + 4, 2), 1u) << "planes of " << size;
        EXPECT_EQ(littleEndian(icon, entry + 6, 2), 32u) << "bits of " << size;
        const std::uint32_t length = littleEndian(icon, entry + 8, 4);
        const std::uint32_t offset = littleEndian(icon, entry + 12, 4);
        EXPECT_EQ(offset, end) << "the pictures follow one another";
        // Checked before substr, which would throw on an offset past the end and silently shorten
        // a picture that runs over it.
        ASSERT_LE(std::size_t{offset} + length, icon.size());
        EXPECT_TRUE(icon.substr(offset, length) == fileBytes(committedIcon(size)))
            << "the " << size << " px picture is rubblerun-" << size << ".png";
        // Carrying the end forward makes the offset check of the next entry catch both gaps and
        // overlaps.
        end = std::size_t{offset} + length;
    }
    EXPECT_EQ(end, icon.size()) << "nothing after the last picture";
}

// The small sizes show the ship alone: nothing of the rock's stone grey at the upper left,
// where the larger sizes put it.
TEST_P(Icons, SmallSizesShowTheShipAloneWithoutTheRock) {
    const int size = GetParam();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, committedIcon(size).c_str()), 0);
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    // The rock sits at (-0.5, 0.42) of the disc: the box around it, rows from the top.
    int stone = 0;
    // On a scale from -1 to 1, -0.5 lies at 25% of the width and 0.42 upwards at 29% from the top,
    // the middle of this box. At size 64 it covers rows 11 to 24 and columns 9 to 21.
    for (int y = size * 18 / 100; y < size * 40 / 100; ++y) {
        for (int x = size * 15 / 100; x < size * 35 / 100; ++x) {
            const png_byte* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            // warm grey: red above blue, and bright
            stone += (p[0] > 120 && p[0] > p[2] + 8) ? 1 : 0;
        }
    }
    // 32 itself counts as small. Above it a single stone pixel in the box is enough to pass.
    if (size <= 32) {
        EXPECT_EQ(stone, 0) << "a rock in the " << size << " px icon";
    } else {
        EXPECT_GT(stone, 0) << "no rock in the " << size << " px icon";
    }
}

}  // namespace
