#pragma once

// The line that ends the game when a data file cannot be used ("Unable to open data/title.raw",
// "Can't load file"): written to standard output exactly as formatted and flushed, then the
// process exits with the status. A player on Windows who started the game from Explorer or the
// Start menu has no standard output to read, so there the line also shows in a message box
// titled "Rubblerun" before the process exits (files/windows/FatalLine.cpp).
[[noreturn]] void endWithLine(int status, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
