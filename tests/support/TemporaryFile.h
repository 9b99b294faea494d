#pragma once

#include <cstdio>

// A scratch file for a test to write and read back, opened for both in binary mode and removed
// once it is closed; null if it cannot be made.
std::FILE* temporaryFile();
