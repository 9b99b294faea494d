// What every system's data files share once they are opened: the words for a refusal, and
// reading no further than the length at opening.
#include "files/DataFile.h"
#include "files/DataFileRefusal.h"

#include <cerrno>
#include <cstring>

namespace {
// A shift by 20 divides by 1048576 and drops the remainder: a limit of 5242880 bytes is reported
// as 5 MB.
constexpr int bitsOfAMegabyte = 20;
}  // namespace

// The detail goes into the tooLarge, unreadable and fallback sentences; a folder or a non-regular
// file is described without it.
std::string refusalReason(const DataFileProblem problem, const std::string& detail) {
    switch (problem) {
        case DataFileProblem::folder:
            return "it is a folder, not a file";
        case DataFileProblem::notRegular:
            return "it is not a regular file";
        case DataFileProblem::tooLarge:
            return "it is larger than " + detail + " MB";
        case DataFileProblem::unreadable:
            return "it cannot be read (" + detail + ")";
        case DataFileProblem::missing:
        case DataFileProblem::cannotOpen:
        case DataFileProblem::none:
            break;
    }
    return "it cannot be opened (" + detail + ")";
}

OpenedDataFile refusedDataFile(const DataFileProblem problem, const std::string& detail) {
    return OpenedDataFile{nullptr, problem, refusalReason(problem, detail)};
}

bool OpenedDataFile::read(void* const out, const std::size_t count) {
    // read() keeps taken at or below size, so the subtraction cannot wrap, whereas taken + count
    // could. With size 100 and taken 90, a request for 11 bytes fails here and the stream does not
    // move.
    if (file == nullptr || count > size - taken) {
        return false;
    }
    const std::size_t got = std::fread(out, 1, count, file.get());
    // Counted even when the read falls short, since the stream has moved that far.
    taken += got;
    return got == count;
}

bool OpenedDataFile::rewind() {
    if (file == nullptr || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    // Reset after the seek has worked, so that taken keeps matching the stream's position.
    taken = 0;
    return true;
}

OpenedDataFile openDataFile(const char* path, const std::uintmax_t largest) {
    OpenedDataFile opened = openDataFile(path);
    // Returning the refusal destroys opened, which closes the file.
    if (opened && opened.size > largest) {
        return refusedDataFile(DataFileProblem::tooLarge,
                               std::to_string(largest >> bitsOfAMegabyte));
    }
    return opened;
}

DataFileBytes readDataFile(const char* path, const std::size_t largest) {
    OpenedDataFile opened = openDataFile(path, largest);
    if (!opened) {
        return DataFileBytes{{}, opened.problem, std::move(opened.reason)};
    }
    // The length at opening, or less when the file was cut short since.
    DataFileBytes read;
    // The size is at most largest, itself a std::size_t, so the cast loses nothing.
    read.bytes.resize(static_cast<std::size_t>(opened.size));
    const std::size_t count =
        std::fread(read.bytes.data(), 1, read.bytes.size(), opened.file.get());
    read.bytes.resize(count);
    // A short count alone is accepted; ferror tells a read error from the end of the file.
    if (std::ferror(opened.file.get())) {
        return DataFileBytes{{},
                             DataFileProblem::unreadable,
                             refusalReason(DataFileProblem::unreadable, std::strerror(errno))};
    }
    return read;
}
