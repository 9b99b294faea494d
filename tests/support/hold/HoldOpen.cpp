// Preloaded into the game by the end-to-end harness when a test asks to hold it at the opening
// of one file: the game stops there for good, as it would on a file that never answers, so that
// the test can act on a game caught at that moment. Every other open passes through unchanged.
// It sees the calls of open and openat that reach the C library from outside, as the game's
// opening of its data files does; fopen opens inside the C library, out of its sight.
//
// RUBBLERUN_HELD_FILE names the file as the game opens it ("data/tetra.raw"); on reaching it,
// the library creates the file named by RUBBLERUN_HELD_MARKER, so that the test knows the game
// is held, and waits until a signal ends the process.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool isHeld(const char* path) {
    const char* held = std::getenv("RUBBLERUN_HELD_FILE");
    return held != nullptr && path != nullptr && std::strcmp(path, held) == 0;
}

[[noreturn]] void holdForGood() {
    if (const char* marker = std::getenv("RUBBLERUN_HELD_MARKER")) {
        static const OpenFunction realOpen = next<OpenFunction>("open");
        const int made = realOpen(marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (made >= 0) {
            close(made);
        }
    }
    for (;;) {
        pause();
    }
}

// The mode argument is there only when the flags create a file.
mode_t modeOf(const int flags, std::va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int heldOpen(const char* name, const char* path, const int flags, const mode_t mode) {
    if (isHeld(path)) {
        holdForGood();
    }
    static const OpenFunction realOpen = next<OpenFunction>(name);
    return realOpen(path, flags, mode);
}

int heldOpenAt(const char* name, const int folder, const char* path, const int flags,
               const mode_t mode) {
    if (isHeld(path)) {
        holdForGood();
    }
    static const OpenAtFunction realOpenAt = next<OpenAtFunction>(name);
    return realOpenAt(folder, path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, const int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return heldOpen("open", path, flags, mode);
}

int open64(const char* path, const int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return heldOpen("open64", path, flags, mode);
}

int openat(const int folder, const char* path, const int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return heldOpenAt("openat", folder, path, flags, mode);
}

int openat64(const int folder, const char* path, const int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return heldOpenAt("openat64", folder, path, flags, mode);
}

// What a build with _FORTIFY_SOURCE calls when the flags are not known at compile time.
int __open_2(const char* path, const int flags) {
    if (isHeld(path)) {
        holdForGood();
    }
    static const auto realOpen = next<int (*)(const char*, int)>("__open_2");
    return realOpen(path, flags);
}

int __open64_2(const char* path, const int flags) {
    if (isHeld(path)) {
        holdForGood();
    }
    static const auto realOpen = next<int (*)(const char*, int)>("__open64_2");
    return realOpen(path, flags);
}

}  // extern "C"
