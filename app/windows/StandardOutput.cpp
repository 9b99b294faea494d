// The game's standard output on Windows. The game is built as a window program, so that
// starting it from the Start menu or Explorer opens no console window; its lines still reach a
// console it was started from, or the file or pipe its output was redirected to.
#include "app/StandardOutput.h"

#include <windows.h>

#include <cstdio>

namespace {

// Whether the stream was handed a file, pipe or console of its own, as a redirected one is. A
// window program started from a console may be handed that console's handles, which mean
// nothing to it until it attaches.
bool hasOwnHandle(const DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A window program is handed no console. One started from a console takes that console over
// for each stream that was not redirected.
void attachToParentConsole() {
    const bool outputHasHandle = hasOwnHandle(STD_OUTPUT_HANDLE);
    const bool errorsHaveHandle = hasOwnHandle(STD_ERROR_HANDLE);
    if ((outputHasHandle && errorsHaveHandle) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!outputHasHandle) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!errorsHaveHandle) {
        std::freopen("CONOUT$", "w", stderr);
    }
}

}  // namespace

bool openStandardOutput() {
    attachToParentConsole();
    return std::setvbuf(stdout, nullptr, _IONBF, 0) == 0;
}
