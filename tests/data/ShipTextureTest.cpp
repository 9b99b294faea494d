// The ship's livery is a 256 by 256 RGB image that reads the same with its rows either way up.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string texturePath = std::string(RUBBLERUN_SOURCE_DIR) + "/data/ship.png";
constexpr int side = 256;

// PNG stores integers most significant byte first, so the bytes 0, 0, 1, 0 read as 256. Widening
// before the shift keeps a high top byte out of the sign bit of an int.
std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

class ShipTexture : public ::testing::Test {
protected:
    void SetUp() override {
        png_image image;
        // libpng's simplified reader needs a zeroed struct with its version set before the first
        // call.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, texturePath.c_str())) << texturePath;
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        // The format is chosen between the two calls: libpng then converts whatever the file holds
        // to three bytes a pixel, so the tests on pixels cannot tell how it was stored.
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    }

    // Rows are packed with no padding, as the stride of 0 in SetUp asks: at width 256, column 2 of
    // row 1 starts at byte 774. The caller keeps both indices in range.
    std::array<unsigned char, 3> texel(const int column, const int row) const {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(row) * width + column) * 3];
        return {p[0], p[1], p[2]};
    }

    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads the header from the raw bytes, since the decoded image has already been converted. Eight
// signature bytes and a four-byte chunk length come before the name at 12.
TEST_F(ShipTexture, IsA256Square8BitRgbImage) {
    std::ifstream in(texturePath, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(bigEndian(&bytes[16]), static_cast<std::uint32_t>(side));
    EXPECT_EQ(bigEndian(&bytes[20]), static_cast<std::uint32_t>(side));
    EXPECT_EQ(bytes[24], 8);  // bits per sample
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGB);
}

TEST_F(ShipTexture, RowsMirrorAboutTheShipsCentreLine) {
    ASSERT_EQ(height, side);
    int mismatched = 0;
    // Row 0 is compared with row 255, and the last pair is 127 with 128.
    for (int row = 0; row < height / 2; ++row) {
        for (int column = 0; column < width; ++column) {
            if (texel(column, row) != texel(column, height - 1 - row)) {
                ++mismatched;
            }
        }
    }
    EXPECT_EQ(mismatched, 0);
}

TEST_F(ShipTexture, PaintsALiveryRatherThanOneColour) {
    std::set<std::array<unsigned char, 3>> colours;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            colours.insert(texel(column, row));
        }
    }
    EXPECT_GE(colours.size(), 8u);
}

}  // namespace
