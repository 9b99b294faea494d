// The end-to-end harness itself, against a shell in place of the game and a window of our own.
#include "tests/support/EndToEnd.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <ostream>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace endtoend;

// The script is a single argument, the operand of sh's -c, so its quotes, semicolons and $ are
// left for that sh to read. Callers add their file and environment changes to the returned options
// before they construct a Game from them.
GameOptions shell(const std::string& script) {
    GameOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", script};
    return options;
}

TEST(HarnessProcess, RunsInACopyOfDataWithChosenFilesDeletedOrReplaced) {
    const std::filesystem::path repositoryData = sourceFolder() / "data";
    // Without the original in place, a missing "tetra present" would prove nothing about the
    // deletion.
    ASSERT_TRUE(std::filesystem::exists(repositoryData / "tetra.raw"));
    // The bare echo ends the line that the replaced title.raw leaves open, since "1 2 oops" has no
    // newline of its own.
    GameOptions options = shell(
        "test -e data/tetra.raw && echo tetra present; cat data/title.raw; echo; "
        "echo \"display $DISPLAY\"; echo \"extra $RUBBLERUN_EXTRA\"; pwd");
    options.deletedFiles = {"tetra.raw"};
    options.replacedFiles = {{"title.raw", "1 2 oops"}};
    options.environment = {{"RUBBLERUN_EXTRA", "set"}};
    Game run(options);
    const auto status = run.waitForExit();
    ASSERT_TRUE(status);
    const std::string output = run.output();
    EXPECT_EQ(output.find("tetra present"), std::string::npos);
    EXPECT_NE(output.find("1 2 oops\n"), std::string::npos);
    // The closing newline pins the whole value: a display ":1" is not satisfied by a printed
    // ":10".
    EXPECT_NE(output.find("display " + run.display().name() + "\n"), std::string::npos);
    EXPECT_NE(output.find("extra set\n"), std::string::npos);
    EXPECT_NE(output.find(run.folder().string() + "\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(repositoryData / "tetra.raw")) << "only the copy changes";
}

struct StatusCase {
    std::string name;
    std::string script;
    // The braces give exited, code and signal in that order: {true, 255, 0} is an exit with status
    // 255, {false, 0, 9} a death by signal 9 with the code left at 0.
    ExitStatus expected;

    friend void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }
};

class HarnessExit : public ::testing::TestWithParam<StatusCase> {};

TEST_P(HarnessExit, ReportsTheStatusAndEveryLineWritten) {
    // One line goes to each stream before the case's own ending, so comparing both streams whole
    // also shows that they are kept apart.
    Game run(shell("echo first; echo second >&2; " + GetParam().script));
    const auto status = run.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->exited, GetParam().expected.exited);
    EXPECT_EQ(status->code, GetParam().expected.code);
    EXPECT_EQ(status->signal, GetParam().expected.signal);
    // A terminal by default turns each \n written to it into \r\n, so a \r left in the output
    // would fail here.
    EXPECT_EQ(run.output(), "first\n") << "lines end in \\n alone, as the game wrote them";
    EXPECT_EQ(run.errors(), "second\n");
}

// The prefix "Statuses" and the case names are spelled out again in casesWithoutATerminal; a
// renaming here must be repeated there, or the filter no longer selects the case.
INSTANTIATE_TEST_SUITE_P(Statuses, HarnessExit,
                         ::testing::Values(StatusCase{"Zero", "exit 0", {true, 0, 0}},
                                           // exit(-1) reaches the parent as 255
                                           StatusCase{"MinusOne", "exit 255", {true, 255, 0}},
                                           StatusCase{"Killed", "kill -9 $$", {false, 0, 9}}),
                         ByCaseName{});

TEST(HarnessProcess, SeesOutputWhileTheProgramRunsAndEndsItOnTeardown) {
    pid_t pid = 0;
    {
        // With exec, sleep takes over the shell's process and keeps the id printed by $$. Run as a
        // child, it would have an id that the last check never looks at.
        Game run(shell("echo ready $$; exec sleep 600"));
        ASSERT_TRUE(run.waitForOutput("ready"));
        EXPECT_TRUE(run.running());
        EXPECT_FALSE(run.waitForExit(50ms));
        // Skips the six characters of "ready "; stoi stops at the newline, so "ready 4321\n" gives
        // 4321.
        pid = std::stoi(run.output().substr(6));
    }
    // Signal 0 is not delivered, it only asks whether the process exists. A zombie still counts as
    // existing, so the program must have been reaped as well as ended.
    EXPECT_NE(kill(pid, 0), 0) << "the program outlived its Game";
}

