/*
 * Builds shell command lines that hand Windows programs to the windows/wine-run script, and reads
 * the resulting game windows through Xlib. The folder of the run's Wine prefix comes from a second
 * script, windows/wine-paths. For a Game, the script is the program the harness starts and the
 * Windows program is its first argument; one-off commands and the probe run to their end and
 * return status and output. Picture functions look the client window up afresh on each call, so no
 * window id is kept between them.
 */
#include "tests/windows/WineGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/release/support/ReleaseSupport.h"

// Last: its macros (None, Bool, Status) would break GoogleTest's headers.
#include <X11/Xlib.h>

namespace wine {

namespace {

// A variable set to an empty string counts as unset. With an empty fallback, as for the zip and
// the installer, the result is then an empty path, which tests can check for.
fs::path fromEnvironment(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? fs::path(value) : fallback;
}

// The run's Wine session, as windows/wine-paths gives it to windows/wine-run.
fs::path session() {
    // The single quotes leave $here and $session to the inner sh, which has here in its
    // environment and sources the script to see its variables. printf %s adds no newline that
    // would end up in the path.
    const std::string command = "here='" + (endtoend::sourceFolder() / "windows").string() +
                                "' sh -c '. \"$here/wine-paths\" && printf %s \"$session\"'";
    FILE* const shell = popen(command.c_str(), "r");
    if (shell == nullptr) {
        throw std::runtime_error("cannot run sh for windows/wine-paths");
    }
    std::string folder;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
        folder.append(buffer, n);
    }
    // An empty name must not pass: driveC() would turn it into the relative path prefix/drive_c,
    // under whatever folder the tests run in.
    if (pclose(shell) != 0 || folder.empty()) {
        throw std::runtime_error("windows/wine-paths names no Wine session");
    }
    return folder;
}

fs::path wineRun() {
    return endtoend::sourceFolder() / "windows/wine-run";
}

// The largest mapped child of the game's top-level window.
std::optional<endtoend::WindowId> clientWindow(endtoend::Game& game) {
    const auto top = game.window();
    if (!top) {
        return std::nullopt;
    }
    Display* display = game.display().connection();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, *top, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<endtoend::WindowId> client;
    // Starting at 0 with a strict comparison leaves out children without area and keeps the first
    // of equals. A 640x480 child (307200) wins over a 640x20 one (12800).
    long largest = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable &&
            long{attributes.width} * attributes.height > largest) {
            largest = long{attributes.width} * attributes.height;
            client = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return client;
}

}  // namespace

fs::path windowsBuild() {
    return fromEnvironment("RUBBLERUN_WINDOWS_BUILD",
                           endtoend::sourceFolder() / "build-windows/game");
}

fs::path stagedProgram() {
    return windowsBuild() / "windows/stage/Rubblerun/rubblerun.exe";
}

fs::path zipFile() {
    return fromEnvironment("RUBBLERUN_WINDOWS_ZIP", {});
}

fs::path setupFile() {
    return fromEnvironment("RUBBLERUN_WINDOWS_SETUP", {});
}

// Runs the shell script again on each call, and throws if that yields no session.
fs::path driveC() {
    return session() / "prefix/drive_c";
}

endtoend::GameOptions gameOptions(const fs::path& program, std::vector<std::string> arguments) {
    endtoend::GameOptions options;
    options.program = wineRun();
    // Wine renders a terminal as a console of its own, escape sequences and all; a pipe is what
    // a redirect gives the game on Windows.
    options.outputOnPipe = true;
    options.arguments.push_back(program.string());
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return options;
}

WineRun runUnderWine(const std::vector<std::string>& commandLine, const fs::path& folder) {
    std::string command;
    if (!folder.empty()) {
        // With &&, a failed cd ends the command before Wine is started, and its status is the one
        // returned.
        command = "cd " + release::quoted(folder.string()) + " && ";
    }
    command += release::quoted(wineRun().string());
    for (const std::string& argument : commandLine) {
        command += " " + release::quoted(argument);
    }
    const release::CommandResult result = release::run(command);
    return {result.status, result.output};
}

bool waitForClient(endtoend::Game& game, const Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!game.waitForWindow(timeout)) {
        return false;
    }
    // Both waits share one deadline: if the window took 3 s of 10, the client area gets the
    // remaining 7. The max below keeps an overrun from becoming a negative timeout.
    const auto left =
        std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
    // An exited game also ends the wait, so running() is asked again to tell the two outcomes
    // apart.
    return endtoend::waitUntil([&] { return clientWindow(game).has_value() || !game.running(); },
                               std::max(left, Milliseconds{0})) &&
           game.running();
}

Image grabClient(endtoend::Game& game) {
    const auto client = clientWindow(game);
    return client ? game.display().grab(*client) : Image{};
}

std::optional<Image> waitForClientImage(endtoend::Game& game,
                                        const std::function<bool(const Image&)>& test,
                                        const Milliseconds timeout) {
    std::optional<Image> found;
    endtoend::waitUntil(
        [&] {
            Image image = grabClient(game);
            // The width check keeps an unreadable picture from reaching the caller's test; polling
            // simply goes on.
            if (image.width > 0 && test(image)) {
                found = std::move(image);
            }
            return found.has_value();
        },
        timeout);
    return found;
}

StagedCopy::StagedCopy(const std::vector<std::string>& deletedFiles,
                       const std::vector<std::pair<std::string, std::string>>& replacedFiles,
                       const std::string& folderName)
    : root(scratch.path() / fs::u8path(folderName)) {
    // root is built from scratch, so scratch must stay declared before it in the class.
    fs::create_directories(root);
    fs::copy(stagedProgram().parent_path(), root, fs::copy_options::recursive);
    for (const std::string& name : deletedFiles) {
        // Removing a name that is not there is no error.
        fs::remove(root / "data" / name);
    }
    for (const auto& [name, bytes] : replacedFiles) {
        // Replacing comes after deleting, so a name in both lists ends up present with the new
        // bytes. A name new to data/ is created.
        std::ofstream out(root / "data" / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

WineRun probe(const std::vector<std::string>& arguments, endtoend::Game* game) {
    std::string command;
    if (game != nullptr) {
        // Set in front of the command, DISPLAY changes for this one process only, not for the
        // tests.
        command = "DISPLAY=" + release::quoted(game->display().name()) + " ";
    }
    command += release::quoted(wineRun().string()) + " " +
               release::quoted((windowsBuild() / WINDOWS_PROBE).string());
    for (const std::string& argument : arguments) {
        command += " " + release::quoted(argument);
    }
    const release::CommandResult result = release::run(command);
    return {result.status, result.output};
}

std::string probeValue(const WineRun& run, const std::string& name) {
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind(name + ": ", 0) == 0) {
            return line.substr(name.size() + 2);
        }
    }
    return "";
}

std::vector<std::string> outputLines(const endtoend::Game& game) {
    std::vector<std::string> lines;
    std::istringstream in(game.output());
    // Blank lines are kept, and a last line still without its line end is returned as far as it
    // has come.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace wine
