#pragma once

#include <gtest/gtest.h>

#include "tests/support/EndToEnd.h"

// The game has quit on its own with status 0, as Escape and closing the window make it.
inline void expectCleanExit(endtoend::Game& game) {
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
    EXPECT_EQ(status->code, 0);
}
