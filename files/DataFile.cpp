// Opening a data file on a POSIX system.
#include "files/DataFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

OpenedDataFile refused(const DataFileProblem problem, std::string reason) {
    return OpenedDataFile{nullptr, problem, std::move(reason)};
}

OpenedDataFile refusedBySystem(const int error) {
    const bool missing = error == ENOENT || error == ENOTDIR;
    return refused(missing ? DataFileProblem::missing : DataFileProblem::cannotOpen,
                   std::string("it cannot be opened (") + std::strerror(error) + ")");
}

}  // namespace

OpenedDataFile openDataFile(const char* path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes; the descriptor is
    // checked before anything reads from it.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return refusedBySystem(errno);
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        const int error = errno;
        close(descriptor);
        return refusedBySystem(error);
    }
    if (S_ISDIR(status.st_mode)) {
        close(descriptor);
        return refused(DataFileProblem::folder, "it is a folder, not a file");
    }
    if (!S_ISREG(status.st_mode)) {
        close(descriptor);
        return refused(DataFileProblem::notRegular, "it is not a regular file");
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
    return OpenedDataFile{DataFileHandle(file), DataFileProblem::none, {}};
}
