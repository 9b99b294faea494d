/*
 * Checks which source the millisecond clock reads: time since process start until GLUT is
 * initialised, then GLUT's own elapsed time, so the first test can only run while nothing in the
 * process has started GLUT.
 */
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <optional>

#include "entities/Clock.h"
#include "tests/support/GameView.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::overrideElapsedMilliseconds(std::nullopt); }
};

TEST_F(ClockTest, BeforeTheWindowLibraryStartsCountsFromProcessStart) {
    if (glutGet(GLUT_INIT_STATE) != 0) {
        GTEST_SKIP() << "the window library was started by an earlier test in this process";
    }
    // the window library's own answer here is meaningless, often hugely negative
    const int first = Clock::elapsedMilliseconds();
    const int second = Clock::elapsedMilliseconds();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 10 * 60 * 1000);
    EXPECT_GE(second, first);
}

TEST_F(ClockTest, OnceTheWindowLibraryRunsFollowsItsClock) {
    testgl::useContext();
    const int before = glutGet(GLUT_ELAPSED_TIME);
    const int now = Clock::elapsedMilliseconds();
    // Reading GLUT on both sides brackets the clock's answer, since comparing for equality would
    // fail whenever a millisecond ticked over between the calls.
    const int after = glutGet(GLUT_ELAPSED_TIME);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

}  // namespace
