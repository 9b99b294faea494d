// The title screen of the real game: what it shows, the models it reads before the window
// opens, what it does without its files or with files too large to use, and quitting.

#include <gtest/gtest.h>

#include <signal.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "entities/Rock.h"
#include "game/TitleView.h"
#include "geometry/Mesh.h"
#include "tests/e2e/ExitChecks.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/ParamNames.h"
#include "tests/support/screens/GameScreenSupport.h"

namespace {

using namespace endtoend;
using screens::isLightBlue;
using screens::promptPixels;
using screens::showsPrompt;

class TitleScreen : public ::testing::Test {
protected:
    Game game;
};

TEST_F(TitleScreen, ReadsTheTitleAndSixteenRocksBeforeTheWindowOpens) {
    ASSERT_TRUE(game.waitForWindow()) << game.output();
    const std::vector<std::string> read = outputLines(game.output());
    const int titleTriangles = screens::rawTriangleCount(sourceFolder() / "data/title.raw");
    const int rockTriangles = screens::rawTriangleCount(sourceFolder() / "data/tetra.raw");
    ASSERT_GE(read.size(), 17u);
    EXPECT_EQ(read[0], "Read " + std::to_string(titleTriangles) + " triangles");
    for (std::size_t i = 1; i <= 16; ++i) {
        EXPECT_EQ(read[i], "Read " + std::to_string(rockTriangles) + " triangles") << "line " << i;
    }
}

TEST_F(TitleScreen, ShowsThePromptInLightBlueAtAThirdOfTheHeightOverDriftingRocks) {
    ASSERT_TRUE(game.waitForWindow());
    const auto first = game.waitForImage(showsPrompt);
    game.saveScreenshot("title-screen");
    ASSERT_TRUE(first) << promptPixels(game.grab()) << " light-blue pixels";
    const Image& image = *first;

    const auto left = screens::leftmost(image, 0, 160, 512, 190, isLightBlue);
    ASSERT_TRUE(left);
    EXPECT_GE(*left, 84);
    EXPECT_LE(*left, 90) << "the prompt starts at x = 256 - 171";
    EXPECT_EQ(image.count(0, 0, 512, 150, isLightBlue) + image.count(0, 200, 512, 512, isLightBlue),
              0)
        << "no light blue away from the prompt";

    // the title model, rocks and stars: plenty lit above and below the prompt
    EXPECT_GT(image.count(0, 200, 512, 512, screens::isLit), 2000);
    EXPECT_GT(image.count(0, 30, 512, 160, screens::isLit), 50);

    // the rocks drift and the title spins: the picture keeps changing
    const auto later = game.waitForImage(
        [&](const Image& next) {
            return screens::changedPatchPixels(image, next, 0, 30, 512, 512) > 500;
        },
        5s);
    EXPECT_TRUE(later);
}

TEST_F(TitleScreen, KeepsThePromptCentredInAWiderWindow) {
    ASSERT_TRUE(game.waitForWindow());
    ASSERT_TRUE(game.resize(1024, 600));
    const auto image = game.waitForImage(
        [](const Image& i) { return i.width == 1024 && i.height == 600 && showsPrompt(i); });
    ASSERT_TRUE(image);
    const auto left = screens::leftmost(*image, 0, 190, 1024, 225, isLightBlue);
    ASSERT_TRUE(left);
    EXPECT_GE(*left, 512 - titlePromptHalfWidth - 1);
    EXPECT_LE(*left, 512 - titlePromptHalfWidth + 5);
}

TEST_F(TitleScreen, EscapeQuitsWithStatusZero) {
    ASSERT_TRUE(game.waitForWindow());
    ASSERT_TRUE(game.waitForImage(showsPrompt));
    game.tap("Escape");
    expectCleanExit(game);
}

// A terminal's Ctrl+C, a session's logout or a package manager stopping the game ends it at once,
// as it ends any program that does not handle the signal: the sound library must not swallow it.
struct StopSignal : testcases::NamedCase {
    int signal;
};

class TitleSignal : public ::testing::TestWithParam<StopSignal> {};

TEST_P(TitleSignal, EndsTheGameAtOnce) {
    Game game;
    ASSERT_TRUE(game.waitForWindow());
    ASSERT_TRUE(game.waitForImage(showsPrompt));
    game.kill(GetParam().signal);
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running after " << GetParam().name;
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, GetParam().signal);
}

