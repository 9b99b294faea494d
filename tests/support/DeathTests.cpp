/*
 * Masks exit codes to one byte (256 becomes 0) and leaves pattern matching to GoogleTest.
 */
#include "tests/support/DeathTests.h"

int shownExitStatus(const int code) {
    return code & 0xFF;
}

testing::Matcher<const std::string&> outputMatches(const std::string& pattern) {
    return testing::ContainsRegex(pattern);
}
