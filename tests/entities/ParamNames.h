#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testcases {

// The base of every table row: its name shows in the test's name and in failure messages.
struct NamedCase {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& os, const NamedCase& c) { return os << c.name; }

}  // namespace testcases

// Names a parameterised case after its name field, so ctest lists readable names.
struct ByCaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
