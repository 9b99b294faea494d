// A Windows game is started from anywhere: Win+R with its full path, a shortcut with an empty
// "Start in", a launcher or a script. Each leaves the working folder where it was, so the game
// changes into the folder that holds rubblerun.exe itself, as the Linux command's launcher does
// into the folder that holds data/. The path is taken in UTF-16, so that a folder with spaces
// or with letters outside the system's code page, or longer than MAX_PATH, is found too.
#include "app/GameFolder.h"

#include <windows.h>

#include <string>

namespace {

// The program's own path, however long.
std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

bool enterGameFolder() {
    std::wstring folder = programPath();
    const std::size_t separator = folder.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return false;
    }
    folder.resize(separator + 1);
    return SetCurrentDirectoryW(folder.c_str()) != 0;
}
