#pragma once

// Writing the seed files that the seed tools (PngSeeds.cpp, SoundSeeds.cpp) make.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// Seed files by name, with their bytes.
using Seeds = std::vector<std::pair<std::string, std::string>>;

// Writes each seed into folder, which is made if it is missing. False, after naming what went
// wrong, when the folder cannot be made or a file cannot be written.
inline bool writeSeeds(const std::filesystem::path& folder, const Seeds& seeds) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    for (const auto& [name, bytes] : seeds) {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file << bytes;
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}
