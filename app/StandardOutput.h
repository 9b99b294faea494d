#pragma once

// Makes standard output reach the player's console, a pipe or a file, unbuffered: each of the
// game's diagnostics reaches it as it is written, even if the process then dies. Returns
// whether it could be set up. Each system does it its own way (app/StandardOutput.cpp, and
// app/windows/StandardOutput.cpp for Windows).
bool openStandardOutput();
