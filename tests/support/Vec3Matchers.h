#pragma once

// Matchers for a whole Vec3, so that a check reads as one statement and a failure prints both
// vectors:
//   EXPECT_THAT(ship.velocity, Vec3Near({20, 0, 0}, 1e-4));
//   EXPECT_THAT(flash->position, Vec3Eq({30, -40, 0}));
// Each compares component by component exactly as the single-float checks do: Vec3Eq with ==,
// Vec3FloatEq within four units in the last place, Vec3Near within an absolute tolerance.
// IsVec3 takes a matcher for each component where they differ, ComponentNear for one that is near.
#include <gmock/gmock.h>

#include <ostream>

#include "geometry/Vec3.h"

inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << ::testing::PrintToString(v.x) << ", " << ::testing::PrintToString(v.y) << ", "
        << ::testing::PrintToString(v.z) << ")";
}

template <typename X, typename Y, typename Z>
auto IsVec3(const X& x, const Y& y, const Z& z) {
    return ::testing::AllOf(::testing::Field("x", &Vec3::x, x), ::testing::Field("y", &Vec3::y, y),
                            ::testing::Field("z", &Vec3::z, z));
}

inline auto Vec3Eq(const Vec3& expected) {
    return IsVec3(::testing::Eq(expected.x), ::testing::Eq(expected.y), ::testing::Eq(expected.z));
}

inline auto Vec3FloatEq(const Vec3& expected) {
    return IsVec3(::testing::FloatEq(expected.x), ::testing::FloatEq(expected.y),
                  ::testing::FloatEq(expected.z));
}

// One component within an absolute tolerance, the difference taken in double precision as
// EXPECT_NEAR takes it.
inline ::testing::Matcher<const float&> ComponentNear(const double expected,
                                                      const double tolerance) {
    return ::testing::SafeMatcherCast<const float&>(
        ::testing::Matcher<double>(::testing::DoubleNear(expected, tolerance)));
}

inline auto Vec3Near(const Vec3& expected, const double tolerance) {
    return IsVec3(ComponentNear(expected.x, tolerance), ComponentNear(expected.y, tolerance),
                  ComponentNear(expected.z, tolerance));
}
