#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// The one way the game opens a file of data/ (models, texture, music, sounds). Only a regular
// file is opened, and the check never blocks: a FIFO that nothing writes to, a socket, a
// character or block device (/dev/zero included) and a link to any of these are refused like a
// file that cannot be opened, so that no reader waits forever or reads without end.

struct DataFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using DataFileHandle = std::unique_ptr<std::FILE, DataFileCloser>;

// Why a data file was not opened.
enum class DataFileProblem {
    none,
    missing,     // nothing at the path, a link to nothing, or a folder on the way is missing
    folder,      // a folder in the file's place
    notRegular,  // a FIFO, a socket or a device in the file's place
    cannotOpen,  // there, but the system refused to open it (rights, a link that loops, ...)
};

struct OpenedDataFile {
    DataFileHandle file;  // open for reading in binary mode; null unless problem is none
    DataFileProblem problem = DataFileProblem::none;
    std::string reason;       // why, in words for a line about the file; empty when it opened
    std::uintmax_t size = 0;  // the file's length in bytes when it was opened

    explicit operator bool() const { return file != nullptr; }
};

OpenedDataFile openDataFile(const char* path);
