#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

// Whole files read and written as bytes, for the tests.
namespace testsupport {

// The whole file, or empty if it cannot be read. Copying the stream buffer through a stream
// turns a read error into a failed copy: read through iterators, a folder would throw.
inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Replaces the file's contents with `bytes`.
inline void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
