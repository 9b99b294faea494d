#pragma once

#include <cstddef>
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
    tooLarge,    // longer than the reader takes; nothing of it was read
    unreadable,  // opened, but reading it failed
};

struct OpenedDataFile {
    DataFileHandle file;  // open for reading in binary mode; null unless problem is none
    DataFileProblem problem = DataFileProblem::none;
    std::string reason;        // why, in words for a line about the file; empty when it opened
    std::uintmax_t size = 0;   // the file's length in bytes when it was opened
    std::uintmax_t taken = 0;  // how many bytes read() has handed out since the start

    explicit operator bool() const { return file != nullptr; }

    // Reads the next `count` bytes into `out`, never past the length the file had when it was
    // opened, so that a file that grows while it is read cannot make its reader read on without
    // end. False when they are not all there.
    bool read(void* out, std::size_t count);
    // Back to the start of the file, with its whole length to read again.
    bool rewind();
};

OpenedDataFile openDataFile(const char* path);
// The same, refusing a file longer than `largest` bytes before any of it is read.
OpenedDataFile openDataFile(const char* path, std::uintmax_t largest);

// The bytes of a whole data file, or why there are none.
struct DataFileBytes {
    std::string bytes;
    DataFileProblem problem = DataFileProblem::none;
    std::string reason;  // why, in words for a line about the file; empty when it was read

    explicit operator bool() const { return problem == DataFileProblem::none; }
};

// The bytes of the data file at `path`, at most `largest`, read in one go: for a reader that
// needs all of a file before it can use any of it. A reader that can refuse a file from its
// first bytes reads it through openDataFile instead.
DataFileBytes readDataFile(const char* path, std::size_t largest);
