#pragma once

// Files through which the fuzz targets hand their inputs to readers that take a path, as the
// game's readers do. They live in memory (/dev/shm) where the machine has it, so that a run is
// held up by no disk; otherwise under /tmp.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>

// A fresh folder of our own, removed with what it holds when the run ends; ends the process if
// none can be made. Call it once.
inline std::string makeScratchFolder() {
    struct stat memory {};
    const bool inMemory = stat("/dev/shm", &memory) == 0 && S_ISDIR(memory.st_mode);
    static std::string folder =
        std::string(inMemory ? "/dev/shm" : "/tmp") + "/rubblerun-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::abort();
    }
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

// Replaces the file's contents with the input; ends the process if it cannot.
inline void writeScratchFile(const std::string& path, const std::uint8_t* data,
                             const std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
}