TEST(HarnessProcess, PutsPipesSocketsAndLinksInPlaceOfChosenFiles) {
    // -L looks at the link itself while -c follows it, so "device" is printed only if the link
    // really leads to the character device.
    GameOptions options = shell(
        "test -p data/fire.wav && echo pipe; test -S data/explode.wav && echo socket; "
        "test -L data/ship.png && readlink data/ship.png; test -c data/ship.png && echo device");
    options.pipesInPlace = {"fire.wav"};
    options.socketsInPlace = {"explode.wav"};
    options.linksInPlace = {{"ship.png", "/dev/zero"}};
    Game run(options);
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.output(), "pipe\nsocket\n/dev/zero\ndevice\n");
}

// The program opens every other file as usual and stops for good at the held one, until the
// test ends it.
TEST(HarnessProcess, HoldsTheProgramAtTheOpeningOfTheHeldFile) {
    // exec makes cat the process that stops at the held file, so the later SIGKILL strikes it
    // directly and not a shell waiting for it.
    GameOptions options =
        shell("cat data/tetra.raw >/dev/null && echo opened; exec cat data/title.raw");
    options.heldFile = "title.raw";
    Game run(options);
    ASSERT_TRUE(run.waitUntilHeld()) << run.output() << run.errors();
    ASSERT_TRUE(run.waitForOutput("opened\n"));
    EXPECT_FALSE(run.waitForExit(200ms)) << "the held opening returned";
    run.kill(SIGKILL);
    const auto status = run.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, SIGKILL);
    // The exact comparison also shows that not a byte of title.raw was printed.
    EXPECT_EQ(run.output(), "opened\n");
}

// The script never opens title.raw, so only the program's end can finish the wait, and the answer
// must then be false.
TEST(HarnessProcess, WaitingForAHoldThatNeverComesEndsWhenTheProgramDoes) {
    GameOptions options = shell("echo done");
    options.heldFile = "title.raw";
    Game run(options);
    EXPECT_FALSE(run.waitUntilHeld());
    EXPECT_FALSE(run.running());
}

// The peak counts the program's whole life, however briefly it held the memory.
TEST(HarnessProcess, ReportsThePeakResidentMemoryOfTheEndedProgram) {
    constexpr long heldKilobytes = 64 * 1024;
    Game small(shell("exit 0"));
    // tr replaces the zero bytes because a shell variable cannot hold them. The shell itself then
    // holds 64 MB in x and lets go of it before exiting, so a size taken only at the end would
    // miss it.
    Game large(shell("x=$(head -c " + std::to_string(heldKilobytes * 1024) +
                     " /dev/zero | tr '\\0' a); x=; exit 0"));
    // This shell may already have ended, but it has not been waited for yet.
    EXPECT_EQ(small.peakResidentKilobytes(), 0) << "nothing to tell before it ends";
    ASSERT_TRUE(small.waitForExit());
    ASSERT_TRUE(large.waitForExit());
    EXPECT_GT(small.peakResidentKilobytes(), 0);
    // Subtracting the small run cancels the shell's own size. The tenth of slack asks for more
    // than 58982 of the 65536 kilobytes.
    EXPECT_GT(large.peakResidentKilobytes() - small.peakResidentKilobytes(),
              heldKilobytes * 9 / 10);
}

// A window of our own on the harness's server, titled like the game's.
class HarnessWindow : public ::testing::Test {
protected:
    VirtualDisplay server;
    // Initialised from server, so it must stay declared after it.
    Display* display = server.connection();
    Window window = 0;

