// The files in data/ are the generators' output, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/CommittedFiles.h"
#include "tests/support/ParamNames.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Most tools write their files into a folder they are given; the tetrahedron tool writes the
// one file it is named.
enum class Output { folder, file };

struct Generated {
    const char* tool;
    const char* file;
    Output output = Output::folder;
};

void PrintTo(const Generated& g, std::ostream* os) {
    *os << g.file;
}

class GeneratedFiles : public ::testing::TestWithParam<Generated> {
protected:
    testsupport::ScratchFolder scratch{"rubblerun-data"};
    const fs::path& folder = scratch.path();
};

TEST_P(GeneratedFiles, ToolReproducesCommittedFile) {
    const fs::path target = GetParam().output == Output::file ? folder / GetParam().file : folder;
    const std::string command =
        std::string("\"") + GetParam().tool + "\" \"" + target.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    testsupport::expectToolReproduces(folder / GetParam().file,
                                      fs::path(RUBBLERUN_SOURCE_DIR) / "data" / GetParam().file,
                                      GetParam().tool);
}

INSTANTIATE_TEST_SUITE_P(Data, GeneratedFiles,
                         ::testing::Values(Generated{MODELS_TOOL, "newship.raw"},
                                           Generated{MODELS_TOOL, "title.raw"},
                                           Generated{SHIPTEXTURE_TOOL, "ship.png"},
                                           Generated{TETRA_TOOL, "tetra.raw", Output::file}),
                         ByCaseName{});

}  // namespace
