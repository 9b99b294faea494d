#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace testcases {

// The base of every table row: its name shows in the test's name and in failure messages.
struct NamedCase {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const NamedCase& c) {
    return os << c.name;
}

// A text as a test name: letters and digits stay, anything else becomes '_'.
inline std::string testName(const std::string_view text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// A file's name without its folder and extension: "data/fire.wav" gives "fire".
inline std::string fileStem(const std::string_view path) {
    const std::string_view file = path.substr(path.find_last_of('/') + 1);
    return testName(file.substr(0, file.find('.')));
}

}  // namespace testcases

// Names a parameterised case after its row: the row's name field, or, for a row that stands
// for a file, the file's stem, or a row that is itself a text; so ctest lists readable names.
struct ByCaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        if constexpr (requires { info.param.name; }) {
            return testcases::testName(info.param.name);
        } else if constexpr (requires { info.param.file; }) {
            return testcases::fileStem(info.param.file);
        } else {
            return testcases::testName(info.param);
        }
    }
};
