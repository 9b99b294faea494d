/*
 * Prints the caller's formatted line and flushes it before std::exit runs any exit handlers.
 */
#include "files/FatalLine.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void endWithLine(const int status, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
    std::exit(status);
}
