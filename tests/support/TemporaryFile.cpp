/*
 * Passes on std::tmpfile's stream, or its null, for the caller to close.
 */
#include "tests/support/TemporaryFile.h"

std::FILE* temporaryFile() {
    return std::tmpfile();
}
