/*
 * Runs the whole start-up in a child process and checks it by the lines it prints. Sound must be
 * set up before GLUT is initialised and before there is a current mode; then the title is entered
 * with its window open and the random numbers seeded, frames run, and sound is shut down. Hooks on
 * the sound table and actions on the recording screen print those lines, and the test matches them
 * in order.
 */
#include "app/Frame.h"
#include "geometry/Random.h"
#include "screen/Mode.h"
#include "tests/app/SoundHooks.h"
#include "tests/support/DeathTests.h"
#include "tests/support/RecordingMode.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int framesBeforeQuitting = 5;

// The whole start-up in a child process: runGame does not return. The recording screens write
// what they see to standard error, and the fifth frame quits through Escape.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void say(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::string flag(const bool value) {
    return value ? "yes" : "no";
}

[[noreturn]] void startWithRecordingScreens() {
    // The log and the title are static so that the lambdas can use them without capturing them,
    // and so that they do not depend on this function's stack frame.
    static std::vector<std::string> log;
    static RecordingMode title{"title", log};
    // Taken before runGame, so it is the earliest time the seed can hold.
    const auto startTime = static_cast<std::uint32_t>(std::time(nullptr));

    soundHooks::onSetUp = [] {
        say("setUpSound glut=" + flag(glutGet(GLUT_INIT_STATE) != 0) +
            " current=" + flag(currentMode != nullptr));
    };
    soundHooks::onShutDown = [] { say("shutDownSound"); };
    soundHooks::install();
    title.onEnterAction = [startTime] {
        // Seeding from the clock must leave the state at the start time or up to 5 seconds later,
        // which allows for a slow window opening.
        const std::uint32_t state = Random::state();
        say("title.onEnter current=" + flag(currentMode == &title) +
            " size=" + std::to_string(glutGet(GLUT_WINDOW_WIDTH)) + "x" +
            std::to_string(glutGet(GLUT_WINDOW_HEIGHT)) +
            " double=" + flag(glutGet(GLUT_WINDOW_DOUBLEBUFFER) == 1) +
            " rgba=" + flag(glutGet(GLUT_WINDOW_RGBA) == 1) +
            " depth=" + flag(glutGet(GLUT_WINDOW_DEPTH_SIZE) > 0) +
            " seeded=" + flag(state >= startTime && state <= startTime + 5));
    };
    static int frames = 0;
    title.drawAction = [] {
        ++frames;
        if (frames == 1) {
            std::string calls;
            for (const std::string& call : log) {
                calls += " " + call;
            }
            say("first frame:" + calls);
        } else {
            // The draw is logged before this action runs, so the last entry is title.draw and the
            // one before it is this frame's update.
            say("frame " + std::to_string(frames) + " after " + log.end()[-2]);
        }
        if (frames == framesBeforeQuitting) {
            // Key 27 is Escape; it ends the process from inside the fifth draw, so no sixth frame
            // is printed.
            keyboardCallback(27, 0, 0);
        }
    };
    int argc = 1;
    // A writable name and a null-terminated list, like those main receives.
    char name[] = "rubblerun";
    char* argv[] = {name, nullptr};
    runGame(argc, argv, title);
    // Reached only if runGame returns; the extra line and status 1 then both fail the test.
    say("runGame returned");
    std::exit(1);
}

TEST_F(StartUp, OpensTheWindowEntersTheTitleAndRunsFramesUntilEscape) {
    EXPECT_EXIT(startWithRecordingScreens(), ::testing::ExitedWithCode(0),
                outputMatches("^setUpSound glut=no current=no\n"
                              "title.onEnter current=yes size=512x512 double=yes rgba=yes "
                              "depth=yes seeded=yes\n"
                              "first frame: title.onEnter\\(0,0\\) title.onReshape\\(512,512\\) "
                              "title.update\\([0-9]+\\) title.draw\n"
                              "frame 2 after title.update\\([0-9]+\\)\n"
                              "frame 3 after title.update\\([0-9]+\\)\n"
                              "frame 4 after title.update\\([0-9]+\\)\n"
                              "frame 5 after title.update\\([0-9]+\\)\n"
                              "shutDownSound\n$"));
}

}  // namespace
