/*
 * Switches between two recording screens and compares the exact call log: the old mode's onLeave
 * when it is left for good, then the new mode's onEnter, then onReshape with the size taken over
 * from the old mode.
 */
#include "screen/Mode.h"
#include "tests/support/RecordingMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class ModeSwitch : public RecordingScreens {};

TEST_F(ModeSwitch, EntersTheNewModeThenGivesItTheOldModesSize) {
    // The hook runs inside onEnter, so its entry shows that currentMode already points at the new
    // mode by then.
    game.onEnterAction = [&] { log.push_back(currentMode == &game ? "current=game" : "stale"); };
    switchMode(game, 0, 3);
    EXPECT_EQ(log, (Log{"game.onEnter(0,3)", "current=game", "game.onReshape(640,480)"}));
    EXPECT_EQ(currentMode, &game);
}

TEST_F(ModeSwitch, ToTheSameModeKeepsItsOwnSize) {
    game.width = 300;
    game.height = 200;
    currentMode = &game;
    switchMode(game, 1250, 2);
    EXPECT_EQ(log, (Log{"game.onEnter(1250,2)", "game.onReshape(300,200)"}));
}

// Game over: the game lets go of its lights before the title is entered.
TEST_F(ModeSwitch, LeavingForGoodRunsTheOldModesOnLeaveFirst) {
    switchMode(game, 0, 0, Leave::forGood);
    EXPECT_EQ(log, (Log{"title.onLeave", "game.onEnter(0,0)", "game.onReshape(640,480)"}));
    EXPECT_EQ(currentMode, &game);
}

}  // namespace
