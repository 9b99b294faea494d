// The process set-up on Windows. The game is built as a window program, so that starting it
// from the Start menu or Explorer opens no console window; its lines still reach a console it
// was started from, or the file or pipe its output was redirected to.
#include "app/Process.h"

#include <windows.h>

#include <cstdio>

namespace {

// A window program is handed no console. One started from a console takes that console over
// for each stream that was not redirected (a redirected stream comes with its own handle).
void attachToParentConsole() {
    const bool outputHasHandle = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
    const bool errorsHaveHandle = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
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

// Windows' heap keeps freed blocks for the next frame as it is; nothing to tune.
void keepFrameMemory() {}
