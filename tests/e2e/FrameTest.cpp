// The application frame seen from outside: the window, the frame-rate line, quitting.
#include "tests/e2e/ExitChecks.h"
#include "tests/support/EndToEnd.h"

#include <gtest/gtest.h>

namespace {

using namespace endtoend;

// The frame-rate line, "fps ... tri ... tri/sec ...", is white stroke text 14 pixels high with
// its baseline 10 pixels above the bottom-left corner: about 50 characters of 9.6 pixels. Its
// smoothed strokes are seldom pure white, so a bright grey pixel counts; the line lights some
// 250 of them, the band above it a handful.
constexpr int lineLeft = 10;
constexpr int lineRight = 10 + 50 * 10;
constexpr int lineBottom = 6;  // descenders reach below the baseline
constexpr int lineTop = 26;
constexpr int litPixelsOfTheLine = 150;
constexpr int brightLevel = 128;

bool brightGrey(const Pixel p) {
    return p.r >= brightLevel && p.g >= brightLevel && p.b >= brightLevel;
}

int frameRateLinePixels(const Image& image) {
    return image.count(lineLeft, lineBottom, lineRight, lineTop, brightGrey);
}

bool showsFrameRateLine(const Image& image) {
    return frameRateLinePixels(image) >= litPixelsOfTheLine;
}

class Frame : public ::testing::Test {
protected:
    Game game;

    void SetUp() override { ASSERT_TRUE(game.waitForWindow()) << game.output(); }
};

TEST_F(Frame, OpensA512By512WindowWithTheFrameRateLineAndQuitsOnEscape) {
    EXPECT_EQ(game.display().size(*game.window()), (WindowSize{512, 512}));
    const auto shot = game.waitForImage(showsFrameRateLine);
    game.saveScreenshot("frame-rate-line");
    ASSERT_TRUE(shot) << frameRateLinePixels(game.grab()) << " bright pixels at the bottom left";
    game.tap("Escape");
    expectCleanExit(game);
}

TEST_F(Frame, ClosingTheWindowQuitsLikeEscape) {
    ASSERT_TRUE(game.waitForImage(showsFrameRateLine));
    game.requestClose();
    expectCleanExit(game);
}

TEST_F(Frame, KeepsTheLineAtTheBottomLeftOfAResizedWindow) {
    ASSERT_TRUE(game.resize(700, 300));
    const auto shot = game.waitForImage([](const Image& image) {
        return image.width == 700 && image.height == 300 && showsFrameRateLine(image);
    });
    game.saveScreenshot("frame-rate-line-resized");
    EXPECT_TRUE(shot);
    game.tap("Escape");
    expectCleanExit(game);
}

}  // namespace
