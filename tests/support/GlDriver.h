#pragma once

#include <string>

// Mesa's software driver, as the leak checker needs it. Mesa's libraries are unloaded while a
// process exits, before the leak check runs, and the leak checker can then neither name nor
// suppress what they left allocated. Kept loaded, their allocations show under their library
// names, which tests/lsan.supp suppresses.

// Keeps the driver libraries of this process loaded to the end.
void keepGlDriverLoaded();

// Keeps every GL driver (a *_dri.so) that this process has loaded by now loaded to the end,
// wherever it was found: call it once a context is open.
void keepLoadedGlDriversLoaded();

// The driver libraries as an LD_PRELOAD list for a child process (empty if none are found),
// so that they are never unloaded there either.
std::string glDriverPreload();
