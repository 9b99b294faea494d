// Holding on: a key and a pad held for the same control, several pads, pads plugged in and
// pulled out mid-game, the keyboard's own repeats, held controls repeating, Back held to quit,
// and pads that send junk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/Gamepads.h"
#include "app/HeldKeys.h"
#include "tests/app/SoundHooks.h"
#include "tests/gamepads/PadFixture.h"
#include "tests/support/ParamNames.h"

namespace {

using namespace padtest;

// In these entries 100 is Left, 4 is Alt and 32 is the space bar, so a turn and a strafe differ
// only in the second number. Fire has no release to match, since ordinary keys are logged only
// when pressed.
const std::string turnLeft = "game.special(100,0)";
const std::string strafeLeft = "game.special(100,4)";
const std::string letGoOfLeft = "game.up(100,0)";
const std::string fire = "game.key(32,0)";

// Compares whole entries, so game.up(100,4) is not counted as game.up(100,0).
int count(const Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// Asks the shared key state, not the log, and only about the three steering keys; it says nothing
// of fire.
bool nothingHeld() {
    return !HeldKeys::held(left) && !HeldKeys::held(right) && !HeldKeys::held(up);
}

// ---- a key and a pad, several pads ----------------------------------------------------------

class Holding : public PadTest {};

// One move of a hand on Left: a key, a pad's D-pad, stick or shoulder; a pad's move is seen at
// the frame that follows it.
enum class Move {
    keyDown,
    keyUp,
    dpadDown,
    dpadUp,
    stickLeft,
    stickCentred,
    shoulderDown,
    shoulderUp
};

struct SharedHoldCase : testcases::NamedCase {
    std::vector<Move> moves;
    Log beforeTheLast;  // what the screen heard before the last move
    Log atTheEnd;
};

// A key and a pad held for the same control, or a turn and a strafe sharing Left: the control
// stays held until every holder has let go, and the screen holds only what is still held.
class SharedHold : public PadTest, public ::testing::WithParamInterface<SharedHoldCase> {
protected:
    void make(VirtualPad& pad, const Move move) {
        switch (move) {
            case Move::keyDown:
                keyDown(left);
                return;
            case Move::keyUp:
                keyUp(left);
                return;
            case Move::dpadDown:
                pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
                break;
            case Move::dpadUp:
                pad.release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
                break;
            case Move::stickLeft:
                pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
                break;
            case Move::stickCentred:
                pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
                break;
            case Move::shoulderDown:
                pad.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
                break;
            case Move::shoulderUp:
                pad.release(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
                break;
        }
        frame();
    }
};

TEST_P(SharedHold, LetsGoOnlyOfWhatIsNoLongerHeld) {
    const SharedHoldCase& c = GetParam();
    VirtualPad& pad = plugIn();
    frame();
    for (std::size_t i = 0; i + 1 < c.moves.size(); ++i) {
        make(pad, c.moves[i]);
    }
    EXPECT_EQ(log, c.beforeTheLast);
    make(pad, c.moves.back());
    EXPECT_EQ(log, c.atTheEnd);
    EXPECT_TRUE(nothingHeld());
}

// Letting go of the strafe lets go of Left and presses it again for the turn.
const Log strafeThenTurn{turnLeft, strafeLeft, "game.up(100,4)", turnLeft};

INSTANTIATE_TEST_SUITE_P(
    Left, SharedHold,
    ::testing::Values(
        SharedHoldCase{{"KeyThenPadLetGoInTurn"},
                       {Move::keyDown, Move::dpadDown, Move::keyUp, Move::dpadUp},
                       {turnLeft, turnLeft},
                       {turnLeft, turnLeft, letGoOfLeft}},
        SharedHoldCase{{"PadThenKeyLetGoInTurn"},
                       {Move::stickLeft, Move::keyDown, Move::stickCentred, Move::keyUp},
                       {turnLeft, turnLeft},
                       {turnLeft, turnLeft, letGoOfLeft}},
        SharedHoldCase{{"PadTurnAndPadStrafe"},
                       {Move::dpadDown, Move::shoulderDown, Move::shoulderUp, Move::dpadUp},
                       strafeThenTurn,
                       {turnLeft, strafeLeft, "game.up(100,4)", turnLeft, letGoOfLeft}},
        SharedHoldCase{{"KeyTurnAndPadStrafe"},
                       {Move::keyDown, Move::shoulderDown, Move::shoulderUp, Move::keyUp},
                       strafeThenTurn,
                       {turnLeft, strafeLeft, "game.up(100,4)", turnLeft, letGoOfLeft}}),
    ByCaseName{});

TEST_F(Holding, TwoPadsBothSteerAndEachHoldCounts) {
    VirtualPad& first = plugIn();
    VirtualPad& second = plugIn();
    frame();
    EXPECT_EQ(Gamepads::connected(), 2);
    // Both pads press Left before one poll. Each press is logged, which makes two turnLeft
    // entries, while the single A makes one fire.
    first.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    second.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    second.press(SDL_CONTROLLER_BUTTON_A);
    frame();
    first.release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    first.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    frame();
    // Counts are compared here instead of the whole log, so the test does not depend on which pad
    // is read first within a frame.
    EXPECT_EQ(count(log, letGoOfLeft), 0) << "the second pad still holds Left";
    second.release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame();
    EXPECT_EQ(count(log, turnLeft), 2);
    EXPECT_EQ(count(log, fire), 1);
    EXPECT_EQ(count(log, "game.special(101,0)"), 1);
    EXPECT_EQ(log.back(), letGoOfLeft);
    // The first pad never let go of Up, so it must still be held after Left has gone.
    EXPECT_TRUE(HeldKeys::held(up));
}

// ---- the keyboard's own repeats -------------------------------------------------------------

// A held key repeats its press, with releases between (as on X) or without (as on Windows);
// either way its one last release lets go, pad or no pad.
TEST_F(Holding, KeyRepeatsReachTheScreenAsBeforeAndTheLastReleaseLetsGo) {
    plugIn();
    frame();
    keyDown(left);
    keyDown(left);
    keyDown(left);
    // Three presses need only this one release: repeated presses of one key are still a single
    // hold by the keyboard, not three.
    keyUp(left);
    keyDown(right);
    keyUp(right);
    keyDown(right);
    keyUp(right);
    EXPECT_EQ(log, (Log{turnLeft, turnLeft, turnLeft, letGoOfLeft, "game.special(102,0)",
                        "game.up(102,0)", "game.special(102,0)", "game.up(102,0)"}));
    EXPECT_TRUE(nothingHeld());
}

TEST_F(Holding, KeyRepeatsWithReleasesBetweenDoNotLetGoOfWhatThePadHolds) {
    VirtualPad& pad = plugIn();
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame();
    keyDown(left);
    // The keyboard's hold ends here, but the pad's remains, so neither this release nor the one
    // two lines down may reach the screen.
    keyUp(left);
    keyDown(left);
    keyUp(left);
    EXPECT_EQ(count(log, letGoOfLeft), 0);
    pad.release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame();
    EXPECT_EQ(log.back(), letGoOfLeft);
    EXPECT_TRUE(nothingHeld());
}

// A release the keyboard sends for a key it never pressed here (held before the window had the
// focus) still reaches the screen.
TEST_F(Holding, AStrayKeyReleaseStillReachesTheScreen) {
    plugIn();
    frame();
    // No press came before this, so the release has no hold to end, and it must be passed on all
    // the same.
    keyUp(up);
    EXPECT_EQ(log, (Log{"game.up(101,0)"}));
}

// ---- held controls repeat as held keys do ---------------------------------------------------

TEST_F(Holding, HeldFireRepeatsAfterHalfASecondTwentyFiveTimesASecond) {
    VirtualPad& pad = plugIn();
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    // Reads the press without moving the clock, so the loops below count their time from the press
    // itself.
    frame(0);
    // 49 steps of 10 ms end at 490 ms, one step short of the first repeat.
    for (int i = 0; i < 49; ++i) {
        frame(10);
    }
    EXPECT_EQ(count(log, fire), 1) << "no repeat within half a second";
    // These steps run from 500 to 990 ms. Repeats fall at 500, 540 and so on up to 980, which is
    // 480 / 40 + 1 = 13, on top of the first press.
    for (int i = 0; i < 50; ++i) {
        frame(10);
    }
    EXPECT_EQ(count(log, fire), 1 + 13) << "then one every 40 ms";
    pad.release(SDL_CONTROLLER_BUTTON_A);
    frame();
    log.clear();
    // A whole second with the button up would bring repeats if letting go had not stopped them.
    frame(1000);
    EXPECT_EQ(log, Log{});
}

// Like a keyboard's, only the control pressed last repeats: a key pressed later stops a pad's
// repeats, and Start never repeats.
TEST_F(Holding, OnlyTheControlPressedLastRepeats) {
    VirtualPad& pad = plugIn();
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    // Sends Up in a report of its own, so that it is plainly pressed before Left.
    pad.report();
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.press(SDL_CONTROLLER_BUTTON_START);
    frame();
    // One jump of 600 ms passes the repeat times 500, 540 and 580 but yields a single repeat, so
    // turnLeft stands at two: the press and one repeat. Time missed between polls is not made up
    // for.
    frame(600);
    EXPECT_EQ(count(log, turnLeft), 2);
    EXPECT_EQ(count(log, "game.special(101,0)"), 1) << "Up was pressed before Left";
    EXPECT_EQ(count(log, "game.key(112,0)"), 1);
    // Left is still down on the pad, but this key is now the last one pressed. The log is cleared
    // after it, so any entry in the next 1200 ms would be a repeat made by the pad.
    keyDown(right);
    log.clear();
    frame(600);
    frame(600);
    EXPECT_EQ(log, Log{});
}

// ---- plugged in and pulled out --------------------------------------------------------------

TEST_F(Holding, APadPluggedInMidGameWorksFromTheNextFrame) {
    frame();
    keyDown(up);
    frame();
    VirtualPad& pad = plugIn();
    // Pressed before any poll has seen the pad, so there is no earlier state with the button up to
    // compare with.
    pad.press(SDL_CONTROLLER_BUTTON_A);
    frame();
    EXPECT_EQ(Gamepads::connected(), 1);
    EXPECT_EQ(log, (Log{"game.special(101,0)", fire}))
        << "a button already down when the pad is seen counts as pressed";
}

TEST_F(Holding, APadPulledOutWithControlsHeldLetsGoOfThemAndTheKeyboardPlaysOn) {
    VirtualPad& pad = plugIn();
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    // The shoulder holds Right with Alt, so its release must carry Alt too, as game.up(102,4),
    // though nobody lets go of the button.
    pad.press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    frame();
    pad.detach();
    frame();
    EXPECT_EQ(Gamepads::connected(), 0);
    EXPECT_TRUE(nothingHeld());
    EXPECT_EQ(count(log, letGoOfLeft), 1);
    EXPECT_EQ(count(log, "game.up(101,0)"), 1);
    EXPECT_EQ(count(log, "game.up(102,4)"), 1);
    log.clear();
    // Right was among the keys the lost pad held; a plain press and release shows that no trace of
    // that hold is left.
    keyDown(right);
    keyUp(right);
    EXPECT_EQ(log, (Log{"game.special(102,0)", "game.up(102,0)"}));
}

// Pulled out in the same frame as its press: whatever the screen heard, it ends let go.
TEST_F(Holding, APadPulledOutDuringAPressLeavesNothingHeld) {
    VirtualPad& pad = plugIn();
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.report();
    pad.detach();
    frame();
    EXPECT_TRUE(nothingHeld());
    // The screen may hear both the press and the release or neither, so the test asks only that
    // they balance.
    EXPECT_EQ(count(log, turnLeft), count(log, letGoOfLeft));
}

TEST_F(Holding, APadPluggedInAgainIsANewPad) {
    plugIn().press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame();
    // Destroys the pad with its button still down; the poll after it must supply the release that
    // the button never sent.
    pads.clear();
    frame();
    VirtualPad& again = plugIn();
    frame();
    again.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame();
    again.release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame();
    EXPECT_EQ(log, (Log{turnLeft, letGoOfLeft, turnLeft, letGoOfLeft}));
}

// ---- junk -----------------------------------------------------------------------------------

TEST_F(Holding, AHundredPressesInOneFrameEachReachTheScreenAndEndLetGo) {
    VirtualPad& pad = plugIn();
    frame();
    // Each press and each release goes out in a report of its own, so 400 button changes wait for
    // one poll. Were only the final state read, nothing would be logged, as everything is up again
    // by then.
    for (int i = 0; i < 100; ++i) {
        pad.press(SDL_CONTROLLER_BUTTON_A);
        pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        pad.report();
        pad.release(SDL_CONTROLLER_BUTTON_A);
        pad.release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        pad.report();
    }
    frame();
    EXPECT_EQ(count(log, fire), 100);
    EXPECT_EQ(count(log, turnLeft), 100);
    EXPECT_EQ(count(log, letGoOfLeft), 100);
    // Letting go of A logs nothing, so the last entry is the release of Left.
    EXPECT_EQ(log.back(), letGoOfLeft);
    EXPECT_TRUE(nothingHeld());
}

TEST_F(Holding, AxesThrownBetweenTheirExtremesEndWithNothingHeld) {
    VirtualPad& pad = plugIn();
    frame();
    const int extremes[] = {-32768, 32767};
    // The stick's X flips at every step, Y every second step and the trigger every third, so they
    // meet in changing combinations.
    for (int i = 0; i < 200; ++i) {
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, extremes[i % 2]);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTY, extremes[(i / 2) % 2]);
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, extremes[(i / 3) % 2]);
        pad.report();
        // Polls at i = 0, 7 and on to 196, 29 times at 1 ms each. The clock thus stays far short
        // of the half second after which a held key repeats, and every press can be matched with a
        // release below.
        if (i % 7 == 0) {
            frame(1);
        }
    }
    frame();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    frame();
    EXPECT_TRUE(nothingHeld());
    // X is fully left at each even i, 100 times in all. The bound of 50 shows that many swings got
    // through without fixing the exact number.
    EXPECT_GT(count(log, turnLeft), 50);
    EXPECT_EQ(count(log, turnLeft), count(log, letGoOfLeft));
    EXPECT_EQ(count(log, "game.special(102,0)"), count(log, "game.up(102,0)"));
    EXPECT_EQ(count(log, "game.special(101,0)"), count(log, "game.up(101,0)"));
}

