/*
 * Resizes through the standard library, so a smaller length cuts the file short.
 */
#include "tests/support/SparseFile.h"

#include <filesystem>

namespace testsupport {

void lengthenSparsely(const std::string& path, const std::uintmax_t length) {
    std::filesystem::resize_file(path, length);
}

}  // namespace testsupport
