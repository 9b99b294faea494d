// The installed command: it finds the game's folders from its own real location wherever the
// tree is, starts the game there from any working folder with every argument as given, hands
// back the game's exit status, and says where it looked when the data folder is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/release/support/ReleaseSupport.h"

namespace {

using namespace release;

// Installs the build afresh for each test into a temporary tree, so a test can move it, link to
// it, delete its data or replace its program without touching another's copy. SetUp stages the
// install first; prefix() and launcher() then point into it. Tests that need a window drive the
// game through expectTitleThenCleanExit or endtoend::Game, while the others build a shell line
// with fromElsewhere, pass it to run and compare output and status. The two parameterized fixtures
// derive from this one, so each parameter gets an install of its own.
class InstalledCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const CommandResult install = stageInstall(staging.path() / "tree");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // half-made tree.
        ASSERT_EQ(install.status, 0) << install.output;
    }

    fs::path prefix() const { return staging.path() / "tree/usr"; }
    fs::path launcher() const { return prefix() / launcherPath; }

    // The command line that runs the launcher from an unrelated folder with these arguments.
    std::string fromElsewhere(const fs::path& command, const std::vector<std::string>& arguments) {
        // The && matters: if the cd fails, the launcher does not run from the wrong folder and the
        // line's status is that of cd.
        std::string line = "cd " + quoted(elsewhere.path().string()) + " && " + quoted(command);
        for (const std::string& argument : arguments) {
            // An empty argument is written as '' and so still counts as one argument for the
            // shell.
            line += " " + quoted(argument);
        }
        return line;
    }

    TemporaryFolder staging;
    TemporaryFolder elsewhere;
};

TEST_F(InstalledCommand, ShowsTheTitleFromAnUnrelatedFolderAndQuitsOnEscape) {
    expectTitleThenCleanExit(launcher());
}

TEST_F(InstalledCommand, ShowsTheTitleOnceTheTreeIsMovedElsewhere) {
    const fs::path moved = staging.path() / "moved/somewhere/else";
    // Only the parent is created, because the rename itself makes the last folder, "else".
    fs::create_directories(moved.parent_path());
    fs::rename(staging.path() / "tree", moved);
    // With the old path gone, a pass cannot come from files left where the tree was installed.
    ASSERT_FALSE(fs::exists(launcher()));
    expectTitleThenCleanExit(moved / "usr" / launcherPath);
}

TEST_F(InstalledCommand, ShowsTheTitleWhenStartedThroughALinkInAnotherFolder) {
    // Nothing of the game lies near the link, so a launcher that searched from the link's folder
    // instead of its target's would find no data.
    const fs::path link = elsewhere.path() / "bin/rubblerun";
    fs::create_directories(link.parent_path());
    fs::create_symlink(launcher(), link);
    expectTitleThenCleanExit(link);
}

// The window library takes -display: the window opens on the server it names, not on the one
// in DISPLAY.
TEST_F(InstalledCommand, HandsItsArgumentsToTheWindowLibrary) {
    endtoend::VirtualDisplay named;
    endtoend::GameOptions options;
    options.program = launcher();
    options.arguments = {"-display", named.name()};
    options.copyData = false;
    endtoend::Game game(options);
    std::optional<endtoend::WindowId> window;
    ASSERT_TRUE(endtoend::waitUntil([&] {
        // The wait also ends when the game stops, so an early exit is reported at once with the
        // game's output by the assertion on the window.
        window = named.findWindow("Rubblerun");
        return window.has_value() || !game.running();
    }));
    ASSERT_TRUE(window) << game.output() << game.errors();
    EXPECT_FALSE(game.display().findWindow("Rubblerun")) << "nothing on the DISPLAY server";
    named.move(*window, 0, 0);
    named.focus(*window);
    EXPECT_TRUE(endtoend::waitUntil([&] { return showsTitlePrompt(named.grab(*window)); }));
    named.tap("Escape");
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running after Escape";
    EXPECT_EQ(status->code, 0);
}

