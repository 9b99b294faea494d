#include "app/Frame.h"
#include "app/HeldKeys.h"
#include "screen/Mode.h"
#include "tests/app/SoundHooks.h"
#include "tests/support/ParamNames.h"
#include "tests/support/RecordingMode.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class KeyDispatch : public RecordingScreens, public ::testing::WithParamInterface<unsigned char> {};

TEST_P(KeyDispatch, ReachesOnKeyUnchanged) {
    // The pointer position, 17 and 23 here, has no place in the expected entry, which holds the
    // key alone.
    keyboardCallback(GetParam(), 17, 23);
    EXPECT_EQ(log, (Log{"title.onKey(" + std::to_string(static_cast<int>(GetParam())) + ")"}));
}

// Keys that neither screen uses arrive as well; 255 must not turn into -1.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDispatch,
                         ::testing::Values(' ', 'p', 'P', 0, 26, 28, 127, 128, 255));

struct CallbackCase {
    std::string name;
    void (*call)();
    std::string operation;  // what the current mode hears, e.g. "onReshape(800,600)"

    friend void PrintTo(const CallbackCase& c, std::ostream* out) { *out << c.name; }
};

// Every callback reaches its operation on the mode current when it runs, read afresh each time.
class CallbackDispatch : public RecordingScreens,
                         public ::testing::WithParamInterface<CallbackCase> {
protected:
    void TearDown() override {
        HeldKeys::forgetAll();
        RecordingScreens::TearDown();
    }
};

TEST_P(CallbackDispatch, ReachesTheModeCurrentWhenItRuns) {
    GetParam().call();
    currentMode = &game;
    GetParam().call();
    EXPECT_EQ(log, (Log{"title." + GetParam().operation, "game." + GetParam().operation}));
}

INSTANTIATE_TEST_SUITE_P(
    Callbacks, CallbackDispatch,
    ::testing::Values(
        CallbackCase{"Key", [] { keyboardCallback('a', 0, 0); }, "onKey(97)"},
        CallbackCase{"SpecialKey", [] { specialCallback(GLUT_KEY_LEFT, 1, 2); },
                     "onSpecialKey(" + std::to_string(GLUT_KEY_LEFT) + ")"},
        // keys that neither screen uses, and releases of keys never pressed, arrive as well
        CallbackCase{"UnusedSpecialKey", [] { specialCallback(GLUT_KEY_F1, 1, 2); },
                     "onSpecialKey(" + std::to_string(GLUT_KEY_F1) + ")"},
        CallbackCase{"SpecialKeyUp", [] { specialUpCallback(GLUT_KEY_UP, 1, 2); },
                     "onSpecialKeyUp(" + std::to_string(GLUT_KEY_UP) + ")"},
        CallbackCase{"Reshape", [] { reshapeCallback(800, 600); }, "onReshape(800,600)"},
        CallbackCase{"ReshapeToNothing", [] { reshapeCallback(0, 0); }, "onReshape(0,0)"}),
    ByCaseName{});

struct QuitPath {
    std::string name;
    void (*quit)();

    friend void PrintTo(const QuitPath& path, std::ostream* out) { *out << path.name; }
};

// Quitting runs in a child process of its own: it ends the process.
class Quitting : public RecordingScreens, public ::testing::WithParamInterface<QuitPath> {
protected:
    void SetUp() override {
        RecordingScreens::SetUp();
        // In this style the child starts the test program afresh and runs this test up to the
        // death statement, so what arm() changes stays out of the parent.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Escape or a close must end the process before any mode hears of it.
    void arm() {
        soundHooks::onShutDown = [] { std::fputs("sound shut down\n", stderr); };
        soundHooks::install();
        // std::exit runs this handler while std::_Exit and an abort do not, so its line shows an
        // orderly exit, and its place after the sound line shows the order.
        std::atexit([] { std::fputs("exit handlers run\n", stderr); });
        struct Refuse : Mode {
            // Status 4 differs from the expected 0, so a quit that reaches the mode fails the
            // test.
            void onKey(int) override { std::_Exit(4); }
        };
        // Static because the quit runs after arm() has returned, and currentMode must still point
        // at a live object.
        static Refuse refuse;
        currentMode = &refuse;
    }
};

TEST_P(Quitting, ShutsSoundDownThenExitsWithStatusZero) {
    EXPECT_EXIT(
        {
            arm();
            GetParam().quit();
        },
        ::testing::ExitedWithCode(0), "sound shut down\nexit handlers run\n");
}

INSTANTIATE_TEST_SUITE_P(Paths, Quitting,
                         ::testing::Values(QuitPath{"Escape", [] { keyboardCallback(27, 0, 0); }},
                                           QuitPath{"WindowClosed", [] { closeCallback(); }}),
                         ByCaseName{});

}  // namespace
