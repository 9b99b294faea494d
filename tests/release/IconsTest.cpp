// The icons in dist/icons are the icon tool's output, byte for byte, and each is a square RGBA
// picture of its size: transparent round the disc, the ship solid in the middle.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/release/ReleaseSupport.h"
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
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, committedIcon(size).c_str()), 0);
    EXPECT_EQ(image.width, static_cast<png_uint_32>(size));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(size));
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << "a transparent background needs alpha";
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    const auto alpha = [&](const int x, const int y) {
        return pixels[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
    };
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
        EXPECT_EQ(alpha(x, y), 0) << "corner " << x << "," << y;
    }
    int opaque = 0;
    int bright = 0;
    for (int y = size / 4; y < 3 * size / 4; ++y) {
        for (int x = size / 4; x < 3 * size / 4; ++x) {
            const png_byte* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            opaque += p[3] == 255 ? 1 : 0;
            bright += (p[0] + p[1] + p[2] > 3 * 150) ? 1 : 0;
        }
    }
    const int middle = (size / 2) * (size / 2);
    EXPECT_EQ(opaque, middle) << "the middle half is all disc and ship";
    EXPECT_GT(bright, middle / 20) << "the lit ship stands out of the dark disc";
}

INSTANTIATE_TEST_SUITE_P(Release, Icons, ::testing::ValuesIn(iconSizes()),
                         [](const auto& test) { return "Size" + std::to_string(test.param); });

}  // namespace
