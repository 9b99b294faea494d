#pragma once

// What the data-file opener's tests share on every system: a scratch folder of its own for each
// test, the table of refusals, and the rows that every system's table starts with.
#include "files/DataFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace datafilecases {

using Scratch = testsupport::ScratchFolder;

class DataFileTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return scratch.path(name); }

    Scratch scratch;
};

struct Refusal {
    const char* name;
    std::function<std::string(const Scratch&)> make;  // the path to open
    DataFileProblem problem;
    const char* reason;  // the start of the reason

    friend void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }
};

class DataFileRefusalTest : public DataFileTest, public testing::WithParamInterface<Refusal> {};

// A missing file, a missing folder on the way and a folder in a file's place, then `own`: the
// refusals of the system's own kinds of file.
inline std::vector<Refusal> refusalsWith(std::vector<Refusal> own) {
    std::vector<Refusal> refusals{
        Refusal{"Missing", [](const Scratch& s) { return s.path("fire.wav"); },
                DataFileProblem::missing, "it cannot be opened (No such file"},
        Refusal{"MissingFolderOnTheWay", [](const Scratch& s) { return s.path("data/fire.wav"); },
                DataFileProblem::missing, "it cannot be opened ("},
        Refusal{"Folder",
                [](const Scratch& s) {
                    std::filesystem::create_directory(s.path("intro.xm"));
                    return s.path("intro.xm");
                },
                DataFileProblem::folder, "it is a folder, not a file"},
    };
    refusals.insert(refusals.end(), own.begin(), own.end());
    return refusals;
}

}  // namespace datafilecases
