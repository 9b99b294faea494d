// The data-file opener on Windows: what a Windows path can name in a file's place is a folder,
// a device (NUL, CON, in any folder) or a named pipe.
#include "files/DataFile.h"
#include "tests/files/DataFileCases.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using datafilecases::DataFileRefusalTest;
using datafilecases::DataFileTest;
using datafilecases::Refusal;
using datafilecases::Scratch;

// Binary mode: Windows' text mode would turn \r\n into \n and stop at a ^Z byte.
TEST_F(DataFileTest, OpensARegularFileForReadingItsExactBytes) {
    const std::string file = path("tetra.raw");
    std::ofstream(file, std::ios::binary) << "1 2\x1a 3\r\n";
    const OpenedDataFile opened = openDataFile(file.c_str());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened.problem, DataFileProblem::none);
    EXPECT_EQ(opened.reason, "");
    EXPECT_EQ(opened.size, 8u);
    char bytes[16] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, opened.file.get()), 8u);
    EXPECT_STREQ(bytes, "1 2\x1a 3\r\n");
}

TEST_F(DataFileTest, OpensAFileThatAnotherProgramHasOpenForWriting) {
    const std::string file = path("ship.png");
    std::ofstream writer(file, std::ios::binary);
    writer << "png" << std::flush;
    EXPECT_TRUE(openDataFile(file.c_str()));
}

TEST_F(DataFileTest, OpensAPathWrittenWithBackslashes) {
    std::ofstream(path("intro.xm"), std::ios::binary) << "xm";
    std::string file = path("intro.xm");
    for (char& c : file) {
        c = c == '/' ? '\\' : c;
    }
    EXPECT_TRUE(openDataFile(file.c_str()));
}

constexpr auto promptly = std::chrono::seconds(2);

// Every refusal comes back at once: none of these may wait for a writer or read without end.
TEST_P(DataFileRefusalTest, RefusesWithoutBlockingAndSaysWhy) {
    const std::string target = GetParam().make(scratch);
    const auto start = std::chrono::steady_clock::now();
    const OpenedDataFile opened = openDataFile(target.c_str());
    EXPECT_LT(std::chrono::steady_clock::now() - start, promptly);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.file, nullptr);
    EXPECT_EQ(opened.problem, GetParam().problem);
    EXPECT_EQ(opened.reason.rfind(GetParam().reason, 0), 0u) << opened.reason;
}

// A pipe server that waits for a client: a reader that opened it would wait for data forever.
class PipeServer {
public:
    explicit PipeServer(const std::string& name)
        : pipe(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                4096, 4096, 0, nullptr)) {
        EXPECT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
    }
    ~PipeServer() {
        if (pipe != INVALID_HANDLE_VALUE) {
            CloseHandle(pipe);
        }
    }
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;

private:
    HANDLE pipe;
};

std::string namedPipe() {
    static int serial = 0;
    const std::string name = "\\\\.\\pipe\\rubblerun-test-" +
                             std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++);
    static std::vector<std::unique_ptr<PipeServer>> servers;  // open until the process ends
    servers.push_back(std::make_unique<PipeServer>(name));
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    NotARegularFile, DataFileRefusalTest,
    testing::ValuesIn(datafilecases::refusalsWith({
        // Device names are reserved in every folder.
        Refusal{"NullDeviceInAFolder", [](const Scratch& s) { return s.path("NUL"); },
                DataFileProblem::notRegular, "it is not a regular file"},
        Refusal{"NullDevice", [](const Scratch&) { return std::string("\\\\.\\NUL"); },
                DataFileProblem::notRegular, "it is not a regular file"},
        Refusal{"WaitingNamedPipe", [](const Scratch&) { return namedPipe(); },
                DataFileProblem::notRegular, "it is not a regular file"},
    })),
    ByCaseName());

}  // namespace
