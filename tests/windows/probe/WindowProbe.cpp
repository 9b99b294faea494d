// What the Windows game shows to Windows itself, read from inside Wine for the Linux-side tests
// (tests/windows): a program of the Windows build that the tests run under the same Wine
// session as the game.
//
//   windowprobe box [seconds]       waits for the game's message box and prints its text
//   windowprobe press ok            presses the OK button of the game's message box
//   windowprobe menus               whether a menu is open, of any program
//   windowprobe window              the size of the game's window's client area
//   windowprobe keymenu             sends the game's window the system command that Alt+Space
//                                   makes, and says whether a menu opened
//   windowprobe resize W H          gives the game's window a client area of W by H pixels
//   windowprobe resources <file>    the manifest and the version record built into a program
//   windowprobe entry <name>        a value of the game's Add/Remove Programs entry
//
// Each prints "name: value" lines and exits with 0, or with 1 when what it looks for is not
// there.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* gameTitle = L"Rubblerun";
constexpr const wchar_t* gameWindowClass = L"FREEGLUT";
constexpr const wchar_t* dialogClass = L"#32770";
constexpr const wchar_t* popupMenuClass = L"#32768";
constexpr int messageBoxTextId = 0xFFFF;

std::string utf8(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(),
                        length, nullptr, nullptr);
    return converted;
}

void say(const char* name, const std::string& value) {
    std::printf("%s: %s\n", name, value.c_str());
    std::fflush(stdout);
}

HWND gameWindow() {
    return FindWindowW(gameWindowClass, gameTitle);
}

// The visible top-level windows of a class, of any process.
std::vector<HWND> visibleWindows(const wchar_t* windowClass) {
    std::vector<HWND> found;
    for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
        if (IsWindowVisible(window)) {
            found.push_back(window);
        }
    }
    return found;
}

HWND shownBox() {
    const HWND box = FindWindowW(dialogClass, gameTitle);
    return box != nullptr && IsWindowVisible(box) ? box : nullptr;
}

int box(const int seconds) {
    const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    HWND box = shownBox();
    while (box == nullptr && GetTickCount() < deadline) {
        Sleep(50);
        box = shownBox();
    }
    if (box == nullptr) {
        say("box", "none");
        return 1;
    }
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, messageBoxTextId, text, 1024);
    say("box", "shown");
    say("text", utf8(text));
    const HWND game = gameWindow();
    say("game window", game == nullptr ? "none" : IsWindowVisible(game) ? "shown" : "hidden");
    return 0;
}

// The OK button, pressed as a player's click presses it.
int pressOk() {
    const HWND box = shownBox();
    if (box == nullptr) {
        say("box", "none");
        return 1;
    }
    const HWND ok = GetDlgItem(box, IDOK);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    say("pressed", "OK");
    return 0;
}

int menus() {
    say("menu", visibleWindows(popupMenuClass).empty() ? "none" : "open");
    return 0;
}

int window() {
    const HWND game = gameWindow();
    if (game == nullptr) {
        say("window", "none");
        return 1;
    }
    RECT client{};
    GetClientRect(game, &client);
    say("client", std::to_string(client.right - client.left) + " " +
                      std::to_string(client.bottom - client.top));
    return 0;
}

