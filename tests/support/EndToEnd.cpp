/*
 * Runs a game under test on a private X server and lets a test play it, watch it and end it. A
 * Game owns a VirtualDisplay, a scratch folder and an Output; its constructor brings up the
 * server, fills the working folder, forks the program, and then starts a thread that drains its
 * standard output. Keys go in as XTest events, and a test observes the window's pixels, the
 * drained text, stderr.txt and the exit status. Most waits poll a condition through waitUntil.
 * waitForWindow has to find the window before grab, resize, hide, show or requestClose have
 * anything to act on.
 */
#include "tests/support/EndToEnd.h"

#include "support/xvfb/Xvfb.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GlDriver.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace endtoend {

namespace {

// A wait can overrun its timeout by about one interval plus the time its condition takes to
// evaluate.
constexpr Milliseconds pollInterval = 5ms;
constexpr Milliseconds serverStartTimeout = 15s;
constexpr Milliseconds windowManagerStartTimeout = 15s;
// This also bounds the wait for the window manager to go and, in waitForExit, for the last of the
// game's output.
constexpr Milliseconds serverStopTimeout = 5s;
// findTitled compares whole titles, so this has to equal the title the game gives its window, not
// just begin it.
constexpr const char* gameTitle = "Rubblerun";
// Made in the working folder by the preloaded library once it holds the game.
constexpr const char* heldMarker = "held-at-open";

// X errors (a window that went away mid-query, a grab during a resize) are recorded instead of
// ending the test process, as Xlib's default handler would.
std::atomic<int> lastXError{0};
// Xlib ignores the return value. The handler keeps the latest error code, so code that wants to
// know about its own requests clears lastXError first and calls XSync afterwards, as grab does.
int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

// The handler belongs to the whole process, not to one connection, so setting it once serves every
// VirtualDisplay.
void installXErrorHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] { XSetErrorHandler(recordXError); });
}

// Reads errno, so it must be called before anything else can change the value the failed call
// left.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Waits for a child without blocking; empty while it runs. Once it has ended, its peak resident
// memory in kilobytes goes to peakKilobytes, if given.
std::optional<ExitStatus> reap(const int pid, long* peakKilobytes = nullptr) {
    int status = 0;
    rusage usage{};
    // The result is 0 while the child runs and -1 once it has already been collected; both come
    // back as empty. A child's status can therefore be had a single time, and callers must keep
    // it.
    const pid_t result = wait4(pid, &status, WNOHANG, &usage);
    if (result != pid) {
        return std::nullopt;
    }
    if (peakKilobytes != nullptr) {
        *peakKilobytes = usage.ru_maxrss;
    }
    ExitStatus exit;
    // An ordinary exit(3) gives exited true, code 3 and signal 0; a death by SIGKILL gives exited
    // false, code 0 and signal 9. Code 0 means success only when exited is true.
    exit.exited = WIFEXITED(status);
    exit.code = exit.exited ? WEXITSTATUS(status) : 0;
    exit.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return exit;
}

std::optional<ExitStatus> waitForChild(const int pid, const Milliseconds timeout) {
    std::optional<ExitStatus> status;
    waitUntil([&] { return (status = reap(pid)).has_value(); }, timeout);
    return status;
}

// Stops a child with a signal, then for good if it does not go.
void endChild(const int pid, const int signal, const bool group) {
    // The child may not have made its own group yet, so signal it by itself as well.
    if (group) {
        // A negative pid addresses the process group of that number, which exists once the child
        // has called setsid.
        kill(-pid, signal);
    }
    kill(pid, signal);
    // The child must not have been collected before: reap would stay empty for the whole timeout,
    // and the pid might by then belong to another process.
    if (!waitForChild(pid, serverStopTimeout)) {
        if (group) {
            kill(-pid, SIGKILL);
        }
        kill(pid, SIGKILL);
        // SIGKILL cannot be ignored, so this blocking wait ends, and it leaves no zombie behind.
        waitpid(pid, nullptr, 0);
    }
}

