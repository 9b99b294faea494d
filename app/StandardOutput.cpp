/*
 * Unbuffers stdout, which must happen before anything is written to it.
 */
#include "app/StandardOutput.h"

#include <cstdio>

bool openStandardOutput() {
    return std::setvbuf(stdout, nullptr, _IONBF, 0) == 0;
}
