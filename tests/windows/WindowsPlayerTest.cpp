// rubblerun.exe as a Windows player meets it, under Wine: started from any folder through its
// full path, a message box that says why the game ended, Alt+Space that never opens the
// system menu while Alt+F4 still closes the window, and the manifest that keeps the window
// sharp and at its size in real pixels on a scaled display.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "entities/Rock.h"
#include "tests/e2e/ExitChecks.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/ParamNames.h"
#include "tests/support/screens/GameScreenSupport.h"
#include "tests/windows/WineGame.h"

// Last: its macros (None, Bool, Status) would break GoogleTest's headers.
#include <X11/Xlib.h>

namespace {

using namespace endtoend;
namespace fs = std::filesystem;
using screens::showsPrompt;

// Options for a game started through the full path of its program, from the harness's working
// folder, which has no data/ of its own.
GameOptions fromElsewhere(const fs::path& program) {
    GameOptions options = wine::gameOptions(program);
    options.copyData = false;
    return options;
}

// ---- started from any folder ---------------------------------------------------------------

struct FolderCase : testcases::NamedCase {
    const char* folder;  // the release's folder, under a scratch folder
};

class StartedFromElsewhere : public ::testing::TestWithParam<FolderCase> {};

// The working folder is the harness's, without data/; the game finds its own beside it, plays a
// wave and quits with status 0.
TEST_P(StartedFromElsewhere, FindsItsDataBesideItAndPlays) {
    const wine::StagedCopy release({}, {}, GetParam().folder);
    Game game(fromElsewhere(release.program()));
    ASSERT_FALSE(fs::exists(game.folder() / "data")) << "the working folder has no data/";
    ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
    ASSERT_TRUE(wine::waitForClientImage(game, showsPrompt)) << game.output();
    game.tap("space");
    EXPECT_TRUE(wine::waitForClientImage(game, [](const Image& i) {
        return !showsPrompt(i) && screens::shipPixels(i) > 60;
    })) << "no wave";
    game.tap("Escape");
    expectCleanExit(game);
    const int shipTriangles = screens::rawTriangleCount(sourceFolder() / "data/newship.raw");
    EXPECT_NE(game.output().find("Read " + std::to_string(shipTriangles) + " triangles"),
              std::string::npos)
        << game.output();
}

INSTANTIATE_TEST_SUITE_P(WindowsGame, StartedFromElsewhere,
                         ::testing::Values(FolderCase{{"PlainFolder"}, "Rubblerun"},
                                           FolderCase{{"FolderWithSpacesAndLettersBeyondAscii"},
                                                      "Spiele f\xc3\xbcr Dich/R\xc3\xbc"
                                                      "bblerun \xc3\x86\xc3\xb8"}),
                         ByCaseName{});

// ---- the message box -----------------------------------------------------------------------

struct BoxCase : testcases::NamedCase {
    std::vector<std::string> deletedFiles;
    std::vector<std::pair<std::string, std::string>> replacedFiles;
    bool neededOnlyByAGame;  // the title comes up first, and space starts the game that needs it
    std::string line;        // the box's text, and the last line of standard output
    std::string lineEnd;     // what standard output has after it
    int status;
};

// One more triangle than a rock's seed may hold.
std::string oversizedRockSeed() {
    std::string model;
    for (int i = 0; i <= rockSeedTriangleLimit; ++i) {
        model += "0 0 0 1 0 0 0 1 0\n";
    }
    return model;
}

class MessageBox : public ::testing::TestWithParam<BoxCase> {};

// The box shows the line, titled "Rubblerun", with the game's window gone; the game waits for
// the player to press OK, then ends with the status the line's failure has always had.
// Standard output holds the line exactly as before.
TEST_P(MessageBox, ShowsTheLineThatEndsTheGameUntilThePlayerPressesOk) {
    const BoxCase& c = GetParam();
    const wine::StagedCopy release(c.deletedFiles, c.replacedFiles);
    Game game(fromElsewhere(release.program()));
    if (c.neededOnlyByAGame) {
        ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
        ASSERT_TRUE(wine::waitForClientImage(game, showsPrompt));
        game.tap("space");
    }
    const wine::WineRun box = wine::probe({"box", "30"}, &game);
    ASSERT_EQ(box.status, 0) << box.output << game.output();
    EXPECT_EQ(wine::probeValue(box, "text"), c.line) << box.output;
    EXPECT_EQ(wine::probeValue(box, "game window"), c.neededOnlyByAGame ? "hidden" : "none");
    EXPECT_TRUE(game.running()) << "ended before the player pressed OK";
    Image screen = game.display().grab(DefaultRootWindow(game.display().connection()));
    screen.savePng(buildFolder() / "e2e-shots" / ("windows-box-" + std::string(c.name) + ".png"));

    const wine::WineRun ok = wine::probe({"press", "ok"}, &game);
    ASSERT_EQ(ok.status, 0) << ok.output;
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, c.status);
    const std::string output = game.output();
    const std::string last = c.line + c.lineEnd;
    ASSERT_GE(output.size(), last.size()) << output;
    EXPECT_EQ(output.substr(output.size() - last.size()), last) << output;
}