    void SetUp() override {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0,
                                     0x000000);
        XStoreName(display, window, "Rubblerun");
        // Chosen before the window is mapped, so that no event is missed. The structure events
        // land in the same queue as the keys, and keyEvents drops them.
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        XMapWindow(display, window);
        XSync(display, False);
        // X refuses the input focus to a window that is not viewable, so the mapping has to be
        // seen before focus is called.
        ASSERT_TRUE(waitUntil([&] { return server.findWindow("Rubblerun") == window; }));
        server.focus(window);
    }

    // Key events as "press Left alt" / "release space".
    std::vector<std::string> keyEvents() {
        // False keeps the events already queued; True would throw them away.
        XSync(display, False);
        std::vector<std::string> events;
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == KeyPress || event.type == KeyRelease) {
                // Index 0 is the key's unshifted symbol, so the name does not depend on the
                // modifiers held.
                const KeySym keysym = XLookupKeysym(&event.xkey, 0);
                std::string line = std::string(event.type == KeyPress ? "press " : "release ") +
                                   XKeysymToString(keysym);
                // The state is that of the moment just before the event: pressing Alt_L does not
                // carry alt yet, while releasing it still does.
                if ((event.xkey.state & Mod1Mask) != 0) {
                    line += " alt";
                }
                events.push_back(line);
            }
        }
        return events;
    }
};

TEST_F(HarnessWindow, FindsOnlyMappedWindowsByTitle) {
    EXPECT_FALSE(server.findWindow("Something else"));
    XUnmapWindow(display, window);
    XSync(display, False);
    EXPECT_FALSE(server.findWindow("Rubblerun"));
}

TEST_F(HarnessWindow, SendsKeysWithAndWithoutAlt) {
    server.tap("space");
    server.press("Left", Modifier::alt);
    server.release("Left", Modifier::alt);
    server.tap("p");
    std::vector<std::string> events;
    // keyEvents empties the queue each time, so the polls are added up until all eight events are
    // there: two for each tap, two for the press with alt and two for its release.
    ASSERT_TRUE(waitUntil([&] {
        const auto more = keyEvents();
        events.insert(events.end(), more.begin(), more.end());
        return events.size() >= 8;
    }));
    EXPECT_EQ(events, (std::vector<std::string>{"press space", "release space", "press Alt_L",
                                                "press Left alt", "release Left alt",
                                                "release Alt_L alt", "press p", "release p"}));
}

TEST_F(HarnessWindow, HeldKeyDoesNotRepeat) {
    server.press("Up");
    // Longer than the server's autorepeat delay.
    std::this_thread::sleep_for(800ms);
    server.release("Up");
    std::vector<std::string> events;
    ASSERT_TRUE(waitUntil([&] {
        const auto more = keyEvents();
        events.insert(events.end(), more.begin(), more.end());
        return events.size() >= 2;
    }));
    EXPECT_EQ(events, (std::vector<std::string>{"press Up", "release Up"}));
}

TEST_F(HarnessWindow, GrabsPixelsCountedFromTheBottomLeftAndSavesThemAsPng) {
    const GC gc = XCreateGC(display, window, 0, nullptr);
    // The number serves directly as a pixel value, which is the colour itself where the visual has
    // eight bits each for red, green and blue, red highest.
    XSetForeground(display, gc, 0x3366CC);
    XFillRectangle(display, window, gc, 0, 0, 200, 100);
    XSetForeground(display, gc, 0xFFFFFF);
    // Rows 90 to 99 from the top of a window 100 high are rows 0 to 9 from the bottom.
    XFillRectangle(display, window, gc, 0, 90, 20, 10);  // X counts from the top
    XFreeGC(display, gc);
    XSync(display, False);

    const Image image = server.grab(window);
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    EXPECT_EQ(image.at(100, 50), (Pixel{0x33, 0x66, 0xCC}));
    EXPECT_TRUE(image.at(0, 0).isWhite());
    EXPECT_EQ(image.count(0, 0, 200, 100, [](Pixel p) { return p.isWhite(); }), 20 * 10);
    // Starts just above the white block, with bounds far beyond the image that must be cut to its
    // size.
    EXPECT_EQ(image.count(0, 10, 1000, 1000, [](Pixel p) { return p.isWhite(); }), 0);

    const auto file = std::filesystem::temp_directory_path() / "rubblerun-harness-grab.png";
    ASSERT_TRUE(image.savePng(file));
    std::ifstream png(file, std::ios::binary);
    // Filled with zeros first, so a file shorter than eight bytes fails the comparison.
    std::string signature(8, '\0');
    png.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    std::filesystem::remove(file);
}

