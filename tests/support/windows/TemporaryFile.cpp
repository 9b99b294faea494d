// Windows' C library makes a temporary file in the root folder of the current drive, under a
// name that test processes running side by side pick alike; this one is made in the temporary
// folder under a name that the system makes sure is new.
#include "tests/support/TemporaryFile.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

std::FILE* temporaryFile() {
    char folder[MAX_PATH + 1] = {};
    char name[MAX_PATH + 1] = {};
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "rr", 0, name) == 0) {
        return nullptr;
    }
    // Removed when the last handle to it closes.
    const int descriptor = _open(name, _O_RDWR | _O_BINARY | _O_TEMPORARY);
    if (descriptor < 0) {
        DeleteFileA(name);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "w+b");
    if (file == nullptr) {
        _close(descriptor);
    }
    return file;
}