INSTANTIATE_TEST_SUITE_P(
    WindowsGame, MessageBox,
    ::testing::Values(
        BoxCase{
            {"NoTitleModel"}, {"title.raw"}, {}, false, "Unable to open data/title.raw", "", 255},
        BoxCase{
            {"NoShipModel"}, {"newship.raw"}, {}, true, "Unable to open data/newship.raw", "", 255},
        BoxCase{{"NoShipTexture"}, {"ship.png"}, {}, true, "Can't load file", "\r\n", 1},
        BoxCase{{"DamagedShipTexture"},
                {},
                {{"ship.png", "\x89PNG\r\n\x1a\n broken"}},
                true,
                "Can't load file",
                "\r\n",
                1},
        BoxCase{{"OversizedRockModel"},
                {},
                {{"tetra.raw", oversizedRockSeed()}},
                false,
                "Unable to use data/tetra.raw: more than " + std::to_string(rockSeedTriangleLimit) +
                    " triangles",
                "\r\n",
                255}),
    ByCaseName{});

// ---- Alt+Space and Alt+F4 ------------------------------------------------------------------

class WindowsKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(wine::waitForClient(game)) << game.output() << game.errors();
        ASSERT_TRUE(wine::waitForClientImage(game, showsPrompt));
    }

    Game game{wine::gameOptions(wine::stagedProgram())};
};

// Windows sends the window the system command SC_KEYMENU for Alt+Space; the default window
// procedure would open the system menu there and not come back until it closed.
TEST_F(WindowsKeys, TheSystemCommandOfAltSpaceOpensNoMenu) {
    const wine::WineRun sent = wine::probe({"keymenu"}, &game);
    EXPECT_EQ(wine::probeValue(sent, "system command"), "handled") << sent.output;
    EXPECT_EQ(wine::probeValue(sent, "menu"), "none") << sent.output;
    // the game goes on: space on the title starts a wave
    game.tap("space");
    EXPECT_TRUE(wine::waitForClientImage(game, [](const Image& i) { return !showsPrompt(i); }));
    game.tap("Escape");
    expectCleanExit(game);
}

// Alt+Space as the keyboard sends it, held in a wave as a strafing player holds it: the shot
// leaves the ship, and no menu opens.
TEST_F(WindowsKeys, AltSpaceInAWaveFiresAndOpensNoMenu) {
    screens::startAPausedWave(game);
    ASSERT_TRUE(wine::waitForClientImage(game, [](const Image& i) { return !showsPrompt(i); }));
    game.tap("p");
    game.tap("space", Modifier::alt);
    EXPECT_TRUE(wine::waitForClientImage(
        game, [](const Image& i) { return screens::shotPixels(i) >= 6; }, 5s))
        << "no shot left the ship";
    const wine::WineRun menus = wine::probe({"menus"}, &game);
    EXPECT_EQ(wine::probeValue(menus, "menu"), "none") << menus.output;
    game.tap("Escape");
    expectCleanExit(game);
}

// Alt+F4 closes the window as the window system's close does: status 0.
TEST_F(WindowsKeys, AltF4StillClosesTheWindow) {
    game.tap("F4", Modifier::alt);
    expectCleanExit(game);
}

// ---- scaled displays -----------------------------------------------------------------------

// The manifest built into rubblerun.exe, as Windows reads it when it starts the program.
TEST(WindowsManifest, DeclaresTheGameAwareOfEachMonitorsScaling) {
    const wine::WineRun read = wine::probe({"resources", wine::stagedProgram().string()});
    ASSERT_EQ(read.status, 0) << read.output;
    // the manifest's lines, as the probe prints them
    const std::string& manifest = read.output;
    ASSERT_NE(wine::probeValue(read, "manifest"), "none") << read.output;
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << read.output;
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos)
        << read.output;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << read.output;
    EXPECT_EQ(wine::probeValue(read, "product name"), "Rubblerun");
}

// The client area is the 512 by 512 pixels the game asked for, as Windows reports it and as
// the screen shows it. (Wine draws every window at its pixel size whatever its manifest says,
// so the stretching that a scaled Windows display gives a window without one is not seen here.)
TEST_F(WindowsKeys, TheWindowOpensAt512By512Pixels) {
    const wine::WineRun window = wine::probe({"window"}, &game);
    EXPECT_EQ(wine::probeValue(window, "client"), "512 512") << window.output;
    EXPECT_EQ(wine::grabClient(game).width, 512);
    EXPECT_EQ(wine::grabClient(game).height, 512);
}

}  // namespace
