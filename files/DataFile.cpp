// Opening a data file on a POSIX system.
#include "files/DataFile.h"
#include "files/DataFileRefusal.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

OpenedDataFile refusedBySystem(const int error) {
    const bool missing = error == ENOENT || error == ENOTDIR;
    return refusedDataFile(missing ? DataFileProblem::missing : DataFileProblem::cannotOpen,
                           std::strerror(error));
}

// Why what is at a path, links followed, is no data file; nothing for a regular file.
std::optional<OpenedDataFile> refusalOf(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        return refusedDataFile(DataFileProblem::folder);
    }
    return refusedDataFile(DataFileProblem::notRegular);
}

}  // namespace

OpenedDataFile openDataFile(const char* path) {
    // Look before opening: opening a device may act on it (a tape rewinds, a terminal becomes
    // ours), and opening a socket fails with a reason that does not say what is there.
    struct stat status {};
    if (stat(path, &status) != 0) {
        return refusedBySystem(errno);
    }
    if (std::optional<OpenedDataFile> refusal = refusalOf(status)) {
        return std::move(*refusal);
    }
    // What is at the path can change in between. Without O_NONBLOCK, opening a FIFO waits for a
    // writer that never comes, so the opened file is checked again before anything reads it.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return refusedBySystem(errno);
    }
    if (fstat(descriptor, &status) != 0) {
        const int error = errno;
        close(descriptor);
        return refusedBySystem(error);
    }
    if (std::optional<OpenedDataFile> refusal = refusalOf(status)) {
        close(descriptor);
        return std::move(*refusal);
    }
    // A regular file reads the same either way; blocking reads keep stdio's usual behaviour.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(descriptor);
        return refusedBySystem(error);
    }
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        return refusedBySystem(error);
    }
    return OpenedDataFile{DataFileHandle(file),
                          DataFileProblem::none,
                          {},
                          static_cast<std::uintmax_t>(status.st_size)};
}
