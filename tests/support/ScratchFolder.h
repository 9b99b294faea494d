#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace testsupport {

// A fresh folder of its own under the system's temporary folder, named from `prefix` and a
// unique end, removed with all it holds when it goes: by the process that made it alone, so that
// a child forked for a death test leaves it in place. Throws when none can be made, which fails
// the test that asked for it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "rubblerun") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        }
        folder = pattern;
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

private:
    std::filesystem::path folder;
    pid_t maker = getpid();
};

}  // namespace testsupport
