/*
 * Checks the vector type's memory layout, arithmetic, length, normalisation and rotation about z,
 * and the unit vector made from a heading in degrees. Components that may be rounded are compared
 * within 1e-6, while z, which a turn in the plane must leave alone, is also compared exactly. Each
 * test builds its own vectors, so the tests can run in any order.
 */
#include "geometry/Vec3.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "tests/support/Vec3Matchers.h"

namespace {

using ::testing::Eq;

constexpr float quarterTurn = 1.5707963267948966f;

TEST(Vec3Layout, ArraysAreTightlyPackedFloatTriplesInXYZOrder) {
    static_assert(std::is_standard_layout_v<Vec3>);
    static_assert(std::is_trivially_copyable_v<Vec3>);
    const std::array<Vec3, 2> vectors{Vec3{1, 2, 3}, Vec3{4, 5, 6}};
    std::array<float, 6> floats{};
    // Equal sizes rule out padding and keep the copy below inside both arrays.
    static_assert(sizeof vectors == sizeof floats);
    std::memcpy(floats.data(), vectors.data(), sizeof floats);
    EXPECT_EQ(floats, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(Vec3Arithmetic, WorksComponentWise) {
    const Vec3 a{1.0f, -2.0f, 3.5f};
    const Vec3 b{0.5f, 4.0f, -1.5f};
    EXPECT_THAT(a - b, Vec3Near({0.5f, -6.0f, 5.0f}, 1e-6f));
    EXPECT_THAT(a + b, Vec3Near({1.5f, 2.0f, 2.0f}, 1e-6f));
    EXPECT_THAT(a * 2.0f, Vec3Near({2.0f, -4.0f, 7.0f}, 1e-6f));
    EXPECT_THAT(2.0f * a, Vec3Near({2.0f, -4.0f, 7.0f}, 1e-6f));
}

TEST(Vec3Arithmetic, InPlaceOperationsChangeAndReturnTheVector) {
    Vec3 v{1.0f, 2.0f, 3.0f};
    Vec3& added = (v += Vec3{1.0f, 1.0f, -3.0f});
    // Equal addresses show that the result is v itself, so chained operations act on it.
    EXPECT_EQ(&added, &v);
    EXPECT_THAT(v, Vec3Near({2.0f, 3.0f, 0.0f}, 1e-6f));
    Vec3& divided = (v /= 4.0f);
    EXPECT_EQ(&divided, &v);
    EXPECT_THAT(v, Vec3Near({0.5f, 0.75f, 0.0f}, 1e-6f));
}

TEST(Vec3Length, IsTheEuclideanNorm) {
    EXPECT_FLOAT_EQ((Vec3{3, 4, 0}).length(), 5.0f);
    EXPECT_FLOAT_EQ((Vec3{0, -3, 4}).length(), 5.0f);
    EXPECT_FLOAT_EQ((Vec3{2, 3, 6}).length(), 7.0f);
}

TEST(Vec3Normalize, ScalesToUnitLength) {
    Vec3 v{3, 4, 0};
    Vec3& result = v.normalize();
    EXPECT_EQ(&result, &v);
    EXPECT_THAT(v, Vec3Near({0.6f, 0.8f, 0.0f}, 1e-6f));
}

TEST(Vec3Normalize, LeavesTheZeroVectorUnchanged) {
    Vec3 zero{};
    // The length is 0 here, and dividing by it would turn each component into 0/0, a NaN.
    zero.normalize();
    EXPECT_THAT(zero, Vec3Eq({0, 0, 0}));
    EXPECT_FALSE(std::isnan(zero.x));
}

TEST(Vec3RotateZ, TurnsCounterClockwiseAndKeepsZ) {
    Vec3 v{1, 0, 7};
    v.rotateZ(quarterTurn);
    EXPECT_THAT(v, IsVec3(ComponentNear(0, 1e-6f), ComponentNear(1, 1e-6f), Eq(7.0f)));

    // Both new components come from the old x and y.
    Vec3 w{1, 1, -2};
    // A quarter turn maps (x, y) to (-y, x), here (-1, 1). If the new x were stored before y was
    // computed, y would come out as -1.
    w.rotateZ(quarterTurn);
    EXPECT_THAT(w, Vec3Near({-1, 1, -2}, 1e-6f));
}

struct Heading {
    float degrees;
    Vec3 direction;

    friend void PrintTo(const Heading& c, std::ostream* out) { *out << c.degrees << " degrees"; }
};

class HeadingVector : public ::testing::TestWithParam<Heading> {};

TEST_P(HeadingVector, PointsAlongTheHeadingInThePlane) {
    const Vec3 v = headingVector(GetParam().degrees);
    const Vec3& d = GetParam().direction;
    EXPECT_THAT(v, IsVec3(ComponentNear(d.x, 1e-6f), ComponentNear(d.y, 1e-6f), Eq(0.0f)));
}

// -90 checks that a negative heading turns clockwise; 45 is the case where both x and y are
// non-zero.
INSTANTIATE_TEST_SUITE_P(Angles, HeadingVector,
                         ::testing::Values(Heading{0, {1, 0, 0}}, Heading{90, {0, 1, 0}},
                                           Heading{180, {-1, 0, 0}}, Heading{-90, {0, -1, 0}},
                                           Heading{45, {0.70710678f, 0.70710678f, 0}}));

}  // namespace
