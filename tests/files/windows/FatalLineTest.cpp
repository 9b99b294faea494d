// The line that ends the game, on Windows: written to standard output exactly as formatted,
// then shown in a message box titled "Rubblerun" without its line end, then the process ends
// with the status. Standard output here is a pipe, not a console, so the box is due; the test
// has the box's title and text written to a file of its own instead (RUBBLERUN_MESSAGE_BOXES).
#include "files/FatalLine.h"
#include "tests/support/DeathTests.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct LineCase : testcases::NamedCase {
    int status;
    const char* pattern;  // the child's whole output
    const char* box;      // the box's text
};

class FatalLine : public ::testing::TestWithParam<LineCase> {};

std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_P(FatalLine, WritesTheLineAsFormattedShowsItInABoxAndEndsWithTheStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LineCase& c = GetParam();
    // A death test's child on Windows runs the test again from its start, so the file is named
    // the same in both.
    const std::string boxes =
        (std::filesystem::temp_directory_path() / ("rubblerun-boxes-" + std::string(c.name)))
            .string();
    setenv("RUBBLERUN_MESSAGE_BOXES", boxes.c_str(), 1);
    if (!::testing::internal::InDeathTestChild()) {
        std::filesystem::remove(boxes);
    }
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            if (c.status == 1) {
                endWithLine(c.status, "Can't load file\n");
            }
            if (std::string(c.box).find("use") != std::string::npos) {
                endWithLine(c.status, "Unable to use %s: more than %i triangles\n",
                            "data/tetra.raw", 4096);
            }
            endWithLine(c.status, "Unable to open %s", "data/title.raw");
        },
        ::testing::ExitedWithCode(shownExitStatus(c.status)), outputMatches(c.pattern));
    EXPECT_EQ(contents(boxes), std::string("Rubblerun\n") + c.box + "\n");
    std::filesystem::remove(boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FatalLine,
    ::testing::Values(LineCase{{"TextureLine"}, 1, "^Can't load file\r?\n$", "Can't load file"},
                      LineCase{{"ModelLimitLine"},
                               -1,
                               "^Unable to use data/tetra.raw: more than 4096 triangles\r?\n$",
                               "Unable to use data/tetra.raw: more than 4096 triangles"},
                      LineCase{{"MissingModelLine"},
                               -1,
                               "^Unable to open data/title.raw$",
                               "Unable to open data/title.raw"}),
    ByCaseName{});

}  // namespace
