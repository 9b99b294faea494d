#include "geometry/Vec3.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

constexpr float quarterTurn = 1.5707963267948966f;

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

TEST(Vec3Layout, ArraysAreTightlyPackedFloatTriplesInXYZOrder) {
    static_assert(std::is_standard_layout_v<Vec3>);
    static_assert(std::is_trivially_copyable_v<Vec3>);
    const std::array<Vec3, 2> vectors{Vec3{1, 2, 3}, Vec3{4, 5, 6}};
    std::array<float, 6> floats{};
    static_assert(sizeof vectors == sizeof floats);
    std::memcpy(floats.data(), vectors.data(), sizeof floats);
    EXPECT_EQ(floats, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(Vec3Arithmetic, WorksComponentWise) {
    const Vec3 a{1.0f, -2.0f, 3.5f};
    const Vec3 b{0.5f, 4.0f, -1.5f};
    expectNear(a - b, {0.5f, -6.0f, 5.0f});
    expectNear(a + b, {1.5f, 2.0f, 2.0f});
    expectNear(a * 2.0f, {2.0f, -4.0f, 7.0f});
    expectNear(2.0f * a, {2.0f, -4.0f, 7.0f});
}

TEST(Vec3Arithmetic, InPlaceOperationsChangeAndReturnTheVector) {
    Vec3 v{1.0f, 2.0f, 3.0f};
    Vec3& added = (v += Vec3{1.0f, 1.0f, -3.0f});
    EXPECT_EQ(&added, &v);
    expectNear(v, {2.0f, 3.0f, 0.0f});
    Vec3& divided = (v /= 4.0f);
    EXPECT_EQ(&divided, &v);
    expectNear(v, {0.5f, 0.75f, 0.0f});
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
    expectNear(v, {0.6f, 0.8f, 0.0f});
}

TEST(Vec3Normalize, LeavesTheZeroVectorUnchanged) {
    Vec3 zero{};
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    EXPECT_FALSE(std::isnan(zero.x));
}

TEST(Vec3RotateZ, TurnsCounterClockwiseAndKeepsZ) {
    Vec3 v{1, 0, 7};
    v.rotateZ(quarterTurn);
    expectNear(v, {0, 1, 7});
    EXPECT_EQ(v.z, 7.0f);

    // Both new components come from the old x and y.
    Vec3 w{1, 1, -2};
    w.rotateZ(quarterTurn);
    expectNear(w, {-1, 1, -2});
}

struct Heading {
    float degrees;
    Vec3 direction;

    friend void PrintTo(const Heading& c, std::ostream* out) { *out << c.degrees << " degrees"; }
};

class HeadingVector : public ::testing::TestWithParam<Heading> {};

TEST_P(HeadingVector, PointsAlongTheHeadingInThePlane) {
    const Vec3 v = headingVector(GetParam().degrees);
    expectNear(v, GetParam().direction);
    EXPECT_EQ(v.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Angles, HeadingVector,
                         ::testing::Values(Heading{0, {1, 0, 0}}, Heading{90, {0, 1, 0}},
                                           Heading{180, {-1, 0, 0}}, Heading{-90, {0, -1, 0}},
                                           Heading{45, {0.70710678f, 0.70710678f, 0}}));

}  // namespace
