#pragma once

// What a Windows shortcut (.lnk, the Shell Link format) says: the program it starts and the
// working folder it starts it in, as Explorer and the Start menu read them.

#include <optional>
#include <string>

namespace wine {

struct Shortcut {
    std::string target;         // the program's full path, e.g. C:\Program Files\...\x.exe
    std::string workingFolder;  // empty if the shortcut names none
    std::string arguments;
};

// Empty if the bytes are not a shortcut, or name no local target.
std::optional<Shortcut> readShortcut(const std::string& bytes);

}  // namespace wine