// A child that outlives a crashed test process would keep its server or window forever.
void endWithParent() {
    // The setting survives execv but is not inherited over fork, so the child itself makes it
    // before becoming another program. Linux ties it to the thread that forked: when that thread
    // ends, the child is killed, even if the test process goes on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

unsigned int modifierKeysym(const Modifier modifier) {
    switch (modifier) {
        case Modifier::alt:
            return XK_Alt_L;
        case Modifier::shift:
            return XK_Shift_L;
        case Modifier::control:
            return XK_Control_L;
        case Modifier::none:
            break;
    }
    // NoSymbol tells sendKey to send the key by itself.
    return NoSymbol;
}

// Turns a key symbol into the number of a physical key on this server's keyboard; the name serves
// the error message alone.
KeyCode keycodeOf(Display* display, const KeySym keysym, const std::string& name) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) {
        throw std::invalid_argument("no key on the test keyboard for " + name);
    }
    return code;
}

void sendKey(Display* display, const std::string& key, const Modifier modifier, const bool press) {
    // Names are X's own, such as "Return", "space" or "a". The keycode stands for the physical
    // key, so "A" presses the same key as "a", and a capital needs Modifier::shift as well.
    const KeySym keysym = XStringToKeysym(key.c_str());
    if (keysym == NoSymbol) {
        throw std::invalid_argument("unknown key name " + key);
    }
    const KeyCode code = keycodeOf(display, keysym, key);
    const KeySym modifierSym = modifierKeysym(modifier);
    // The modifier goes down before the key and comes up after it, as a player's fingers do.
    if (press && modifierSym != NoSymbol) {
        XTestFakeKeyEvent(display, keycodeOf(display, modifierSym, "modifier"), True, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
    if (!press && modifierSym != NoSymbol) {
        XTestFakeKeyEvent(display, keycodeOf(display, modifierSym, "modifier"), False, CurrentTime);
    }
    // Once this returns the server has handled the events, but the game may not have read them
    // yet, so tests still have to wait for their effect.
    XSync(display, False);
}

// Counts the zero bits below a colour mask: 0xff0000 gives 16, 0x00ff00 gives 8 and 0x0000ff gives
// 0. An empty mask gives 0 instead of looping forever.
int shift(unsigned long mask) {
    int bits = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// A socket file at `path`, left behind by a listener that has gone.
void makeSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a terminating zero. The structure starts out zeroed, so copying
    // at most one byte less than its size keeps that zero.
    if (path.string().size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        fail("socket " + path.string());
    }
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // It is bind that creates the file, and closing the socket does not remove it. bind fails if
    // the name is taken, which is why copyData removes the name first.
    const bool bound = listener >= 0 && bind(listener, reinterpret_cast<const sockaddr*>(&address),
                                             sizeof address) == 0;
    if (listener >= 0) {
        close(listener);
    }
    if (!bound) {
        fail("socket " + path.string());
    }
}

// The game's data folder: a copy of data/, then the test's deletions, replacements, folders,
// named pipes, sockets and links.
void copyData(const std::filesystem::path& data, const GameOptions& options) {
    namespace fs = std::filesystem;
    // The steps below run in a fixed order, so where two options name the same file the later step
    // wins: a file both replaced and listed in linksInPlace ends up as the link.
    if (fs::exists(sourceFolder() / "data")) {
        fs::copy(sourceFolder() / "data", data, fs::copy_options::recursive);
    } else {
        // Without a data/ in the source tree the folder starts empty, and the test's own files can
        // still be put in it.
        fs::create_directory(data);
    }
    for (const std::string& name : options.deletedFiles) {
        // Removing a name that does not exist is not an error, so the steps below can also add
        // entries that data/ lacks.
        fs::remove(data / name);
    }
    for (const auto& [name, bytes] : options.replacedFiles) {
        std::ofstream(data / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    for (const auto& [name, write] : options.writtenFiles) {
        std::ofstream file(data / name, std::ios::binary | std::ios::trunc);
        write(file);
    }
    for (const std::string& name : options.foldersInPlace) {
        fs::remove(data / name);
        fs::create_directory(data / name);
    }
    for (const std::string& name : options.pipesInPlace) {
        fs::remove(data / name);
        // Opening a named pipe for reading normally blocks until somebody opens it for writing, so
        // a plain open in the game would wait here.
        if (mkfifo((data / name).c_str(), 0644) != 0) {
            fail("named pipe " + name);
        }
    }
    for (const std::string& name : options.socketsInPlace) {
        fs::remove(data / name);
        makeSocket(data / name);
    }
    for (const auto& [name, target] : options.linksInPlace) {
        fs::remove(data / name);
        // The target is stored as given: it need not exist, and a relative one is resolved from
        // the folder that holds the link.
        fs::create_symlink(target, data / name);
    }
}

// Everything the game's process is started with, made before the fork.
struct Launch {
    std::vector<std::string> arguments;  // the program first
    std::filesystem::path folder;
    std::string display;
    std::string errorFile;
    std::string preload;   // LD_PRELOAD: the holding library, the GL driver of a sanitized game
    std::string heldFile;  // as the game opens it
    std::string heldMarker;
    int console = -1;   // the game's side of the terminal
    int terminal = -1;  // the test's side, which the game does not keep
};

// In the forked child: becomes the game, in a group of its own so that the game and anything it
// starts end together, with standard output on the console and standard error in a file.
[[noreturn]] void becomeTheGame(Launch& launch, const GameOptions& options) {
    // Makes the child leader of a new session and of a group whose number is its own pid, which is
    // what endChild relies on when it signals -pid. It also detaches the game from the terminal
    // the tests run in.
    setsid();
    endWithParent();
    close(launch.terminal);
    const int errors = open(launch.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nothing = open("/dev/null", O_RDONLY);
    // Standard input is at its end from the start, so a read returns at once instead of waiting on
    // the tester's keyboard.
    dup2(nothing, STDIN_FILENO);
    // Copies made by dup2 do not carry the close-on-exec flag, so standard output stays open in
    // the game even when console is a pipe end opened with O_CLOEXEC.
    dup2(launch.console, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    // The game has to run in its working folder for relative names such as data/ to reach the
    // test's copy. _exit skips the exit handlers and buffered output inherited from the test
    // process.
    if (chdir(launch.folder.c_str()) != 0) {
        _exit(126);
    }
    setenv("DISPLAY", launch.display.c_str(), 1);
    // The final 0 keeps a value that is already in the environment, so whoever runs the tests can
    // choose another renderer or audio driver. DISPLAY is always replaced.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!launch.preload.empty()) {
        setenv("LD_PRELOAD", launch.preload.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
        // The preloaded libraries come before the sanitizer's runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Options are separated by colons and a later one overrides an earlier one, so the added
        // setting wins over the caller's.
        const std::string asanOptions =
            std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
        setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
#endif
    }
    if (!launch.heldFile.empty()) {
        setenv("RUBBLERUN_HELD_FILE", launch.heldFile.c_str(), 1);
        setenv("RUBBLERUN_HELD_MARKER", launch.heldMarker.c_str(), 1);
    }
    // These come last, so a test can override any variable set above.
    for (const auto& [variable, value] : options.environment) {
        setenv(variable.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    for (std::string& argument : launch.arguments) {
        // The pointers refer into launch.arguments, so those strings must stay unchanged until
        // execv.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // execv returns only on failure, and the test then sees an exit with code 127.
    _exit(127);
}

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) {
        return "unnamed";
    }
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would split a file name into folders:
    // "Sizes/Window.Fits/0" becomes "Sizes_Window.Fits_0".
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name;
}

}  // namespace

// Tests the condition before the deadline, so it is evaluated at least once even with a zero
// timeout, and a change during the last sleep still counts. The steady clock keeps the wait
// independent of changes to the system time.
bool waitUntil(const std::function<bool()>& condition, const Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(pollInterval);
    }
}

std::filesystem::path buildFolder() {
    return RUBBLERUN_BINARY_DIR;
}
std::filesystem::path sourceFolder() {
    return RUBBLERUN_SOURCE_DIR;
}

// Blank lines are kept, but a final newline adds no empty line: "a\r\n\nb\n" gives "a", "" and
// "b". Empty text gives no lines.
std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        all.push_back(line);
    }
    return all;
}

// ---- Image

Pixel Image::at(const int x, const int y) const {
    // The pixels are stored from the top row down while y counts up from the bottom: in an image
    // 480 high, y = 0 reads row 479. There is no range check, so x and y must lie inside the
    // image.
    return pixels[static_cast<std::size_t>((height - 1 - y) * width + x)];
}

int Image::count(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const {
    // The rectangle leaves out x1 and y1 and is cut to the image, as at requires. For a width of
    // 640, x from -5 to 700 becomes 0 to 640; a rectangle wholly outside counts 0.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    int matches = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            matches += test(at(x, y)) ? 1 : 0;
        }
    }
    return matches;
}

bool Image::savePng(const std::filesystem::path& file) const {
    // The pixel array is handed to libpng as raw bytes with width * 3 to a row, so padding inside
    // Pixel would shear the picture.
    static_assert(sizeof(Pixel) == 3, "pixels are packed RGB triples");
    // A failed grab yields an image of size zero, for which no file is made.
    if (width <= 0 || height <= 0) {
        return false;
    }
    std::filesystem::create_directories(file.parent_path());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const bool written =
        png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), width * 3, nullptr) != 0;
    png_image_free(&image);
    return written;
}