TEST_F(InstalledCommand, WithoutItsDataFolderSaysInOneLineWhereItLookedAndFails) {
    fs::remove_all(prefix() / dataPath);
    const CommandResult result = run(fromElsewhere(launcher(), {}));
    // canonical is applied to the prefix alone, since it throws for a path that does not exist and
    // the data folder has just been removed.
    const fs::path looked = fs::canonical(prefix()) / dataPath;
    EXPECT_EQ(result.status, 1);
    // Standard output and standard error are compared as a whole, so a second line from either
    // would fail.
    EXPECT_EQ(result.output,
              "rubblerun: cannot find the game's data folder " + looked.string() + "\n");
}

// ---- arguments and status, through a stand-in for the game ---------------------------------

// Prints its working folder and each argument in brackets, then exits with status 7.
constexpr const char* standIn =
    "#!/bin/sh\n"
    "pwd\n"
    "for argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done\n"
    "exit 7\n";

struct Arguments {
    const char* name;
    std::vector<std::string> list;
};

// GoogleTest finds this by argument-dependent lookup and names the parameter with it in failure
// messages; it has to stay in the type's namespace.
void PrintTo(const Arguments& a, std::ostream* os) {
    *os << a.name;
}

class PassingThrough : public InstalledCommand, public ::testing::WithParamInterface<Arguments> {};

TEST_P(PassingThrough, EveryArgumentArrivesUnchangedAndTheStatusComesBack) {
    const fs::path program = prefix() / programPath;
    fs::remove(program);
    // The stream is a temporary that closes at the end of the statement, so the script is fully
    // written, and no longer open for writing, when it is run.
    std::ofstream(program) << standIn;
    // A file made by ofstream has no execute bit, so it must be set before the launcher can start
    // it.
    fs::permissions(program, fs::perms::owner_all);

    const CommandResult result = run(fromElsewhere(launcher(), GetParam().list));
    std::string expected = (fs::canonical(prefix()) / "share/games/rubblerun").string() + "\n";
    for (const std::string& argument : GetParam().list) {
        // For SpacesAndEmpty this gives [two words], [] and [  padded  ], so a dropped empty
        // argument or a trimmed space shows up.
        expected += "[" + argument + "]\n";
    }
    EXPECT_EQ(result.output, expected);
    // 7 differs from the 1 the command returns when its own data folder is missing, so the two
    // cannot be confused.
    EXPECT_EQ(result.status, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, PassingThrough,
    ::testing::Values(Arguments{"None", {}},
                      Arguments{"WindowOptions", {"-geometry", "1024x768", "-display", ":0"}},
                      Arguments{"SpacesAndEmpty", {"two words", "", "  padded  "}},
                      Arguments{"ShellCharacters", {"*", "$HOME", "a\"b", "it's", "`id`", "a;b"}},
                      Arguments{"DashesAndLines", {"--", "-", "line one\nline two"}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- the game's own exit statuses, through the command -------------------------------------

struct MissingFile {
    // The part before the dot also becomes the test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* file;
    int status;
    const char* message;
    bool neededOnlyByAGame;  // the title screen comes up first, and space starts a game
};

void PrintTo(const MissingFile& m, std::ostream* os) {
    *os << m.file;
}

class GameStatus : public InstalledCommand, public ::testing::WithParamInterface<MissingFile> {};

TEST_P(GameStatus, ComesBackUnchangedWithTheGamesMessage) {
    // The data folder itself stays, so the command still starts the game and the failure is the
    // game's own.
    fs::remove(prefix() / dataPath / GetParam().file);
    endtoend::GameOptions options;
    options.program = launcher();
    options.copyData = false;
    endtoend::Game game(options);
    // The key is sent only once the prompt is on the screen; in the other case the game ends by
    // itself and there is no title to wait for.
    if (GetParam().neededOnlyByAGame) {
        ASSERT_TRUE(game.waitForWindow()) << game.output() << game.errors();
        ASSERT_TRUE(game.waitForImage(showsTitlePrompt));
        game.tap("space");
    }
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, GetParam().status);
    EXPECT_NE(game.output().find(GetParam().message), std::string::npos) << game.output();
}

INSTANTIATE_TEST_SUITE_P(Launcher, GameStatus,
                         ::testing::Values(MissingFile{"ship.png", 1, "Can't load file", true},
                                           MissingFile{"title.raw", 255,
                                                       "Unable to open data/title.raw", false}),
                         [](const auto& test) {
                             const std::string name = test.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