INSTANTIATE_TEST_SUITE_P(Title, TitleSignal,
                         ::testing::Values(StopSignal{{"Terminate"}, SIGTERM},
                                           StopSignal{{"Interrupt"}, SIGINT}),
                         ByCaseName{});

TEST_F(TitleScreen, KeysOtherThanSpaceKeepTheTitle) {
    ASSERT_TRUE(game.waitForWindow());
    ASSERT_TRUE(game.waitForImage(showsPrompt));
    for (const char* key : {"a", "p", "Return", "Left", "Up", "Down", "Right"}) {
        game.tap(key);
    }
    game.tap("Left", Modifier::alt);
    const std::size_t readLines = outputLines(game.output()).size();
    // the window events after the keys come through once the keys have been handled
    ASSERT_TRUE(game.resize(600, 600));
    const auto stillTitle =
        game.waitForImage([](const Image& i) { return i.width == 600 && showsPrompt(i); });
    EXPECT_TRUE(stillTitle);
    EXPECT_EQ(outputLines(game.output()).size(), readLines) << "no game started: no models read";
    EXPECT_TRUE(game.running());
}

// ---- missing files at start-up ------------------------------------------------------------

// A model that is gone, or a folder in its place that opens but cannot be read, rather than
// shaping the rocks from nothing.
struct MissingModel {
    std::string file;
    bool folderInPlace = false;
    std::string name = testcases::fileStem(file) + (folderInPlace ? "Folder" : "");
    friend void PrintTo(const MissingModel& model, std::ostream* out) { *out << model.name; }
};

class MissingAtStartUp : public ::testing::TestWithParam<MissingModel> {};

TEST_P(MissingAtStartUp, EndsWithTheMessageAndStatus255BeforeAnyWindow) {
    GameOptions options;
    std::vector<std::string>& changed =
        GetParam().folderInPlace ? options.foldersInPlace : options.deletedFiles;
    changed = {GetParam().file};
    Game run(options);
    const auto status = run.waitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 255);
    // the message ends the output: nothing of sound or the window came before it
    const std::vector<std::string> written = outputLines(run.output());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().find("Unable to open data/" + GetParam().file), 0u) << run.output();
    for (std::size_t i = 0; i + 1 < written.size(); ++i) {
        EXPECT_EQ(written[i].find("Read "), 0u) << written[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Title, MissingAtStartUp,
                         ::testing::Values(MissingModel{"title.raw"}, MissingModel{"tetra.raw"},
                                           MissingModel{"tetra.raw", true}),
                         ByCaseName{});

// ---- sound files that cannot be used -------------------------------------------------------

struct UnusableSound {
    std::string name;
    std::string file;
    bool folder;        // an empty folder in the file's place
    std::string bytes;  // otherwise the file's contents
    std::string said;   // how the one line about it begins

    friend void PrintTo(const UnusableSound& sound, std::ostream* out) { *out << sound.name; }
};

class UnusableSoundAtStartUp : public ::testing::TestWithParam<UnusableSound> {};

// Sound never stops the game: a sound file that cannot be used is silence, like a missing one,
// and one line says which file and why.
TEST_P(UnusableSoundAtStartUp, SaysSoOnceThenShowsTheTitleAndQuitsCleanly) {
    const UnusableSound& sound = GetParam();
    GameOptions options;
    if (sound.folder) {
        options.foldersInPlace = {sound.file};
    } else {
        options.replacedFiles = {{sound.file, sound.bytes}};
    }
    Game run(options);
    ASSERT_TRUE(run.waitForWindow()) << run.output();
    EXPECT_TRUE(run.waitForImage(showsPrompt));
    run.tap("Escape");
    expectCleanExit(run);
    std::vector<std::string> soundLines;
    for (const std::string& line : outputLines(run.output())) {
        if (line.rfind("Sound is off", 0) == 0) {
            soundLines.push_back(line);
        }
    }
    ASSERT_EQ(soundLines.size(), 1u) << run.output();
    EXPECT_EQ(soundLines[0].rfind(sound.said, 0), 0u) << soundLines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Title, UnusableSoundAtStartUp,
    ::testing::Values(UnusableSound{"TuneIsAFolder", "intro.xm", true, "",
                                    "Sound is off for data/intro.xm: it is a folder, not a file"},
                      UnusableSound{"FireSoundIsAFolder", "fire.wav", true, "",
                                    "Sound is off for data/fire.wav: it is a folder, not a file"},
                      UnusableSound{"TuneIsProse", "intro.xm", false, "not a tune\n",
                                    "Sound is off for data/intro.xm: it is not an XM module"},
                      UnusableSound{"ExplosionIsProse", "explode.wav", false, "not a sound\n",
                                    "Sound is off for data/explode.wav: it is not a WAV file"}),
    ByCaseName{});

// With no driver named, the game looks for a sound device itself. Whether the machine has one
// or not (the test machines have none), it writes nothing on standard error, and at most its
// own line on standard output.
TEST(SoundDevice, WithNoDriverNamedOnlyTheGamesOwnLineIsWritten) {
    GameOptions options;
    options.environment = {{"SDL_AUDIODRIVER", ""}};
    Game run(options);
    ASSERT_TRUE(run.waitForWindow()) << run.output();
    EXPECT_TRUE(run.waitForImage(showsPrompt));
    run.tap("Escape");
    expectCleanExit(run);
    EXPECT_EQ(run.errors(), "");
    int soundLines = 0;
    for (const std::string& line : outputLines(run.output())) {
        if (line.rfind("Sound is off", 0) == 0) {
            ++soundLines;
            EXPECT_EQ(line.rfind("Sound is off: ", 0), 0u) << line;
        }
    }
    EXPECT_LE(soundLines, 1) << run.output();
}

// ---- model files too large to use ------------------------------------------------------
// Each is refused with one line naming the file and the limit, with the status of a model that
// cannot be opened, before anything is shaped from it.

// A RAW model of `count` unit triangles standing side by side along x, about as large as the
// title's lettering.
std::string rawModel(const int count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 64);
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i % 1000 / 1000.0);
        text += x + " 0 0  " + x + " 1 0  " + x + " 0 1\n";
    }
    return text;
}