// ---- VirtualDisplay

VirtualDisplay::VirtualDisplay(const int width, const int height) {
    installXErrorHandler();
    const xvfb::Server server = xvfb::start(width, height, serverStartTimeout, endWithParent);
    // An empty display name is how a failed start shows.
    if (server.display.empty()) {
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }
    serverPid = server.pid;
    displayName = server.display;
    display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        // The destructor does not run for an object whose constructor throws, so the server has to
        // be ended here.
        endChild(serverPid, SIGKILL, false);
        throw std::runtime_error("cannot connect to Xvfb on " + displayName);
    }
    // Held keys send one press and one release, so that a test sees exactly what it sent.
    XAutoRepeatOff(display);
    XSync(display, False);
}

VirtualDisplay::~VirtualDisplay() {
    // Goes in the reverse order of the start. The connection must close while the server still
    // lives, since Xlib by default ends the whole process when it finds a connection broken.
    if (windowManagerPid > 0) {
        endChild(windowManagerPid, SIGTERM, false);
    }
    if (display != nullptr) {
        XCloseDisplay(display);
    }
    if (serverPid > 0) {
        endChild(serverPid, SIGTERM, false);
    }
}

namespace {

// The window manager's own window, once it has announced that it runs.
bool windowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool read =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &left, &data) == Success;
    // Asking for a property that does not exist also returns Success, with no type and a count of
    // 0, so the type and the count decide.
    const bool announced = read && type == XA_WINDOW && count == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return announced;
}

