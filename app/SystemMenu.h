#pragma once

// Keeps the keys of play from opening the window's system menu. Strafing is Alt with Left or
// Right and firing is Space, so a player who strafes and fires presses Alt+Space, which on
// Windows opens the system menu of the window and stops the game under it; the Windows game's
// window never opens it from the keyboard, while Alt+F4 still closes the window
// (app/windows/SystemMenu.cpp). On Linux a window manager's own binding of Alt+Space is outside
// the game, which does nothing here (app/SystemMenu.cpp). Called once the window is made.
void keepTheSystemMenuShut();
