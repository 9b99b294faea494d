// rubblerun.exe, as the zip and the installer hold it, under Wine: the title screen, a wave,
// a shot and quitting, as a player on Windows sees them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ExitChecks.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/screens/GameScreenSupport.h"
#include "tests/windows/WineGame.h"

namespace {

using namespace endtoend;
using screens::isLightBlue;
using screens::isLit;
using screens::shipPixels;
using screens::shotPixels;
using screens::showsPrompt;
using screens::showsScoreLine;

// The game's window as it opens.
constexpr int windowSize = 512;
// A window this tall shows the field (y from -100 to 100 of -136 to 136) well below the score
// line, so no rock can cover the line. Wine takes no size from outside for a window it manages
// itself: the probe gives the window this size from inside Wine, as a player's drag would.
constexpr int tallHeight = 700;

class WindowsGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screens::prepareScoreLines(tallHeight); }

    // From the title, in the tall window, to a wave paused before its first frame moved
    // anything (screens::startAPausedWave): no rock can have reached the ship.
    void startAPausedGame() {
        ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
        ASSERT_TRUE(wine::waitForClientImage(game, showsPrompt));
        const wine::WineRun resized =
            wine::probe({"resize", std::to_string(windowSize), std::to_string(tallHeight)}, &game);
        ASSERT_EQ(resized.status, 0) << resized.output;
        ASSERT_TRUE(wine::waitForClientImage(game, [](const Image& i) {
            return i.height == tallHeight && showsPrompt(i);
        })) << resized.output;
        screens::startAPausedWave(game);
        ASSERT_TRUE(wine::waitForClientImage(game, [](const Image& i) { return !showsPrompt(i); }));
    }

    // From the title to the first frames of a game.
    void startGame() {
        ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
        ASSERT_TRUE(wine::waitForClientImage(game, showsPrompt));
        game.tap("space");
        ASSERT_TRUE(wine::waitForClientImage(game, [](const Image& i) { return !showsPrompt(i); }));
    }

    Game game{wine::gameOptions(wine::stagedProgram())};
};

TEST_F(WindowsGame, ShowsTheSpinningTitleAndThePromptAfterReadingItsModels) {
    ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
    const auto title = wine::waitForClientImage(game, showsPrompt);
    game.saveScreenshot("windows-title");
    ASSERT_TRUE(title) << screens::promptPixels(wine::grabClient(game)) << " light-blue pixels";
    EXPECT_EQ(title->width, windowSize);
    EXPECT_EQ(title->height, windowSize);

    const auto left = screens::leftmost(*title, 0, 160, 512, 190, isLightBlue);
    ASSERT_TRUE(left);
    EXPECT_GE(*left, 84);
    EXPECT_LE(*left, 90) << "the prompt starts at x = 256 - 171";
    EXPECT_EQ(
        title->count(0, 0, 512, 150, isLightBlue) + title->count(0, 200, 512, 512, isLightBlue), 0)
        << "no light blue away from the prompt";
    // the title model, rocks and stars above the prompt
    EXPECT_GT(title->count(0, 200, 512, 512, isLit), 2000);

    const std::vector<std::string> read = wine::outputLines(game);
    const int titleTriangles = screens::rawTriangleCount(sourceFolder() / "data/title.raw");
    const int rockTriangles = screens::rawTriangleCount(sourceFolder() / "data/tetra.raw");
    ASSERT_GE(read.size(), 17u) << game.output();
    EXPECT_EQ(read[0], "Read " + std::to_string(titleTriangles) + " triangles");
    for (std::size_t i = 1; i <= 16; ++i) {
        EXPECT_EQ(read[i], "Read " + std::to_string(rockTriangles) + " triangles") << "line " << i;
    }
}

TEST_F(WindowsGame, SpaceStartsAWaveWithTheScoreLineAndTheShip) {
    startAPausedGame();
    const auto wave = wine::waitForClientImage(
        game, [](const Image& i) { return showsScoreLine(i, 0, 3) && shipPixels(i) > 60; });
    game.saveScreenshot("windows-wave");
    ASSERT_TRUE(wave) << "no Score 0, Lives: 3 with the ship at the centre";
    EXPECT_EQ(shotPixels(*wave), 0) << "no shot before the first space in the game";
}

// Space together with the resume of the paused wave: the ship fires before any rock can
// reach it.
TEST_F(WindowsGame, SpaceInAWaveFiresAShot) {
    startAPausedGame();
    ASSERT_TRUE(wine::waitForClientImage(
        game, [](const Image& i) { return screens::readScoreLine(i).has_value(); }));
    game.tap("p");
    game.tap("space");
    const bool fired = wine::waitForClientImage(
                           game, [](const Image& i) { return shotPixels(i) >= 6; }, 5s)
                           .has_value();
    EXPECT_TRUE(fired) << "no cyan shot left the ship";
}

TEST_F(WindowsGame, EscapeQuitsWithStatusZero) {
    ASSERT_TRUE(wine::waitForClient(game));
    ASSERT_TRUE(wine::waitForClientImage(game, showsPrompt));
    game.tap("Escape");
    expectCleanExit(game);
}

TEST_F(WindowsGame, EscapeInAWaveQuitsWithStatusZero) {
    startGame();
    game.tap("Escape");
    expectCleanExit(game);
}

}  // namespace
