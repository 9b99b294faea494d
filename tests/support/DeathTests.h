#pragma once

// What a death test expects of its child, in the terms of the system it runs on
// (tests/support/DeathTests.cpp on Linux, tests/support/windows/DeathTests.cpp on Windows).

#include <gtest/gtest.h>

#include <string>

// The status with which a death test sees the child's exit(code): Linux keeps its low eight
// bits (exit(-1) shows as 255), Windows the whole number.
int shownExitStatus(int code);

// The child's output holds a match of the extended regular expression, as a death test's own
// pattern would: GoogleTest's patterns on Windows have no brackets and no groups.
testing::Matcher<const std::string&> outputMatches(const std::string& pattern);
