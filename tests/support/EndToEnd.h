#pragma once

// End-to-end runs of the real game, for tests that drive it as a player would.
//
// A Game starts its own Xvfb server (24-bit screen, any free display number), copies data/ into
// a fresh temporary working folder, optionally deletes chosen files there or puts other bytes, an
// empty folder, a named pipe, a socket or a link in their place, and starts build/rubblerun in
// that folder on that server.
// Standard output goes through a pseudo-terminal, so the game writes it line by line as it
// would to a console, or through a pipe when the options ask for one or the system has no
// pseudo-terminals (saying so once on standard error). The test then sends real key events
// through XTest, reads the window's pixels, resizes or closes the window, and waits for output
// or the exit status. Every wait here polls with a timeout; only a test that lets the game run
// on for a while (to see the picture move, say) sleeps for a fixed time, of its own choosing.
//
// When the Game is destroyed it kills the game and its server and removes the folder. If the
// test has failed by then, it first saves a screenshot under
// <build>/e2e-failures/<suite>.<test>.png and prints the game's output.
//
//     endtoend::Game game;
//     game.waitForWindow();
//     game.tap("space");
//     game.press("Left");  ...  game.release("Left");
//     game.tap("Right", endtoend::Modifier::alt);
//     game.hide();  ...  game.show();
//     const endtoend::Image shot = game.grab();
//     game.tap("Escape");
//     EXPECT_EQ(game.waitForExit()->code, 0);
//
// Keys are X keysym names: "space", "p", "Escape", "Left", "Right", "Up", "Down", "a".

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ScratchFolder.h"

struct _XDisplay;

namespace endtoend {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;
using WindowId = unsigned long;  // an X window

constexpr Milliseconds defaultTimeout = 30s;

// Polls condition every few milliseconds until it holds or the timeout runs out; returns
// whether it held.
bool waitUntil(const std::function<bool()>& condition, Milliseconds timeout = defaultTimeout);

struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    bool operator==(const Pixel&) const = default;
    bool isBlack() const { return r == 0 && g == 0 && b == 0; }
    bool isWhite() const { return r == 255 && g == 255 && b == 255; }
};

// A window's pixels. Positions count from the bottom-left corner, as OpenGL and drawText do.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;  // rows from the top down, as in the PNG file

    Pixel at(int x, int y) const;  // y from the bottom edge
    // Pixels matching the test in the box x0 <= x < x1, y0 <= y < y1 (from the bottom edge),
    // clipped to the image.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const;
    bool savePng(const std::filesystem::path& file) const;
};

enum class Modifier { none, alt, shift, control };

// A process's end: exited with code (exit(-1) shows as 255), or killed by signal.
struct ExitStatus {
    bool exited = false;
    int code = 0;
    int signal = 0;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// A window's top-left corner on the screen, in pixels.
struct WindowPlace {
    int x = 0;
    int y = 0;
    bool operator==(const WindowPlace&) const = default;
};

// An Xvfb server of our own, so that parallel tests never take each other's keyboard focus.
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1024, int height = 1024);  // throws if Xvfb fails
    ~VirtualDisplay();  // stops the window manager, if one runs, then the server
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return displayName; }  // for DISPLAY, e.g. ":12"
    _XDisplay* connection() const { return display; }

    // Starts openbox on the server and waits until it manages windows: a window manager that
    // honours the full-screen request, as a desktop's does. Throws if it does not start.
    //
    // openbox claims the screen, and says so on the root window, before it reads its settings
    // and theme (whose fonts fontconfig may have to scan first); a window mapped in that time
    // is left unmanaged and unmapped until some later event reaches openbox. So the wait is for
    // the end of its start-up: the command it runs once it manages windows.
    void startWindowManager();

    // A mapped top-level window with this title, if there is one; under a window manager, the
    // program's window inside the manager's frame.
    std::optional<WindowId> findWindow(const std::string& title) const;
    std::optional<WindowSize> size(WindowId window) const;
    std::optional<WindowPlace> place(WindowId window) const;
    WindowSize screenSize() const;

    void focus(WindowId window) const;  // keyboard focus and the pointer into the window
    void press(const std::string& key, Modifier modifier = Modifier::none) const;
    void release(const std::string& key, Modifier modifier = Modifier::none) const;
    void tap(const std::string& key, Modifier modifier = Modifier::none) const;
    void resize(WindowId window, int width, int height) const;
    void move(WindowId window, int x, int y) const;  // top-left corner, in screen pixels
    // Unmaps and maps the window again, as a window manager does when it iconifies a window
    // and brings it back.
    void hide(WindowId window) const;
    void show(WindowId window) const;
    bool viewable(WindowId window) const;
    // What a window manager sends when the user closes the window.
    void requestClose(WindowId window) const;
    // Empty (width 0) if the window cannot be read.
    Image grab(WindowId window) const;

private:
    std::string displayName;
    _XDisplay* display = nullptr;
    int serverPid = -1;
    int windowManagerPid = -1;
    std::unique_ptr<testsupport::ScratchFolder> windowManagerFolder;  // its start-up's marker
};

