// Opening a data file on Windows. There are no FIFOs in a Windows folder, but a path can still
// name something that is not a file: a device ("NUL", "CON", "COM1", in any folder), a named
// pipe (\\.\pipe\...), a folder. The handle is opened with sharing and without waiting, and
// its type is checked before anything reads from it.
#include "files/DataFile.h"
#include "files/DataFileRefusal.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The C library's words for the usual failures, so that the lines read as on Linux; the
// system's own message for the rest.
std::string describe(const DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return std::strerror(EACCES);
        default:
            break;
    }
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

OpenedDataFile refusedBySystem(const DWORD error) {
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                         error == ERROR_INVALID_NAME;
    return refusedDataFile(missing ? DataFileProblem::missing : DataFileProblem::cannotOpen,
                           describe(error));
}

}  // namespace

OpenedDataFile openDataFile(const char* path) {
    // Backup semantics let a folder be opened too, so that it is told from a file that cannot
    // be read. Opening a pipe never waits: a busy one fails at once.
    const HANDLE handle =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return refusedBySystem(GetLastError());
    }
    const DWORD type = GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool onDisk = type == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information);
    if (onDisk && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return refusedDataFile(DataFileProblem::folder);
    }
    if (!onDisk) {
        CloseHandle(handle);
        return refusedDataFile(DataFileProblem::notRegular);
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return refusedDataFile(DataFileProblem::cannotOpen, std::strerror(errno));
    }
    // From here the descriptor owns the handle, and the stream the descriptor.
    std::FILE* file = _fdopen(descriptor, "rb");
    if (file == nullptr) {
        const int error = errno;
        _close(descriptor);
        return refusedDataFile(DataFileProblem::cannotOpen, std::strerror(error));
    }
    const std::uintmax_t size =
        (std::uintmax_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return OpenedDataFile{DataFileHandle(file), DataFileProblem::none, {}, size};
}
