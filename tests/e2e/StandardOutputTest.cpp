// The game's diagnostic lines on standard output when it is a pipe, as in `rubblerun | tee log`:
// every line the game wrote arrives, whole and exactly as it is on a console, however the game
// ends, even when it is killed or aborts while the screens are still being built, before
// anything else could flush its output.

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/ModelLines.h"
#include "tests/support/EndToEnd.h"

namespace {

using namespace endtoend;

using modellines::ModelSizes;
using modellines::modelSizes;
using modellines::readLine;
using modellines::titleLines;

bool drawnOnce(const Image& image) {
    return image.count(0, 0, image.width, image.height,
                       [](const Pixel p) { return !p.isBlack(); }) > 0;
}

void startAGame(Game& game) {
    ASSERT_TRUE(game.waitForWindow()) << game.output();
    ASSERT_TRUE(game.waitForImage(drawnOnce));
    game.tap("space");
}

struct Ending {
    const char* label;
    std::function<std::string(const ModelSizes&)> output;
    std::function<void(Game&)> act = [](Game&) {};  // once the game has started
    std::vector<std::string> deletedFiles = {};
    std::string heldFile = {};  // the game stops for good at its opening
    int exitCode = 0;           // when it exits
    int signal = 0;             // when it is killed instead
};

void PrintTo(const Ending& ending, std::ostream* os) {
    *os << ending.label;
}

class OutputOnAPipe : public ::testing::TestWithParam<Ending> {};

TEST_P(OutputOnAPipe, HoldsEveryLineExactlyAsWritten) {
    const Ending& ending = GetParam();
    GameOptions options;
    options.outputOnPipe = true;
    options.deletedFiles = ending.deletedFiles;
    options.heldFile = ending.heldFile;
    Game game(options);
    ending.act(game);
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running";
    if (ending.signal != 0) {
        EXPECT_EQ(status->signal, ending.signal);
    } else {
        EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
        EXPECT_EQ(status->code, ending.exitCode);
    }
    EXPECT_EQ(game.output(), ending.output(modelSizes()));
}

// The game is held at the opening of the rock model, in the middle of building the title
// screen, and ends there as a model too large for memory would end it.
void killWhileTheRocksAreRead(Game& game, const int signal) {
    ASSERT_TRUE(game.waitUntilHeld()) << "the game ended before it read the rocks";
    game.kill(signal);
}

INSTANTIATE_TEST_SUITE_P(
    Game, OutputOnAPipe,
    ::testing::Values(
        // the kernel's out-of-memory killer, and an abort such as an unhandled exception's
        Ending{.label = "KilledBuildingTheTitle",
               .output = [](const ModelSizes& s) { return readLine(s.title); },
               .act = [](Game& g) { killWhileTheRocksAreRead(g, SIGKILL); },
               .heldFile = "tetra.raw",
               .signal = SIGKILL},
        Ending{.label = "AbortedBuildingTheTitle",
               .output = [](const ModelSizes& s) { return readLine(s.title); },
               .act = [](Game& g) { killWhileTheRocksAreRead(g, SIGABRT); },
               .heldFile = "tetra.raw",
               .signal = SIGABRT},
        Ending{.label = "QuitWithEscape",
               .output = titleLines,
               .act =
                   [](Game& g) {
                       ASSERT_TRUE(g.waitForWindow());
                       g.tap("Escape");
                   }},
        // "Unable to open %s" ends without a newline, and still arrives whole
        Ending{.label = "NoTitleModel",
               .output =
                   [](const ModelSizes&) { return std::string("Unable to open data/title.raw"); },
               .deletedFiles = {"title.raw"},
               .exitCode = 255},
        Ending{.label = "NoRockModel",
               .output =
                   [](const ModelSizes& s) {
                       return readLine(s.title) + "Unable to open data/tetra.raw";
                   },
               .deletedFiles = {"tetra.raw"},
               .exitCode = 255},
        Ending{.label = "NoShipModel",
               .output =
                   [](const ModelSizes& s) {
                       return titleLines(s) + "Unable to open data/newship.raw";
                   },
               .act = startAGame,
               .deletedFiles = {"newship.raw"},
               .exitCode = 255},
        Ending{.label = "NoShipTexture",
               .output =
                   [](const ModelSizes& s) {
                       return titleLines(s) + readLine(s.ship) + "Can't load file\n";
                   },
               .act = startAGame,
               .deletedFiles = {"ship.png"},
               .exitCode = 1}),
    [](const auto& test) { return std::string(test.param.label); });

}  // namespace