struct GameOptions {
    std::filesystem::path program;  // default: <build>/rubblerun
    std::vector<std::string> arguments;
    std::vector<std::string> deletedFiles;  // names under data/, removed from the copy
    std::vector<std::pair<std::string, std::string>> replacedFiles;  // name under data/, bytes
    // Names under data/, each replaced by what the function writes: for files too long to hold
    // in the test, whose own memory the game's peak would otherwise show (peakResidentKilobytes).
    std::vector<std::pair<std::string, std::function<void(std::ostream&)>>> writtenFiles;
    std::vector<std::string> foldersInPlace;  // names under data/, each made an empty folder
    std::vector<std::pair<std::string, std::string>> environment;  // added or overridden
    // Names under data/, each made a named pipe that nothing writes to.
    std::vector<std::string> pipesInPlace;
    // Names under data/, each made a socket, as a program listening there would leave it.
    std::vector<std::string> socketsInPlace;
    // Names under data/, each made a symbolic link to the path given ("/dev/zero").
    std::vector<std::pair<std::string, std::string>> linksInPlace;
    // A name under data/ whose opening never returns: a small library preloaded into the game
    // holds it there for good, so that a test can act on a game caught at that moment
    // (Game::waitUntilHeld).
    std::string heldFile;
    bool outputOnPipe = false;   // standard output to a pipe, as in `rubblerun | tee log`
    bool copyData = true;        // false: the working folder has no data/ at all
    bool windowManager = false;  // openbox on the server (VirtualDisplay::startWindowManager)
    WindowSize screen{1024, 1024};
};

class Game {
public:
    explicit Game(GameOptions options = {});  // starts the game; throws if it cannot
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    VirtualDisplay& display() { return *server; }
    const std::filesystem::path& folder() const { return workingFolder; }

    // Waits for the "Rubblerun" window, places it at the screen's top-left corner (there is no
    // window manager to place it, and only a window wholly on the screen can be read) and gives
    // it the keyboard focus. Empty if the game exited first or the timeout ran out.
    std::optional<WindowId> waitForWindow(Milliseconds timeout = defaultTimeout);
    std::optional<WindowId> window() const { return gameWindow; }

    std::string output() const;  // standard output so far
    std::string errors() const;  // standard error so far
    bool waitForOutput(const std::string& text, Milliseconds timeout = defaultTimeout) const;
    // Empty if the game is still running when the timeout runs out.
    std::optional<ExitStatus> waitForExit(Milliseconds timeout = defaultTimeout);
    bool running();
    // Sends the game a signal, as the kernel's out-of-memory killer or an abort would end it.
    void kill(int signal);
    // Waits until the game is held at the opening of GameOptions::heldFile; false if it ended
    // first or the timeout ran out.
    bool waitUntilHeld(Milliseconds timeout = defaultTimeout);
    // The most memory the game held resident at any one time, in kilobytes, once it has ended
    // (waitForExit); 0 before. The kernel counts the test's own resident memory at the moment it
    // started the game too, so a test that measures this keeps large files out of its memory.
    long peakResidentKilobytes() const { return peakResident; }
    // The processor time the game has used so far, all its threads together.
    Milliseconds processorTime() const;

    // Key events go to the game's window (waitForWindow first).
    void press(const std::string& key, Modifier modifier = Modifier::none);
    void release(const std::string& key, Modifier modifier = Modifier::none);
    void tap(const std::string& key, Modifier modifier = Modifier::none);

    Image grab() const;
    // The first grab that passes the test, or empty once the timeout runs out.
    std::optional<Image> waitForImage(const std::function<bool(const Image&)>& test,
                                      Milliseconds timeout = defaultTimeout) const;
    // Resizes the window and waits until the server reports the new size.
    bool resize(int width, int height);
    // Hides the window and waits until the server no longer shows it; shows it again, waits
    // until it can be seen and gives it back the keyboard focus.
    bool hide();
    bool show();
    void requestClose();
    // Saves the window as <build>/e2e-shots/<name>.png for a person to look at; returns the path.
    std::filesystem::path saveScreenshot(const std::string& name) const;

private:
    struct Output;
    void start(const GameOptions& options);
    void launch(const GameOptions& options, int console);
    void stop();
    void reportFailure();

    std::unique_ptr<VirtualDisplay> server;
    std::unique_ptr<testsupport::ScratchFolder> scratch;  // the working folder, until stop()
    std::filesystem::path workingFolder;
    std::unique_ptr<Output> standardOutput;
    std::optional<WindowId> gameWindow;
    std::optional<ExitStatus> exitStatus;
    long peakResident = 0;
    int gamePid = -1;
};

// The lines of a program's output, without their line ends (a carriage return before one too).
std::vector<std::string> outputLines(const std::string& text);

// The build folder and the repository root, for tests that need files from either.
std::filesystem::path buildFolder();
std::filesystem::path sourceFolder();

}  // namespace endtoend
