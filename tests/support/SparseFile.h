#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Lengthens the file at `path` to `length` bytes with zeros that take no room on the disc.
// Throws when it cannot, which fails the test that asked for it.
void lengthenSparsely(const std::string& path, std::uintmax_t length);

}  // namespace testsupport
