// The line that ends the game: written to standard output exactly as formatted, without a line
// end of its own, then the process ends with the status.
#include "files/FatalLine.h"
#include "tests/support/DeathTests.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct LineCase : testcases::NamedCase {
    int status;
    const char* pattern;  // the child's whole output
};

class FatalLine : public ::testing::TestWithParam<LineCase> {};

// The death test reads the child's standard error, so the child sends its standard output
// there.
TEST_P(FatalLine, WritesTheLineAsFormattedAndEndsWithTheStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LineCase& c = GetParam();
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (c.status == 1) {
                endWithLine(c.status, "Can't load file\n");
            }
            endWithLine(c.status, "Unable to use %s: more than %i triangles\n", "data/tetra.raw",
                        4096);
        },
        ::testing::ExitedWithCode(shownExitStatus(c.status)), c.pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FatalLine,
    ::testing::Values(
        LineCase{{"TextureLine"}, 1, "^Can't load file\n$"},
        LineCase{{"ModelLine"}, -1, "^Unable to use data/tetra.raw: more than 4096 triangles\n$"}),
    ByCaseName{});

TEST(FatalLineWithoutLineEnd, StaysWithoutOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            endWithLine(-1, "Unable to open %s", "data/title.raw");
        },
        ::testing::ExitedWithCode(shownExitStatus(-1)), "^Unable to open data/title.raw$");
}

}  // namespace
