// Reading an opened data file, on every system: never past the length it had when it was opened,
// and a whole file at most so long.
#include "files/DataFile.h"
#include "tests/files/DataFileCases.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using datafilecases::DataFileTest;
using datafilecases::Scratch;

constexpr std::size_t oneMegabyte = std::size_t{1} << 20;

TEST_F(DataFileTest, ReadsNoFurtherThanTheLengthAtOpening) {
    const std::string file = path("intro.xm");
    // The temporary stream closes at the end of the statement, so the five bytes are in the file
    // before it is opened.
    std::ofstream(file, std::ios::binary) << "tune!";
    OpenedDataFile opened = openDataFile(file.c_str());
    ASSERT_TRUE(opened);
    std::ofstream(file, std::ios::binary | std::ios::app) << "and more";
    char bytes[16] = {};
    // The file now holds 13 bytes, but the five it had at opening are the limit. The refused read
    // must take nothing, since the next one still starts at the first byte.
    EXPECT_FALSE(opened.read(bytes, 6));
    ASSERT_TRUE(opened.read(bytes, 5));
    EXPECT_EQ(std::string(bytes, 5), "tune!");
    EXPECT_EQ(opened.taken, 5u);
    EXPECT_FALSE(opened.read(bytes, 1));
    // Asking for nothing succeeds even with nothing left.
    EXPECT_TRUE(opened.read(bytes, 0));
}

TEST_F(DataFileTest, RewindingGivesTheWholeLengthAgain) {
    const std::string file = path("ship.png");
    std::ofstream(file, std::ios::binary) << "\x89PNG\r\n";
    OpenedDataFile opened = openDataFile(file.c_str());
    ASSERT_TRUE(opened);
    char bytes[8] = {};
    ASSERT_TRUE(opened.read(bytes, 4));
    ASSERT_TRUE(opened.rewind());
    EXPECT_EQ(opened.taken, 0u);
    // Four bytes and then six are more than the file's six, so this works only if rewinding also
    // resets the count of bytes taken.
    ASSERT_TRUE(opened.read(bytes, 6));
    EXPECT_EQ(std::string(bytes, 6), "\x89PNG\r\n");
}

// The limit is inclusive: the five bytes pass at 5 and are refused at 4.
TEST_F(DataFileTest, RefusesAFileLongerThanTheLargestBeforeReadingIt) {
    const std::string file = path("title.raw");
    std::ofstream(file, std::ios::binary) << "0 0 1";
    EXPECT_TRUE(openDataFile(file.c_str(), 5));
    const OpenedDataFile opened = openDataFile(file.c_str(), 4);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.problem, DataFileProblem::tooLarge);
    // The reason gives the limit in whole megabytes, so a limit of 4 bytes reads as 0.
    EXPECT_EQ(opened.reason, "it is larger than 0 MB");
}

struct WholeFile {
    const char* name;
    std::uintmax_t length;  // of zeros; none at all for a missing file
    DataFileProblem problem;
    const char* reason;  // the start of the reason

    friend void PrintTo(const WholeFile& whole, std::ostream* os) { *os << whole.name; }
};

class WholeDataFileTest : public DataFileTest, public testing::WithParamInterface<WholeFile> {};

TEST_P(WholeDataFileTest, ReadsAtMostTheLargestOrSaysWhyNot) {
    const WholeFile& whole = GetParam();
    const std::string file = path("explode.wav");
    if (whole.problem != DataFileProblem::missing) {
        // resize_file() needs an existing file, so an empty one is made first. Growing it fills it
        // with zeros without writing them here, even for the 256 MB row.
        std::ofstream(file, std::ios::binary).close();
        fs::resize_file(file, whole.length);
    }
    const DataFileBytes read = readDataFile(file.c_str(), oneMegabyte);
    EXPECT_EQ(static_cast<bool>(read), whole.problem == DataFileProblem::none);
    EXPECT_EQ(read.problem, whole.problem);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The rows that succeed have an empty prefix, so it says nothing about their reason.
    EXPECT_EQ(read.reason.rfind(whole.reason, 0), 0u) << read.reason;
    // A refused file must leave no bytes behind. The expected zeros are built by count, because a
    // literal would end at its first zero.
    EXPECT_EQ(read.bytes,
              whole.problem == DataFileProblem::none ? std::string(whole.length, '\0') : "");
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, WholeDataFileTest,
    testing::Values(WholeFile{"Empty", 0, DataFileProblem::none, ""},
                    WholeFile{"Short", 130000, DataFileProblem::none, ""},
                    WholeFile{"TheLargest", oneMegabyte, DataFileProblem::none, ""},
                    WholeFile{"OneByteMore", oneMegabyte + 1, DataFileProblem::tooLarge,
                              "it is larger than 1 MB"},
                    WholeFile{"FarLarger", std::uintmax_t{256} << 20, DataFileProblem::tooLarge,
                              "it is larger than 1 MB"},
                    WholeFile{"Missing", 0, DataFileProblem::missing, "it cannot be opened ("}),
    ByCaseName());

// The folder exists, so the answer must be that it is a folder and not that it is missing.
TEST_F(DataFileTest, ReadingAWholeFolderSaysWhyNot) {
    fs::create_directory(path("sounds"));
    const DataFileBytes read = readDataFile(path("sounds").c_str(), oneMegabyte);
    EXPECT_EQ(read.problem, DataFileProblem::folder);
    EXPECT_EQ(read.reason, "it is a folder, not a file");
}

}  // namespace
