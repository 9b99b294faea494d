#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "tests/support/SparseFile.h"

namespace testsupport {

// A fresh folder of its own under the system's temporary folder, named from `prefix` and a
// unique end, removed with all it holds when it goes: by the process that made it alone, so that
// a child forked for a death test leaves it in place. Throws when none can be made, which fails
// the test that asked for it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "rubblerun") {
        // create_directory says whether it made the folder, so a random end is tried until it
        // names one that was not there, and no two folders are ever shared. Windows' C library
        // has no mkdtemp.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < mostAttempts; ++attempt) {
            const std::filesystem::path candidate =
                base / (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                folder = candidate;
                return;
            }
            if (error) {
                throw std::system_error(error, "cannot make " + candidate.string());
            }
        }
        throw std::runtime_error("no fresh scratch folder could be made under " + base.string());
    }
    ~ScratchFolder() {
        if (getpid() == maker) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    // A name inside the folder.
    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Writes `content` to the file `name` in the folder, replacing it, and returns its path.
    std::string write(const std::string& name, std::string_view content) const {
        const std::string file = path(name);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        return file;
    }

    // `start`, then zero bytes up to `length`, which take no room on the disc.
    std::string writeLong(const std::string& name, std::string_view start,
                          std::uintmax_t length) const {
        const std::string file = write(name, start);
        lengthenSparsely(file, length);
        return file;
    }

private:
    static constexpr int mostAttempts = 100;

    std::filesystem::path folder;
    pid_t maker = getpid();
};

}  // namespace testsupport