// ---- Back held for a second quits like Escape -----------------------------------------------

class HoldingBack : public Holding {
protected:
    void SetUp() override {
        Holding::SetUp();
        // In this style googletest runs the test program again for the death test instead of only
        // forking it, which suits a process that may have other threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(HoldingBack, ForASecondShutsSoundDownThenExitsWithStatusZero) {
    EXPECT_EXIT(
        {
            soundHooks::onShutDown = [] { std::fputs("sound shut down\n", stderr); };
            soundHooks::install();
            VirtualPad& pad = plugIn();
            frame();
            pad.press(SDL_CONTROLLER_BUTTON_BACK);
            frame();
            frame(999);
            std::fputs("still playing after 999 ms\n", stderr);
            frame(1);
            std::fputs("still playing after a second\n", stderr);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "still playing after 999 ms\nsound shut down\n$");
}

TEST_F(HoldingBack, LetGoOfSoonerDoesNothing) {
    VirtualPad& pad = plugIn();
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_BACK);
    frame();
    frame(990);
    pad.release(SDL_CONTROLLER_BUTTON_BACK);
    // The release is read at 1010 ms, past the second, in the same poll that could have quit; it
    // has to count before the time held is checked.
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_BACK);
    frame();
    // 990 ms and 500 ms together exceed a second, so this also shows that separate holds are not
    // added up.
    frame(500);
    pad.release(SDL_CONTROLLER_BUTTON_BACK);
    frame(3000);
    frame(3000);
    // Getting this far is half the proof, as quitting would have ended the process; the empty log
    // shows that Back sends no key either.
    EXPECT_EQ(log, Log{});
}

}  // namespace