// The first viewable window with this title among window and its descendants, depth first.
std::optional<WindowId> findTitled(Display* display, const Window window, const std::string& title,
                                   const int depth) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<WindowId> found;
    // A window may vanish between two queries; the call then fails and that branch counts as
    // holding no match.
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            XWindowAttributes attributes{};
            // A window with the right title that is not yet on screen is passed over, so the
            // caller's polling goes on until it is viewable.
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
        // a window manager's frames hold the programs' windows a level or two down
        if (!found && depth > 0) {
            found = findTitled(display, children[i], title, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

void VirtualDisplay::startWindowManager() {
    // A second call leaves the running window manager alone.
    if (windowManagerPid > 0) {
        return;
    }
    windowManagerFolder = std::make_unique<testsupport::ScratchFolder>("rubblerun-openbox");
    const std::string started = windowManagerFolder->path("started");
    const std::string startupCommand = "touch '" + started + "'";
    windowManagerPid = fork();
    if (windowManagerPid < 0) {
        fail("fork for the window manager");
    }
    if (windowManagerPid == 0) {
        endWithParent();
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        setenv("DISPLAY", displayName.c_str(), 1);
        // openbox runs the startup command once it is up, so the file it touches shows that
        // openbox got that far. If the program is missing, the child exits with 127 and the wait
        // below ends early.
        execlp("openbox", "openbox", "--startup", startupCommand.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    bool ended = false;
    const auto managesWindows = [&] {
        return std::filesystem::exists(started) && windowManagerRuns(display);
    };
    waitUntil(
        [&] {
            // reap reports an end once and is empty afterwards, so the result must be remembered
            // and not asked for again.
            ended = ended || reap(windowManagerPid).has_value();
            return ended || managesWindows();
        },
        windowManagerStartTimeout);
    if (ended || !managesWindows()) {
        if (!ended) {
            // A child that has ended was already collected by reap, so only a live one is
            // signalled.
            endChild(windowManagerPid, SIGKILL, false);
        }
        // Keeps the destructor from signalling a pid that is no longer ours, and lets a later call
        // try again.
        windowManagerPid = -1;
        throw std::runtime_error("openbox did not start (is the openbox package installed?)");
    }
}

std::optional<WindowId> VirtualDisplay::findWindow(const std::string& title) const {
    // The depth falls by one at each level, so 2 covers three levels of windows below the root.
    constexpr int framesDeep = 2;
    return findTitled(display, DefaultRootWindow(display), title, framesDeep);
}

std::optional<WindowSize> VirtualDisplay::size(const WindowId window) const {
    XWindowAttributes attributes{};
    // A window that has gone gives an empty result; the X error itself is taken by recordXError.
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return std::nullopt;
    }
    return WindowSize{attributes.width, attributes.height};
}

std::optional<WindowPlace> VirtualDisplay::place(const WindowId window) const {
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translates the window's own corner into root coordinates, so the place is right even inside
    // a window manager's frame, where the window's attributes are relative to the frame.
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ==
        0) {
        return std::nullopt;
    }
    return WindowPlace{x, y};
}

WindowSize VirtualDisplay::screenSize() const {
    const int screen = DefaultScreen(display);
    return WindowSize{DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

void VirtualDisplay::focus(const WindowId window) const {
    const auto extent = size(window);
    if (extent) {
        // The pointer goes to the middle of the window: for 640 by 480, to (320, 240).
        XWarpPointer(display, None, window, 0, 0, 0, 0, extent->width / 2, extent->height / 2);
    }
    // X refuses the focus to a window that is not viewable, which is why show waits for that
    // first. If the window later goes away, the focus falls back to the window under the pointer.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void VirtualDisplay::press(const std::string& key, const Modifier modifier) const {
    sendKey(display, key, modifier, true);
}

void VirtualDisplay::release(const std::string& key, const Modifier modifier) const {
    sendKey(display, key, modifier, false);
}

// There is no pause between the two events, so the game may read both at once. A test that needs a
// key held calls press and release itself.
void VirtualDisplay::tap(const std::string& key, const Modifier modifier) const {
    press(key, modifier);
    release(key, modifier);
}

void VirtualDisplay::resize(const WindowId window, const int width, const int height) const {
    // With a window manager running this is a request that it may alter or delay, so Game::resize
    // polls for the size afterwards. X rejects a width or height of 0.
    XResizeWindow(display, window, static_cast<unsigned int>(width),
                  static_cast<unsigned int>(height));
    XSync(display, False);
}

void VirtualDisplay::move(const WindowId window, const int x, const int y) const {
    XMoveWindow(display, window, x, y);
    XSync(display, False);
}

void VirtualDisplay::hide(const WindowId window) const {
    XUnmapWindow(display, window);
    XSync(display, False);
}

void VirtualDisplay::show(const WindowId window) const {
    XMapWindow(display, window);
    XSync(display, False);
}

bool VirtualDisplay::viewable(const WindowId window) const {
    XWindowAttributes attributes{};
    // IsViewable means that the window and all its ancestors are mapped, so a window in a hidden
    // frame is not viewable.
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void VirtualDisplay::requestClose(const WindowId window) const {
    XEvent event{};
    // This is the message a window manager sends for its close button. It asks the program to
    // close and does not destroy the window, so the game decides what follows.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

Image VirtualDisplay::grab(const WindowId window) const {
    Image image;
    const auto extent = size(window);
    if (!extent) {
        return image;
    }
    // Clears an earlier error so that the check below sees what this request caused. X refuses the
    // image if the window is hidden or partly off the screen, or has shrunk since its size was
    // read.
    lastXError = 0;
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned int>(extent->width),
                             static_cast<unsigned int>(extent->height), AllPlanes, ZPixmap);
    XSync(display, False);
    if (shot == nullptr || lastXError != 0) {
        if (shot != nullptr) {
            XDestroyImage(shot);
        }
        return image;
    }
    image.width = shot->width;
    image.height = shot->height;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    const int redShift = shift(shot->red_mask);
    const int greenShift = shift(shot->green_mask);
    const int blueShift = shift(shot->blue_mask);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The masks pick out the channels: with a red mask of 0xff0000, the value 0x12ab34
            // gives red 0x12. This relies on channels eight bits wide.
            const unsigned long value = XGetPixel(shot, x, y);
            image.pixels[static_cast<std::size_t>(y * image.width + x)] =
                Pixel{static_cast<std::uint8_t>((value & shot->red_mask) >> redShift),
                      static_cast<std::uint8_t>((value & shot->green_mask) >> greenShift),
                      static_cast<std::uint8_t>((value & shot->blue_mask) >> blueShift)};
        }
    }
    XDestroyImage(shot);
    return image;
}

// ---- Game

// The game's standard output, drained from the pseudo-terminal (or pipe) by a thread of its own
// so that the game never blocks on a full buffer.
struct Game::Output {
    // Stays -1 until a terminal or pipe is open. The destructor closes it, but after the reader,
    // which reads from it, has been joined.
    int terminal = -1;  // the test's side
    std::thread reader;
    // Guards text, which the reader appends to while tests take snapshots; it is mutable so that
    // the const snapshot can lock it.
    mutable std::mutex lock;
    std::string text;
    std::atomic<bool> closed{false};

    void drain() {
        char buffer[4096];
        while (true) {
            // The blocking read happens outside the lock, so snapshot does not wait for the game
            // to write. When the other side has closed, a pipe returns 0 and a Linux
            // pseudo-terminal fails with EIO; both end the loop.
            const ssize_t got = read(terminal, buffer, sizeof buffer);
            if (got > 0) {
                const std::lock_guard<std::mutex> guard(lock);
                text.append(buffer, static_cast<std::size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                break;  // the game and everything it started have closed the terminal
            }
        }
        // Set after the last append, so whoever sees it true finds the whole output in text.
        closed = true;
    }

    std::string snapshot() const {
        const std::lock_guard<std::mutex> guard(lock);
        return text;
    }

    // Opens the pseudo-terminal and returns the game's side of it, in raw mode: no \r before
    // \n, so the test reads what the game wrote. The test holds that side open until the game
    // has it, so the reader never sees it closed before the game starts.
    //
    // Where the system has no pseudo-terminals (a build chroot without /dev/pts), a pipe takes
    // its place: the game writes its standard output unbuffered, so the same bytes arrive.
    int openConsole() {
        // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal.
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        if (terminal < 0) {
            return pipeInsteadOfTerminal("posix_openpt", errno);
        }
        // The game's side cannot be opened until it has been granted and unlocked.
        if (grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
            fail("pseudo-terminal");
        }
        const std::string name = ptsname(terminal);
        const int console = open(name.c_str(), O_RDWR | O_NOCTTY);
        if (console < 0) {
            return pipeInsteadOfTerminal(name, errno);
        }
        termios raw{};
        tcgetattr(console, &raw);
        cfmakeraw(&raw);
        tcsetattr(console, TCSANOW, &raw);
        return console;
    }

    // Says once in the test's log why there is no terminal, then opens a pipe.
    int pipeInsteadOfTerminal(const std::string& what, const int error) {
        const std::string reason = what + ": " + std::strerror(error);
        // When only the game's side failed to open, the test's side is already open and must be
        // closed before openPipe overwrites its descriptor.
        if (terminal >= 0) {
            close(terminal);
            terminal = -1;
        }
        static std::once_flag said;
        std::call_once(said, [&] {
            std::cerr << "No pseudo-terminal here (" << reason
                      << "): the game's standard output goes through a pipe.\n";
        });
        return openPipe();
    }

    // Opens a pipe instead and returns its writing end.
    int openPipe() {
        int ends[2] = {-1, -1};
        // Close-on-exec keeps stray copies of both ends out of programs started later; a writing
        // end left open there would keep the reader from seeing the end of the output.
        if (pipe2(ends, O_CLOEXEC) != 0) {
            fail("pipe for standard output");
        }
        terminal = ends[0];
        return ends[1];
    }

    ~Output() {
        // join waits until drain has seen the end of the output, so the game must have ended
        // before an Output is destroyed. Otherwise this blocks.
        if (reader.joinable()) {
            reader.join();
        }
        if (terminal >= 0) {
            close(terminal);
        }
    }
};

Game::Game(GameOptions options) : standardOutput(std::make_unique<Output>()) {
    server = std::make_unique<VirtualDisplay>(options.screen.width, options.screen.height);
    if (options.windowManager) {
        server->startWindowManager();
    }
    scratch = std::make_unique<testsupport::ScratchFolder>("rubblerun-e2e");
    workingFolder = scratch->path();
    try {
        // If the start fails halfway, Game's destructor does not run, so stop is called here to
        // end a game that may already have been forked.
        start(options);
    } catch (...) {
        stop();
        throw;
    }
}

void Game::start(const GameOptions& options) {
    // an installed game is started without data/, since it finds its own
    if (options.copyData) {
        copyData(workingFolder / "data", options);
    }
    const int console =
        options.outputOnPipe ? standardOutput->openPipe() : standardOutput->openConsole();
    launch(options, console);
    // The child has its own copy by now. While the test's copy is open the reader cannot see the
    // end of the output, even after the game has gone.
    close(console);
    // The thread holds a plain pointer, which stays good because stop joins it before the Output
    // is freed.
    standardOutput->reader = std::thread([output = standardOutput.get()] { output->drain(); });
}

// Starts the program on the game's own server, in the working folder, its standard output on
// the console.
void Game::launch(const GameOptions& options, const int console) {
    Launch plan;
    const std::filesystem::path program =
        options.program.empty() ? buildFolder() / "rubblerun" : options.program;
    plan.arguments.push_back(program.string());
    plan.arguments.insert(plan.arguments.end(), options.arguments.begin(), options.arguments.end());
    plan.folder = workingFolder;
    plan.display = server->name();
    plan.errorFile = (workingFolder / "stderr.txt").string();
    std::vector<std::string> preloads;
    if (!options.heldFile.empty()) {
        preloads.push_back(RUBBLERUN_HOLD_LIBRARY);
        // The name is relative to the working folder, in the form the game uses when it opens the
        // file.
        plan.heldFile = "data/" + options.heldFile;
        plan.heldMarker = (workingFolder / heldMarker).string();
    }
#if defined(__SANITIZE_ADDRESS__)
    // A sanitized game's leak check must see Mesa's allocations under Mesa's own names.
    if (const std::string driver = glDriverPreload(); !driver.empty()) {
        preloads.push_back(driver);
    }
#endif
    // Joins the libraries with colons: a.so and b.so give "a.so:b.so". With none, plan.preload
    // stays empty and the child leaves LD_PRELOAD as it was.
    for (const std::string& library : preloads) {
        plan.preload += (plan.preload.empty() ? "" : ":") + library;
    }
    plan.console = console;
    plan.terminal = standardOutput->terminal;
    // The reader thread starts after this fork, so the child cannot inherit Output's lock in a
    // locked state.
    gamePid = fork();
    if (gamePid < 0) {
        fail("fork for the game");
    }
    if (gamePid == 0) {
        becomeTheGame(plan, options);
    }
}

Game::~Game() {
    // The report needs the window, the output and the working folder, so it comes before stop
    // takes them away.
    if (::testing::Test::HasFailure()) {
        reportFailure();
    }
    stop();
}

void Game::stop() {
    if (gamePid > 0 && !exitStatus) {
        // A game that ended by itself is collected here with its status and peak memory; one that
        // still runs is killed with its group, and exitStatus stays empty.
        exitStatus = reap(gamePid, &peakResident);
        if (!exitStatus) {
            endChild(gamePid, SIGKILL, true);
        }
    }
    standardOutput.reset();  // joins the reader once the game's side of the terminal is gone
    // The server goes after the game, and the folder goes last because the game and the window
    // manager run with files in such folders.
    server.reset();
    scratch.reset();
}

void Game::reportFailure() {
    // Once the game has ended there is no window left to grab, but its output can still be
    // printed.
    if (gameWindow && running()) {
        const Image image = grab();
        const auto file = buildFolder() / "e2e-failures" / (currentTestName() + ".png");
        if (image.savePng(file)) {
            std::cerr << "The game's window at the failure: " << file.string() << "\n";
        }
    }
    std::cerr << "The game's standard output:\n"
              << output() << "\nIts standard error:\n"
              << errors() << "\n";
}

std::optional<WindowId> Game::waitForWindow(const Milliseconds timeout) {
    waitUntil(
        [&] {
            // Looked up afresh on each round; the wait gives up early once the game has ended.
            gameWindow = server->findWindow(gameTitle);
            return gameWindow.has_value() || !running();
        },
        timeout);
    if (gameWindow) {
        // At the origin a window no larger than the screen is wholly visible, as grab needs, and
        // with the focus it receives the keys.
        server->move(*gameWindow, 0, 0);
        server->focus(*gameWindow);
    }
    return gameWindow;
}

std::string Game::output() const {
    // After stop has dropped the Output there is no text left to return.
    return standardOutput ? standardOutput->snapshot() : std::string();
}

std::string Game::errors() const {
    return testsupport::fileBytes(workingFolder / "stderr.txt");
}

bool Game::waitForOutput(const std::string& text, const Milliseconds timeout) const {
    // Searches everything written since the start, so text that came earlier matches at once. To
    // see a second occurrence a test must look at output itself.
    return waitUntil([&] { return output().find(text) != std::string::npos; }, timeout);
}

bool Game::running() {
    if (!exitStatus && gamePid > 0) {
        // The status can be collected once, so it is stored here, and later calls answer from
        // exitStatus without asking the system.
        exitStatus = reap(gamePid, &peakResident);
    }
    return !exitStatus.has_value();
}

Milliseconds Game::processorTime() const {
    // /proc/<pid>/stat: the name in parentheses, then the state (field 3) and, as fields 14
    // and 15, the user and system time of all the process's threads in clock ticks.
    const std::string stat = testsupport::fileBytes("/proc/" + std::to_string(gamePid) + "/stat");
    // The program's name may itself hold spaces or parentheses, so the fields are counted from the
    // last closing one.
    const std::size_t nameEnd = stat.rfind(')');
    if (gamePid <= 0 || nameEnd == std::string::npos) {
        return Milliseconds{0};
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    long long ticks = 0;
    // The text after the parenthesis begins with field 3, so the count starts there and adds up
    // fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) {
            ticks += std::stoll(field);
        }
    }
    // Multiplying before dividing keeps the fraction: at 100 ticks a second, 25 ticks give 250 ms,
    // in steps of 10 ms.
    return Milliseconds{ticks * 1000 / sysconf(_SC_CLK_TCK)};
}

std::optional<ExitStatus> Game::waitForExit(const Milliseconds timeout) {
    waitUntil([&] { return !running(); }, timeout);
    // The exit can be seen before the reader has taken the last bytes. This second wait is
    // bounded, since another process the game started could still hold the terminal open.
    if (exitStatus && standardOutput) {
        // Everything the game wrote is in once its side of the terminal has closed.
        waitUntil([&] { return standardOutput->closed.load(); }, serverStopTimeout);
    }
    return exitStatus;
}

void Game::kill(const int signal) {
    // running collects a game that has ended, so no signal goes to a pid the system may have given
    // to another process.
    if (running()) {
        ::kill(gamePid, signal);
    }
}

bool Game::waitUntilHeld(const Milliseconds timeout) {
    const std::filesystem::path marker = workingFolder / heldMarker;
    waitUntil([&] { return std::filesystem::exists(marker) || !running(); }, timeout);
    // The marker alone decides: a game that was held and has ended since still counts as held.
    // Without a heldFile option no marker is asked for.
    return std::filesystem::exists(marker);
}

void Game::press(const std::string& key, const Modifier modifier) {
    // Keys go to whichever window has the focus on the server, not to gameWindow as such, so
    // waitForWindow should come first.
    server->press(key, modifier);
}

void Game::release(const std::string& key, const Modifier modifier) {
    server->release(key, modifier);
}

void Game::tap(const std::string& key, const Modifier modifier) {
    server->tap(key, modifier);
}

Image Game::grab() const {
    return gameWindow ? server->grab(*gameWindow) : Image{};
}

std::optional<Image> Game::waitForImage(const std::function<bool(const Image&)>& test,
                                        const Milliseconds timeout) const {
    std::optional<Image> found;
    waitUntil(
        [&] {
            Image image = grab();
            // A failed grab has width 0 and is skipped, so the test function is not given an empty
            // image.
            if (image.width > 0 && test(image)) {
                // Returns the very image that passed; another grab could already show a later
                // frame.
                found = std::move(image);
            }
            return found.has_value();
        },
        timeout);
    return found;
}

bool Game::resize(const int width, const int height) {
    if (!gameWindow) {
        return false;
    }
    server->resize(*gameWindow, width, height);
    // The change takes effect some time after the request, and the result is false if the window
    // does not reach exactly this size in time.
    return waitUntil([&] { return server->size(*gameWindow) == WindowSize{width, height}; });
}

bool Game::hide() {
    if (!gameWindow) {
        return false;
    }
    server->hide(*gameWindow);
    return waitUntil([&] { return !server->viewable(*gameWindow); });
}

bool Game::show() {
    if (!gameWindow) {
        return false;
    }
    server->show(*gameWindow);
    if (!waitUntil([&] { return server->viewable(*gameWindow); })) {
        return false;
    }
    // The focus has to be given again after the window returns, and the wait above makes sure that
    // X accepts it.
    server->focus(*gameWindow);
    return true;
}

void Game::requestClose() {
    if (gameWindow) {
        server->requestClose(*gameWindow);
    }
}

std::filesystem::path Game::saveScreenshot(const std::string& name) const {
    const auto file = buildFolder() / "e2e-shots" / (name + ".png");
    // The result of savePng is dropped: the path comes back even if there was no window to grab,
    // and an earlier picture of the same name is overwritten.
    grab().savePng(file);
    return file;
}

}  // namespace endtoend