TEST_F(HarnessWindow, ResizesAndAsksTheWindowToClose) {
    server.resize(window, 300, 150);
    EXPECT_TRUE(waitUntil([&] { return server.size(window) == WindowSize{300, 150}; }));

    server.requestClose(window);
    bool asked = false;
    // The loop also clears out other events, such as those of the resize, and asked keeps its
    // value from one poll to the next.
    ASSERT_TRUE(waitUntil([&] {
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            asked = asked || (event.type == ClientMessage &&
                              static_cast<Atom>(event.xclient.data.l[0]) ==
                                  XInternAtom(display, "WM_DELETE_WINDOW", False));
        }
        return asked;
    }));
}

// Both servers are alive at once, so neither can reuse a name the other has given up.
TEST(HarnessServers, EachHasADisplayOfItsOwn) {
    const VirtualDisplay first;
    const VirtualDisplay second;
    EXPECT_NE(first.name(), second.name());
}

// ---- without a pseudo-terminal ----------------------------------------------------------------

// A build chroot may have no /dev/pts. These cases of this program run again in a mount
// namespace whose /dev/pts is an empty folder, where no pseudo-terminal can be opened: the
// harness must read every program's output through a pipe instead and say so once.
const std::vector<std::string> casesWithoutATerminal{
    "Statuses/HarnessExit.ReportsTheStatusAndEveryLineWritten/Zero",
    "Statuses/HarnessExit.ReportsTheStatusAndEveryLineWritten/Killed",
    "HarnessProcess.SeesOutputWhileTheProgramRunsAndEndsItOnTeardown",
    "TitleScreen.ReadsTheTitleAndSixteenRocksBeforeTheWindowOpens",
    "TitleScreen.EscapeQuitsWithStatusZero"};

// Standard output and standard error of a shell command line, and its exit status.
std::pair<int, std::string> runCommand(const std::string& commandLine) {
    std::string output;
    // The parentheses make the redirections cover the whole command line, not just its last
    // command.
    std::FILE* pipe = popen(("( " + commandLine + " ) </dev/null 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return {-1, output};
    }
    char buffer[4096];
    // Everything is read before pclose, which closes the pipe: a command still writing to it would
    // be stopped by SIGPIPE.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    const int status = pclose(pipe);
    // A command ended by a signal gives -1, which no exit status from 0 to 255 can equal.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

bool canOpenATerminal() {
    // O_NOCTTY keeps the trial terminal from becoming this process's controlling terminal.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) {
        return false;
    }
    close(terminal);
    return true;
}

TEST(HarnessWithoutATerminal, RunsProgramsAndTheGameReadingTheirOutputThroughAPipe) {
    // Google Test separates patterns with colons. This test is not among the names, so the second
    // run does not start a third.
    std::string filter;
    for (const std::string& name : casesWithoutATerminal) {
        filter += (filter.empty() ? "" : ":") + name;
    }
    // Resolved here, because in the command line /proc/self/exe would mean whichever program
    // opened it there.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cases = "'" + self + "' --gtest_filter='" + filter + "'";
    std::string commandLine = cases;
    if (canOpenATerminal()) {
        // as another user, the namespace needs a user namespace of its own to mount in
        const std::string unshare =
            geteuid() == 0 ? "unshare --mount" : "unshare --map-root-user --mount";
        // A trial with true tells a machine that forbids namespaces, where the test is skipped,
        // from a real failure of the cases.
        const auto [usable, why] = runCommand(unshare + " true");
        if (usable != 0) {
            GTEST_SKIP() << "no mount namespace to hide /dev/pts in: " << why;
        }
        // The outer shell splits the cases into words and the inner one receives them as "$@", so
        // their quotes need not be nested in its script. exec passes their exit status on.
        commandLine = unshare + " sh -c 'mount -t tmpfs none /dev/pts && exec \"$@\"' sh " + cases;
    }
    const auto [status, output] = runCommand(commandLine);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("No pseudo-terminal here ("), std::string::npos) << output;
    for (const std::string& name : casesWithoutATerminal) {
        // A name that matches no test does not make the run fail, so each case must be seen to
        // have passed.
        EXPECT_NE(output.find("[       OK ] " + name + " ("), std::string::npos) << name;
    }
}

}  // namespace
