// The game's window on Windows takes the keyboard's system menu command (SC_KEYMENU) and does
// nothing with it. Windows sends it for Alt with a character, Alt+Space among them, and for Alt
// pressed and released alone; freeglut hands it on to the default window procedure, which
// opens the system menu, or puts the window in menu mode so that the next arrow key moves
// through the menu instead of the ship. Every other system command (Alt+F4's close, the
// mouse's system menu, moving and sizing) goes on to freeglut as before.
#include "app/SystemMenu.h"

#include <windows.h>

namespace {

WNDPROC gameWindowProcedure = nullptr;
bool unicodeWindow = false;

LRESULT CALLBACK keepingTheMenuShut(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
        return 0;
    }
    return unicodeWindow ? CallWindowProcW(gameWindowProcedure, window, message, wParam, lParam)
                         : CallWindowProcA(gameWindowProcedure, window, message, wParam, lParam);
}

}  // namespace

void keepTheSystemMenuShut() {
    // The window freeglut has just made, through the GL context it made current on it.
    HWND window = WindowFromDC(wglGetCurrentDC());
    if (window == nullptr || gameWindowProcedure != nullptr) {
        return;
    }
    // The window stays ANSI or Unicode as freeglut made it: the same set of calls replaces its
    // procedure and reaches the old one.
    unicodeWindow = IsWindowUnicode(window) != 0;
    const auto replacement = reinterpret_cast<LONG_PTR>(keepingTheMenuShut);
    gameWindowProcedure = reinterpret_cast<WNDPROC>(
        unicodeWindow ? SetWindowLongPtrW(window, GWLP_WNDPROC, replacement)
                      : SetWindowLongPtrA(window, GWLP_WNDPROC, replacement));
}
