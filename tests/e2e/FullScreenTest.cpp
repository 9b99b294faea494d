// Full screen on the real game, under a window manager that honours the request as a desktop's
// does: F11 and Alt+Enter fill the screen with the game, drawn to the new size, and give the
// window back at its size and place.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "game/TitleView.h"
#include "tests/e2e/ExitChecks.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/screens/GameScreenSupport.h"

namespace {

using namespace endtoend;
using screens::isLightBlue;
using screens::isLit;
using screens::movingPixels;
using screens::showsPrompt;

// A screen taller than wide, so the full-screen game shows room above and below its square
// field: y from -150 to 150 at 5.12 pixels a unit, the field's top edge at row 1280.
constexpr WindowSize screen{1024, 1536};
constexpr WindowSize window{512, 512};
// A large rock's bumps reach up to 20.4 units from its centre (its corners 10.4, and each of
// its three passes of subdivision pushes an edge's new point out by up to a quarter of the
// edge), so one just inside the field's top edge reaches row 1385; the band from a little above
// that to the score line is black. Stretched to the screen's height, the field's stars and rocks
// would fill it.
constexpr int bandAboveTheField = 1392;
constexpr int scoreLineBottom = screen.height - 30;

bool sized(const Image& image, const WindowSize size) {
    return image.width == size.width && image.height == size.height;
}

// Lit pixels of the ship within 24 pixels of the window's centre: the paused wave's rocks all
// started at least 50 units away.
int shipPixels(const Image& image) {
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    return image.count(cx - 24, cy - 24, cx + 24, cy + 24, isLit);
}

// The frame-rate line, bright at the bottom left of any window.
int frameRateLinePixels(const Image& image) {
    return image.count(10, 6, 510, 26, [](const Pixel p) { return p.r >= 128 && p.g >= 128; });
}

class FullScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screens::prepareScoreLines(screen.height); }

    void SetUp() override {
        ASSERT_TRUE(game.waitForWindow()) << game.output();
        ASSERT_TRUE(
            game.waitForImage([](const Image& i) { return sized(i, window) && showsPrompt(i); }));
        const auto where = game.display().place(*game.window());
        ASSERT_TRUE(where);
        windowPlace = *where;
    }

    WindowSize size() { return game.display().size(*game.window()).value_or(WindowSize{}); }
    WindowPlace place() { return game.display().place(*game.window()).value_or(WindowPlace{}); }

    // Presses the key (with its modifier) and waits until the window has that size.
    bool toggleTo(const std::string& key, const Modifier modifier, const WindowSize wanted) {
        game.tap(key, modifier);
        return waitUntil([&] { return size() == wanted; });
    }

    // A paused game: nothing in the field moves while the window changes, and no rock has
    // reached the ship (screens::startAPausedWave).
    void startAPausedGame() {
        screens::startAPausedWave(game);
        ASSERT_TRUE(game.waitForImage([](const Image& i) { return !showsPrompt(i); }));
    }

    Game game{[] {
        GameOptions options;
        options.windowManager = true;
        options.screen = screen;
        return options;
    }()};
    WindowPlace windowPlace;
};

TEST_F(FullScreen, F11FillsTheScreenWithTheGameAndF11AgainGivesTheWindowBack) {
    ASSERT_EQ(game.display().screenSize(), screen);
    startAPausedGame();
    ASSERT_TRUE(toggleTo("F11", Modifier::none, screen)) << "full screen";
    EXPECT_EQ(place(), (WindowPlace{0, 0}));
    // the first pictures at the new size may still hold the old frame in their top-left corner
    const auto full = game.waitForImage([](const Image& i) {
        const auto line = screens::readScoreLine(i);
        return sized(i, screen) && shipPixels(i) > 100 && frameRateLinePixels(i) > 150 && line &&
               line->score == 0 && line->lives == 3;
    });
    game.saveScreenshot("full-screen-game");
    ASSERT_TRUE(full) << "the score line at the top, the ship at the centre and the frame-rate "
                         "line at the bottom left of the screen";
    EXPECT_EQ(full->count(0, bandAboveTheField, screen.width, scoreLineBottom, isLit), 0)
        << "the square field, not stretched to the screen's height";

    ASSERT_TRUE(toggleTo("F11", Modifier::none, window)) << "the window again";
    EXPECT_TRUE(waitUntil([&] { return place() == windowPlace; }))
        << "back at " << place().x << "," << place().y;
    const auto back = game.waitForImage([](const Image& i) {
        return sized(i, window) && shipPixels(i) > 60 && frameRateLinePixels(i) > 150;
    });
    game.saveScreenshot("full-screen-left");
    EXPECT_TRUE(back) << "the game drawn to the window's own size";
    game.tap("Escape");
    expectCleanExit(game);
}

TEST_F(FullScreen, AltEnterTogglesItOnTheTitleScreenToo) {
    ASSERT_TRUE(toggleTo("Return", Modifier::alt, screen)) << "full screen";
    const auto full =
        game.waitForImage([](const Image& i) { return sized(i, screen) && showsPrompt(i); });
    game.saveScreenshot("full-screen-title");
    ASSERT_TRUE(full) << "the prompt a third of the way up the screen";
    const auto left = screens::leftmost(*full, 0, screen.height / 3 - 8, screen.width,
                                        screen.height / 3 + 18, isLightBlue);
    ASSERT_TRUE(left);
    EXPECT_NEAR(*left, screen.width / 2 - titlePromptHalfWidth, 3)
        << "the prompt centred on the screen";

    // Enter alone reaches the title like any other key, and does nothing
    game.tap("Return");
    ASSERT_TRUE(toggleTo("Return", Modifier::alt, window)) << "the window again";
    EXPECT_TRUE(waitUntil([&] { return place() == windowPlace; }));
    EXPECT_TRUE(
        game.waitForImage([](const Image& i) { return sized(i, window) && showsPrompt(i); }));
    game.tap("Escape");
    expectCleanExit(game);
}

// Neither key is one of the game's: a paused game stays paused through both toggles.
TEST_F(FullScreen, TogglingLeavesAPausedGamePaused) {
    startAPausedGame();
    ASSERT_TRUE(waitUntil([&] { return movingPixels(game, 250ms) <= 4; }, 5s)) << "not paused";
    ASSERT_TRUE(toggleTo("F11", Modifier::none, screen));
    ASSERT_TRUE(toggleTo("Return", Modifier::alt, window));
    // the window's first pictures at its old size change as the game redraws it
    ASSERT_TRUE(waitUntil([&] { return movingPixels(game, 250ms) <= 4; }, 5s)) << "moving";
    EXPECT_LE(movingPixels(game, 1s), 4) << "moved after the toggles";
    game.tap("Escape");
    expectCleanExit(game);
}

}  // namespace