int keymenu() {
    const HWND game = gameWindow();
    if (game == nullptr) {
        say("window", "none");
        return 1;
    }
    DWORD_PTR result = 0;
    // The default window procedure runs the system menu inside this message: it does not come
    // back while the menu is open.
    const LRESULT sent =
        SendMessageTimeoutW(game, WM_SYSCOMMAND, SC_KEYMENU, ' ', SMTO_NORMAL, 3000, &result);
    say("system command", sent != 0 ? "handled" : "still running after 3 s");
    Sleep(300);
    const bool menuShown = !visibleWindows(popupMenuClass).empty();
    say("menu", menuShown ? "open" : "none");
    if (menuShown || sent == 0) {
        // Escape closes the menu and then leaves menu mode.
        for (int i = 0; i < 3; ++i) {
            PostMessageW(game, WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessageW(game, WM_KEYUP, VK_ESCAPE, 0);
            Sleep(200);
        }
        PostMessageW(game, WM_CANCELMODE, 0, 0);
    }
    return sent != 0 && !menuShown ? 0 : 1;
}

int resize(const int width, const int height) {
    const HWND game = gameWindow();
    if (game == nullptr) {
        say("window", "none");
        return 1;
    }
    RECT outer{0, 0, width, height};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(game, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(game, GWL_EXSTYLE)));
    SetWindowPos(game, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window();
}

std::string versionString(const std::vector<char>& record, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (VerQueryValueW(record.data(), path.c_str(), &value, &length) != 0 && length > 0) {
        return utf8(static_cast<const wchar_t*>(value));
    }
    const std::wstring other = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
    if (VerQueryValueW(record.data(), other.c_str(), &value, &length) != 0 && length > 0) {
        return utf8(static_cast<const wchar_t*>(value));
    }
    return "";
}

int resources(const std::wstring& file) {
    const HMODULE program = LoadLibraryExW(
        file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (program == nullptr) {
        say("program", "cannot be read");
        return 1;
    }
    const HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (manifest != nullptr) {
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, manifest)));
        say("manifest", std::string(bytes, SizeofResource(program, manifest)));
    } else {
        say("manifest", "none");
    }
    FreeLibrary(program);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<char> record(size);
    if (size == 0 || GetFileVersionInfoW(file.c_str(), 0, size, record.data()) == 0) {
        say("version", "none");
        return 0;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) != 0) {
        say("version", std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                           std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                           std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                           std::to_string(LOWORD(fixed->dwFileVersionLS)));
    }
    say("product name", versionString(record, L"ProductName"));
    say("product version", versionString(record, L"ProductVersion"));
    say("file description", versionString(record, L"FileDescription"));
    return 0;
}

// Read through the registry's own calls rather than reg.exe, whose output is in the console's
// code page.
int entry(const std::wstring& name) {
    constexpr const wchar_t* key =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Rubblerun";
    DWORD type = 0;
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, name.c_str(), RRF_RT_ANY, &type, nullptr, &size) !=
        ERROR_SUCCESS) {
        say("entry", "none");
        return 1;
    }
    std::vector<unsigned char> bytes(size + sizeof(wchar_t));
    RegGetValueW(HKEY_LOCAL_MACHINE, key, name.c_str(), RRF_RT_ANY, &type, bytes.data(), &size);
    if (type == REG_DWORD) {
        DWORD number = 0;
        std::memcpy(&number, bytes.data(), sizeof number);
        say("value", std::to_string(number));
    } else {
        say("value", utf8(reinterpret_cast<const wchar_t*>(bytes.data())));
    }
    return 0;
}

}  // namespace

int main() {
    // The arguments in UTF-16, so that a path outside the system's code page comes through.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const std::string command = argc > 1 ? utf8(argv[1]) : "";
    const auto number = [&](const int i) { return std::atoi(utf8(argv[i]).c_str()); };
    if (command == "box") {
        return box(argc > 2 ? number(2) : 30);
    }
    if (command == "press" && argc > 2 && utf8(argv[2]) == "ok") {
        return pressOk();
    }
    if (command == "menus") {
        return menus();
    }
    if (command == "window") {
        return window();
    }
    if (command == "keymenu") {
        return keymenu();
    }
    if (command == "resize" && argc > 3) {
        return resize(number(2), number(3));
    }
    if (command == "entry" && argc > 2) {
        return entry(argv[2]);
    }
    if (command == "resources" && argc > 2) {
        return resources(argv[2]);
    }
    std::fprintf(stderr,
                 "usage: windowprobe box [seconds]|press ok|menus|window|keymenu|resize W "
                 "H|resources FILE|entry NAME\n");
    return 2;
}
