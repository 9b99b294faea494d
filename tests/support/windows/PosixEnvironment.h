#pragma once

// setenv and unsetenv, which the tests use to set the environment of their own process, as
// Windows' C library spells them, and mkfifo, which finds no FIFOs to make in a Windows folder.
// Included ahead of every test source of the Windows build.

#include <errno.h>
#include <stdlib.h>

inline int setenv(const char* name, const char* value, const int overwrite) {
    if (overwrite == 0 && getenv(name) != nullptr) {
        return 0;
    }
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

inline int mkfifo(const char*, int) {
    errno = ENOSYS;
    return -1;
}
