/*
 * Checks a death test's output against an extended regular expression with std::regex, and returns
 * exit codes unchanged. The pattern may match anywhere in the output.
 */
#include "tests/support/DeathTests.h"

#include <ostream>
#include <regex>

namespace {

class ExtendedPattern : public testing::MatcherInterface<const std::string&> {
public:
    explicit ExtendedPattern(std::string text)
        : source(std::move(text)), pattern(source, std::regex::extended) {}

    bool MatchAndExplain(const std::string& output, testing::MatchResultListener*) const override {
        return std::regex_search(output, pattern);
    }
    void DescribeTo(std::ostream* os) const override {
        *os << "contains regular expression \"" << source << "\"";
    }
    void DescribeNegationTo(std::ostream* os) const override {
        *os << "does not contain regular expression \"" << source << "\"";
    }

private:
    // Must stay declared before pattern, which is built from it; the constructor's text has been
    // moved from by then.
    std::string source;
    std::regex pattern;
};

}  // namespace

int shownExitStatus(const int code) {
    return code;
}

testing::Matcher<const std::string&> outputMatches(const std::string& pattern) {
    // The matcher takes ownership of the new object. A malformed pattern throws std::regex_error
    // here.
    return testing::MakeMatcher(new ExtendedPattern(pattern));
}
