/*
 * Exercises the data-file opener on a POSIX system. A regular file, named directly or through a
 * symbolic link, must come back as a readable stream; the refusal rows must come back with no
 * stream, a problem code and a reason. Each row holds a function that creates its object in the
 * running test's own scratch folder and returns the path to open. One parameterised test calls
 * that function, opens the path and compares the result with the rest of the row.
 */
#include "files/DataFile.h"
#include "tests/files/DataFileCases.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using datafilecases::DataFileRefusalTest;
using datafilecases::DataFileTest;
using datafilecases::Refusal;
using datafilecases::Scratch;

TEST_F(DataFileTest, OpensARegularFileForReadingItsBytes) {
    const std::string file = path("tetra.raw");
    // The temporary stream is closed at the end of this statement, so all 7 bytes (five
    // characters, then \r and \n) are on disk before the opener looks at the file.
    std::ofstream(file, std::ios::binary) << "1 2 3\r\n";
    const OpenedDataFile opened = openDataFile(file.c_str());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened.problem, DataFileProblem::none);
    EXPECT_EQ(opened.reason, "");
    EXPECT_EQ(opened.size, 7u);
    // The zeroed buffer is larger than the file, so the bytes read are followed by a terminator
    // and can be compared as a string.
    char bytes[16] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, opened.file.get()), 7u);
    EXPECT_STREQ(bytes, "1 2 3\r\n");
}

TEST_F(DataFileTest, ReadsAFileThroughALink) {
    const std::string file = path("ship.png");
    std::ofstream(file, std::ios::binary) << "png";
    fs::create_symlink(file, path("link.png"));
    EXPECT_TRUE(openDataFile(path("link.png").c_str()));
}

// Every refusal comes back at once: none of these may wait for a writer or read without end.
TEST_P(DataFileRefusalTest, RefusesWithoutBlockingAndSaysWhy) {
    const std::string target = GetParam().make(scratch);
    // An empty path is a row's way of saying that this machine has no such object, so the row is
    // skipped instead of failed.
    if (target.empty()) {
        GTEST_SKIP() << "nothing of this kind can be made here";
    }
    const OpenedDataFile opened = openDataFile(target.c_str());
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.file, nullptr);
    EXPECT_EQ(opened.problem, GetParam().problem);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the reason may vary with the system's wording.
    EXPECT_EQ(opened.reason.rfind(GetParam().reason, 0), 0u) << opened.reason;
}

std::string fifoAt(const Scratch& folder, const char* name) {
    const std::string fifo = folder.path(name);
    // Nobody opens the writing end, so a plain blocking open for reading would hang the test here.
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
}

std::string socketAt(const Scratch& folder) {
    // A socket address has room for only about a hundred characters of path, hence the one-letter
    // name.
    const std::string socketPath = folder.path("s");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure was zeroed and the copy stops one byte short of the end, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(listener);  // the socket file stays behind
    return socketPath;
}

// A block device to link to, or nothing on a machine (a container) that shows none.
std::string linkToABlockDevice(const Scratch& folder) {
    // With an error code, a /dev that cannot be opened gives an empty listing instead of an
    // exception, and the function then returns the empty path.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/dev", error)) {
        if (entry.is_block_file(error)) {
            fs::create_symlink(entry.path(), folder.path("tetra.raw"));
            return folder.path("tetra.raw");
        }
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(
    NotARegularFile, DataFileRefusalTest,
    testing::ValuesIn(datafilecases::refusalsWith({
        Refusal{"Fifo", [](const Scratch& s) { return fifoAt(s, "fire.wav"); },
                DataFileProblem::notRegular, "it is not a regular file"},
        Refusal{"LinkToAFifo",
                [](const Scratch& s) {
                    // The pipe gets a name of its own and the link takes the data file's name, so
                    // the opener has to judge the link's target.
                    fs::create_symlink(fifoAt(s, "pipe"), s.path("title.raw"));
                    return s.path("title.raw");
                },
                DataFileProblem::notRegular, "it is not a regular file"},
        Refusal{"CharacterDevice", [](const Scratch&) { return std::string("/dev/zero"); },
                DataFileProblem::notRegular, "it is not a regular file"},
        Refusal{"LinkToACharacterDevice",
                [](const Scratch& s) {
                    // Reading /dev/zero never reaches an end, so it has to be refused before its
                    // contents are read.
                    fs::create_symlink("/dev/zero", s.path("ship.png"));
                    return s.path("ship.png");
                },
                DataFileProblem::notRegular, "it is not a regular file"},
        Refusal{"LinkToABlockDevice", linkToABlockDevice, DataFileProblem::notRegular,
                "it is not a regular file"},
        // Opening a socket file fails outright (ENXIO) on Linux, which would not say why.
        Refusal{"Socket", [](const Scratch& s) { return socketAt(s); }, DataFileProblem::notRegular,
                "it is not a regular file"},
        Refusal{"LinkToItself",
                [](const Scratch& s) {
                    // A link can be created before its target exists, so it may name itself;
                    // following it then fails with ELOOP.
                    fs::create_symlink(s.path("explode.wav"), s.path("explode.wav"));
                    return s.path("explode.wav");
                },
                DataFileProblem::cannotOpen, "it cannot be opened (Too many levels"},
        Refusal{"DanglingLink",
                [](const Scratch& s) {
                    // The target is never created, so the link exists but opening it reports a
                    // missing file, just as for an absent name.
                    fs::create_symlink(s.path("nowhere"), s.path("newship.raw"));
                    return s.path("newship.raw");
                },
                DataFileProblem::missing, "it cannot be opened ("},
    })),
    ByCaseName());

}  // namespace
