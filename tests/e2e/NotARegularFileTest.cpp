// Whatever stands in a data file's place, if it is not a regular file, the game takes it as a
// file it cannot open: a named pipe that nothing writes to, a socket, a link to a device that
// never ends. A model or the texture ends the game with its own message and status; a sound
// file is silence for that sound, with one line saying why, and the game plays on. Nothing
// waits for ever, and nothing grows the game past its usual size.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/e2e/ExitChecks.h"
#include "tests/e2e/ModelLines.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/ParamNames.h"
#include "tests/support/screens/GameScreenSupport.h"

namespace {

using namespace endtoend;
using modellines::ModelSizes;
using modellines::modelSizes;
using modellines::readLine;
using modellines::titleLines;

// Long enough for the sanitizer build to build the title screen, short of a game that hangs.
constexpr Milliseconds promptly = 20s;

// The game's usual size is about 100 MB at most (the sanitizer build: about 500 MB); a texture
// read from /dev/zero took it past 600 MB (past 1.2 GB).
#if defined(__SANITIZE_ADDRESS__)
constexpr long residentLimitKilobytes = 800 * 1024;
#else
constexpr long residentLimitKilobytes = 250 * 1024;
#endif

enum class StandIn { namedPipe, socket, linkToZero };

std::string nameOf(const StandIn standIn) {
    switch (standIn) {
        case StandIn::namedPipe:
            return "NamedPipe";
        case StandIn::socket:
            return "Socket";
        case StandIn::linkToZero:
            return "LinkToDevZero";
    }
    return "";
}

void PrintTo(const StandIn standIn, std::ostream* out) {
    *out << nameOf(standIn);
}

enum class Use { modelAtStartUp, readWhenAGameStarts, sound };

struct DataFile {
    std::string file;
    Use use;
    // What the game writes before it ends, for a file that ends it; none for a sound.
    std::function<std::string(const ModelSizes&)> output;
    int exitCode;  // for a file that ends it

    friend void PrintTo(const DataFile& dataFile, std::ostream* out) { *out << dataFile.file; }
};

const std::vector<DataFile> dataFiles = {
    {"title.raw", Use::modelAtStartUp,
     [](const ModelSizes&) { return std::string("Unable to open data/title.raw"); }, 255},
    {"tetra.raw", Use::modelAtStartUp,
     [](const ModelSizes& s) { return readLine(s.title) + "Unable to open data/tetra.raw"; }, 255},
    {"newship.raw", Use::readWhenAGameStarts,
     [](const ModelSizes& s) { return titleLines(s) + "Unable to open data/newship.raw"; }, 255},
    {"ship.png", Use::readWhenAGameStarts,
     [](const ModelSizes& s) { return titleLines(s) + readLine(s.ship) + "Can't load file\n"; }, 1},
    {"intro.xm", Use::sound, nullptr, 0},
    {"fire.wav", Use::sound, nullptr, 0},
    {"explode.wav", Use::sound, nullptr, 0},
    {"shipexplode.wav", Use::sound, nullptr, 0},
};

using Case = std::tuple<DataFile, StandIn>;

std::string caseName(const testing::TestParamInfo<Case>& info) {
    return testcases::fileStem(std::get<0>(info.param).file) + "_" +
           nameOf(std::get<1>(info.param));
}

GameOptions withStandIn(const std::string& file, const StandIn standIn) {
    GameOptions options;
    switch (standIn) {
        case StandIn::namedPipe:
            options.pipesInPlace = {file};
            break;
        case StandIn::socket:
            options.socketsInPlace = {file};
            break;
        case StandIn::linkToZero:
            options.linksInPlace = {{file, "/dev/zero"}};
            break;
    }
    return options;
}

// The game's output without its lines about sound, and those lines.
std::pair<std::string, std::vector<std::string>> splitSoundLines(const std::string& text) {
    std::string rest;
    std::vector<std::string> sound;
    for (const std::string& line : outputLines(text)) {
        if (line.rfind("Sound is off", 0) == 0) {
            sound.push_back(line);
        } else {
            rest += line + "\n";
        }
    }
    return {rest, sound};
}

// From the title to the first frames of a game: the prompt gone, the ship at the centre.
void startAGame(Game& game) {
    ASSERT_TRUE(game.waitForWindow(promptly)) << "no window";
    ASSERT_TRUE(game.waitForImage(screens::showsPrompt, promptly)) << "no title screen";
    game.tap("space");
}

class NotARegularFile : public testing::TestWithParam<Case> {};

TEST_P(NotARegularFile, IsTakenAsAFileThatCannotBeOpened) {
    const auto& [dataFile, standIn] = GetParam();
    Game game(withStandIn(dataFile.file, standIn));
    const ModelSizes sizes = modelSizes();
    if (dataFile.use == Use::sound) {
        // silence for that sound alone: the title, a game, a shot, and Escape as ever; the wave
        // is paused at once, so that no rock takes the ship before the test sees it
        ASSERT_TRUE(game.waitForWindow(promptly)) << "no window";
        ASSERT_TRUE(game.waitForImage(screens::showsPrompt, promptly)) << "no title screen";
        screens::startAPausedWave(game);
        ASSERT_TRUE(game.waitForImage(
            [](const Image& i) { return !screens::showsPrompt(i) && screens::shipPixels(i) > 60; },
            promptly))
            << "no game screen";
        game.tap("p");
        EXPECT_TRUE(screens::fireUntilShotsShow(game)) << "no shots";
        game.tap("Escape");
        expectCleanExit(game);
        const auto [rest, soundLines] = splitSoundLines(game.output());
        // the title, the ship, then the rocks of the wave and nothing else
        const std::string start = titleLines(sizes) + readLine(sizes.ship);
        ASSERT_EQ(rest.substr(0, start.size()), start);
        for (const std::string& line : outputLines(rest.substr(start.size()))) {
            EXPECT_EQ(line + "\n", readLine(sizes.rock));
        }
        EXPECT_EQ(soundLines, std::vector<std::string>{"Sound is off for data/" + dataFile.file +
                                                       ": it is not a regular file"});
    } else {
        if (dataFile.use == Use::readWhenAGameStarts) {
            startAGame(game);
        }
        const auto status = game.waitForExit(promptly);
        ASSERT_TRUE(status) << "still running";
        EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
        EXPECT_EQ(status->code, dataFile.exitCode);
        EXPECT_EQ(game.output(), dataFile.output(sizes));
    }
    EXPECT_GT(game.peakResidentKilobytes(), 0);
    EXPECT_LT(game.peakResidentKilobytes(), residentLimitKilobytes);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, NotARegularFile,
                         testing::Combine(testing::ValuesIn(dataFiles),
                                          testing::Values(StandIn::namedPipe, StandIn::socket,
                                                          StandIn::linkToZero)),
                         caseName);

}  // namespace
