#pragma once

// The Windows game under Wine, driven from Linux through the end-to-end harness: each Game runs
// `windows/wine-run rubblerun.exe` on an Xvfb server of its own, in the Wine prefix of the
// current run (make test-windows makes it and keeps its wineserver running).
//
// Wine draws a window's frame and title bar itself when no window manager does, inside the X
// window that carries the title; the game's picture is in a child X window, the client area,
// which is what these functions read.
//
//     endtoend::Game game(wine::gameOptions(wine::stagedProgram()));
//     ASSERT_TRUE(wine::waitForClient(game));
//     const auto title = wine::waitForClientImage(game, screens::showsPrompt);

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/EndToEnd.h"
#include "tests/support/ScratchFolder.h"

namespace wine {

namespace fs = std::filesystem;
using endtoend::Image;
using endtoend::Milliseconds;

// The Windows build folder (RUBBLERUN_WINDOWS_BUILD), where the release files are.
fs::path windowsBuild();
// rubblerun.exe as the zip and the installer hold it.
fs::path stagedProgram();
fs::path zipFile();
fs::path setupFile();

// The run's Wine prefix's C: drive, as a Linux folder.
fs::path driveC();

// Options for a Game that starts the program under Wine with these arguments, in the harness's
// working folder (with its copy of data/ unless told otherwise).
endtoend::GameOptions gameOptions(const fs::path& program, std::vector<std::string> arguments = {});

// Runs a Windows command line (a program and its arguments) under Wine to its end, in the
// folder given or the current one; its status is -1 if it did not exit.
struct WineRun {
    int status = -1;
    std::string output;  // standard output and standard error together
};
WineRun runUnderWine(const std::vector<std::string>& commandLine, const fs::path& folder = {});

// Waits for the game's window (see Game::waitForWindow) and for its client area; false if the
// game exited first or the timeout ran out.
bool waitForClient(endtoend::Game& game, Milliseconds timeout = endtoend::defaultTimeout);
// The client area's pixels; empty (width 0) if it cannot be read.
Image grabClient(endtoend::Game& game);
// The first picture of the client area that passes the test, or empty once the timeout runs
// out.
std::optional<Image> waitForClientImage(endtoend::Game& game,
                                        const std::function<bool(const Image&)>& test,
                                        Milliseconds timeout = endtoend::defaultTimeout);

// The lines of the game's standard output so far, without their line ends (\r\n on Windows).
std::vector<std::string> outputLines(const endtoend::Game& game);

// A copy of the staged release, rubblerun.exe with data/, in a folder of its own (named as
// given, under a fresh scratch folder), with chosen files of data/ deleted or given other
// bytes. Removed with the object. The game changes into the folder it sits in, so this is
// where it reads data/ and writes what it writes.
class StagedCopy {
public:
    explicit StagedCopy(const std::vector<std::string>& deletedFiles = {},
                        const std::vector<std::pair<std::string, std::string>>& replacedFiles = {},
                        const std::string& folderName = "Rubblerun");
    const fs::path& folder() const { return root; }
    fs::path program() const { return root / "rubblerun.exe"; }

private:
    testsupport::ScratchFolder scratch{"rubblerun-windows"};
    fs::path root;
};

// Runs the Windows build's probe (tests/windows/probe/WindowProbe.cpp) under Wine with these
// arguments, on the game's X display when a game is given, to its end.
WineRun probe(const std::vector<std::string>& arguments, endtoend::Game* game = nullptr);
// The value of the probe's line "name: value", empty if it printed none.
std::string probeValue(const WineRun& run, const std::string& name);

}  // namespace wine
