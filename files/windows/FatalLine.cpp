// The line that ends the game, on Windows. A game started from Explorer, the Start menu or a
// shortcut has no standard output that anyone reads, so the line also shows in a message box
// titled "Rubblerun", and the process ends once the player has closed it. Started from a
// Command Prompt, with standard output on that console, the player has read the line already
// and no box shows; with standard output in a file or a pipe (a launcher's log) the box shows
// as well, since no one may be reading it.
//
// RUBBLERUN_MESSAGE_BOXES, if set, names a file to which the box's title and text are appended
// instead, two lines a box: for tests, which must never wait on a box.
#include "files/FatalLine.h"

#include <windows.h>

#include <io.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* boxTitle = L"Rubblerun";
constexpr const char* boxTitleLine = "Rubblerun";
constexpr const char* boxLogVariable = "RUBBLERUN_MESSAGE_BOXES";

std::string formatted(const char* format, std::va_list arguments) {
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length <= 0) {
        return {};
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

bool outputReachesAConsole() {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The box shows the line as one sentence, without the line end that standard output gets.
std::string boxText(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::wstring wide(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                        length);
    return converted;
}

BOOL CALLBACK hideWindow(HWND window, LPARAM) {
    ShowWindow(window, SW_HIDE);
    return TRUE;
}

DWORD WINAPI showBox(void* text) {
    MessageBoxW(nullptr, static_cast<const std::wstring*>(text)->c_str(), boxTitle,
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
    return 0;
}

// The game's window goes, as it would with the process, and the box shows on its own. The box
// runs in a thread of its own, so that nothing of the game (its window's messages, its keys)
// runs again while the box waits.
void showTheBox(const std::string& text) {
    EnumThreadWindows(GetCurrentThreadId(), hideWindow, 0);
    std::wstring shown = wide(text);
    const HANDLE thread = CreateThread(nullptr, 0, showBox, &shown, 0, nullptr);
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

void logTheBox(const char* logFile, const std::string& text) {
    if (std::FILE* log = std::fopen(logFile, "ab")) {
        std::fprintf(log, "%s\n%s\n", boxTitleLine, text.c_str());
        std::fclose(log);
    }
}

}  // namespace

void endWithLine(const int status, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const std::string line = formatted(format, arguments);
    va_end(arguments);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (!outputReachesAConsole()) {
        const char* logFile = std::getenv(boxLogVariable);
        if (logFile != nullptr && *logFile != '\0') {
            logTheBox(logFile, boxText(line));
        } else {
            showTheBox(boxText(line));
        }
    }
    std::exit(status);
}
