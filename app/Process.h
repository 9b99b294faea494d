#pragma once

// The two things the entry point sets up for the process before anything else, which each
// system does its own way (app/Process.cpp on Linux, app/ProcessWindows.cpp on Windows).

// Makes standard output reach the player's console, a pipe or a file, unbuffered: each of the
// game's diagnostics reaches it as it is written, even if the process then dies. Returns
// whether it could be set up.
bool openStandardOutput();

// Tunes the allocator for the renderer's working memory, which it takes and frees in every
// frame.
void keepFrameMemory();
