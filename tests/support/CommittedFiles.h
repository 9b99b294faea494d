#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/FileBytes.h"

// The check that a tool reproduces a committed file, for the tests of data/, of the sounds and
// of the icons: the file the tool has just made is the one in the repository, byte for byte.
namespace testsupport {

// Neither file is empty, and `made`, from a fresh run of `tool`, holds the bytes of `committed`.
inline void expectToolReproduces(const std::filesystem::path& made,
                                 const std::filesystem::path& committed, const std::string& tool) {
    const std::string expected = fileBytes(committed);
    ASSERT_FALSE(expected.empty()) << committed;
    const std::string fresh = fileBytes(made);
    ASSERT_FALSE(fresh.empty()) << made;
    EXPECT_TRUE(fresh == expected) << committed << " differs from a fresh run of " << tool;
}

}  // namespace testsupport