std::string refusal(const std::string& file, const int limit) {
    return "Unable to use data/" + file + ": more than " + std::to_string(limit) + " triangles";
}

struct OversizedModel {
    std::string name;
    std::string file;
    int triangles;
    bool readAtStartUp;  // the title and the rocks; the ship is read when a game starts
    int limit;           // the most triangles the file may hold

    friend void PrintTo(const OversizedModel& c, std::ostream* out) { *out << c.name; }
};

class OversizedModelFile : public ::testing::TestWithParam<OversizedModel> {};

TEST_P(OversizedModelFile, IsRefusedWithTheLimitAndStatus255) {
    const OversizedModel& c = GetParam();
    GameOptions options;
    options.replacedFiles = {{c.file, rawModel(c.triangles)}};
    Game run(options);
    if (!c.readAtStartUp) {
        ASSERT_TRUE(run.waitForWindow()) << run.output();
        ASSERT_TRUE(run.waitForImage(showsPrompt));
        run.tap("space");
    }
    const auto status = run.waitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
    EXPECT_EQ(status->code, 255);
    // the refusal is the last line; at start-up only the models read before it came first
    const std::vector<std::string> written = outputLines(run.output());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), refusal(c.file, c.limit)) << run.output();
    for (std::size_t i = 0; i + 1 < written.size(); ++i) {
        if (c.readAtStartUp) {
            EXPECT_EQ(written[i].find("Read "), 0u) << written[i];
        }
        EXPECT_NE(written[i], "Read " + std::to_string(c.triangles) + " triangles");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, OversizedModelFile,
    ::testing::Values(
        // 50 MB of rock seed: shaping the title's rocks from it would need tens of gigabytes
        OversizedModel{"HugeRockSeed", "tetra.raw", 584793, true, rockSeedTriangleLimit},
        OversizedModel{"RockSeedOneAboveTheLimit", "tetra.raw", rockSeedTriangleLimit + 1, true,
                       rockSeedTriangleLimit},
        OversizedModel{"TitleOneAboveTheLimit", "title.raw", modelTriangleLimit + 1, true,
                       modelTriangleLimit},
        OversizedModel{"ShipOneAboveTheLimit", "newship.raw", modelTriangleLimit + 1, false,
                       modelTriangleLimit}),
    ByCaseName{});

TEST(ModelFileAtTheLimit, IsReadAndShown) {
    GameOptions options;
    options.replacedFiles = {{"title.raw", rawModel(modelTriangleLimit)}};
    Game run(options);
    ASSERT_TRUE(run.waitForWindow()) << run.output();
    EXPECT_TRUE(run.waitForImage(showsPrompt));
    EXPECT_EQ(outputLines(run.output()).front(),
              "Read " + std::to_string(modelTriangleLimit) + " triangles");
    EXPECT_TRUE(run.running());
}

}  // namespace
