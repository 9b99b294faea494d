#pragma once

// Makes the working folder the one the game reads data/ under, before anything is read. On
// Linux the installed command's launcher has changed into it already, and the game leaves its
// working folder as it finds it (app/GameFolder.cpp); the Windows game changes into the folder
// that holds rubblerun.exe, wherever it was started from (app/windows/GameFolder.cpp). Returns
// whether the working folder is the game's.
bool enterGameFolder();
