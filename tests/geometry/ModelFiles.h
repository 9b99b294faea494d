#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

// A scratch folder per test for model and image files written by the test itself.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        // The process number as well: test names that differ only in case (box.RAWC, box.rawc)
        // name one folder where file names ignore case, as on Windows.
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("geometry_" + name + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~ScratchFolder() { std::filesystem::remove_all(folder); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string write(const std::string& name, const std::string_view content) const {
        const std::filesystem::path path = folder / name;
        std::ofstream out(path, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return path.string();
    }

    // `start`, then zero bytes up to `length`, which take no room on the disc.
    std::string writeLong(const std::string& name, const std::string_view start,
                          const std::uintmax_t length) const {
        const std::string file = write(name, start);
        std::filesystem::resize_file(file, length);
        return file;
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    const std::filesystem::path& root() const { return folder; }

private:
    std::filesystem::path folder;
};
