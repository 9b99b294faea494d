/*
 * Checks what a mesh does to triangles once it has them: face normals and winding, storing and
 * clearing, scaling to unit size, and smoothing normals over corners that share a position. Most
 * inputs are built in memory from a few triangles or a box, so the expected numbers can be worked
 * out by hand. Smoothing is also compared with a slow reference that sums normals in an ordered
 * map, and that comparison is bit for bit. The reference reads the normals that smoothing
 * overwrites, so it has to run first.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "geometry/Mesh.h"
#include "geometry/Random.h"
#include "tests/geometry/Triangles.h"
#include "tests/support/Vec3Matchers.h"

namespace {

// Stricter than ==: it tells -0 from +0 and accepts a NaN only with the same bits. Tests use it
// where a tolerance would hide a different order of summation.
bool sameBits(const Vec3& a, const Vec3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// The twelve triangles of an axis-aligned box, wound outwards.
void appendBox(Mesh& mesh, const Vec3& centre, const Vec3& size) {
    // Corners lie half a size either side of the centre.
    const Vec3 h = size * 0.5f;
    // The bits of the index choose the side: 1 for x, 2 for y, 4 for z. Corner 5 is therefore at
    // +x, -y, +z.
    auto corner = [&](const int i) {
        return Vec3{centre.x + ((i & 1) ? h.x : -h.x), centre.y + ((i & 2) ? h.y : -h.y),
                    centre.z + ((i & 4) ? h.z : -h.z)};
    };
    // The faces at -z, +z, -y, +y, -x and +x, in that order. The order of corners within a face
    // sets its winding: 0, 2, 3 runs along +y and then +x, which gives a normal towards -z, out of
    // the box.
    constexpr int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        // Both halves share the diagonal from the first to the third corner and keep the quad's
        // direction, so they face the same way.
        mesh.append(triangleOf(corner(q[0]), corner(q[1]), corner(q[2])));
        mesh.append(triangleOf(corner(q[0]), corner(q[2]), corner(q[3])));
    }
}

struct Bounds {
    // Starts inside out, so the first vertex replaces both limits. An empty mesh keeps the
    // infinities.
    Vec3 min{INFINITY, INFINITY, INFINITY};
    Vec3 max{-INFINITY, -INFINITY, -INFINITY};
};

Bounds boundsOf(const Mesh& mesh) {
    Bounds b;
    for (const Triangle& t : mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            b.min = {std::fmin(b.min.x, v.position.x), std::fmin(b.min.y, v.position.y),
                     std::fmin(b.min.z, v.position.z)};
            b.max = {std::fmax(b.max.x, v.position.x), std::fmax(b.max.y, v.position.y),
                     std::fmax(b.max.z, v.position.z)};
        }
    }
    return b;
}

TEST(TriangleWinding, FaceNormalFollowsCounterClockwiseWinding) {
    // The edges run along +x and +y, so their cross product points to +z.
    Triangle t = triangleOf({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    for (const Vertex& v : t.vertices) {
        EXPECT_EQ(v.normal.z, 1.0f);
    }
    // Marks one vertex, to show that reversing moves whole vertices and not just positions.
    t.vertices[0].colour = {0.5f, 0.25f, 1.0f};
    // The first two vertices trade places and the third stays, which flips the winding. The
    // normals must turn to match.
    t.reverseWinding();
    EXPECT_THAT(t.vertices[0].position, Vec3Eq({1, 0, 0}));
    EXPECT_THAT(t.vertices[1].position, Vec3Eq({0, 0, 0}));
    EXPECT_THAT(t.vertices[2].position, Vec3Eq({0, 1, 0}));
    EXPECT_THAT(t.vertices[1].colour, Vec3Eq({0.5f, 0.25f, 1.0f}));
    for (const Vertex& v : t.vertices) {
        EXPECT_THAT(v.normal, Vec3Eq({0, 0, -1}));
    }
}

TEST(TriangleWinding, FaceNormalIsUnitLength) {
    // The edges (3,1,0) and (1,4,2) have the cross product (2,-6,11), about 12.7 long, so a
    // missing division by the length would show clearly.
    const Triangle t = triangleOf({1, 1, 1}, {4, 2, 1}, {2, 5, 3});
    EXPECT_NEAR(t.vertices[2].normal.length(), 1.0f, 1e-6f);
}

TEST(TriangleWinding, DegenerateTrianglesGetTheZeroNormal) {
    // Three points on a line, then one point three times. Both have a zero cross product, and
    // dividing it by its own length would give NaN.
    for (const Triangle& t : {triangleOf({0, 0, 0}, {1, 1, 1}, {2, 2, 2}),
                              triangleOf({3, 3, 3}, {3, 3, 3}, {3, 3, 3})}) {
        for (const Vertex& v : t.vertices) {
            EXPECT_THAT(v.normal, Vec3Eq({0, 0, 0}));
        }
    }
}

TEST(MeshStore, AppendCountClearAndReverse) {
    Mesh mesh;
    EXPECT_EQ(mesh.triangleCount(), 0);
    EXPECT_EQ(mesh.displayList, 0u);
    EXPECT_EQ(mesh.texture, 0u);
    EXPECT_FALSE(mesh.hasColours);
    mesh.append(triangleOf({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // Wound the other way from the first triangle, so its normal starts at -z and must end at +z.
    // The two together show that reversing flips each normal rather than setting a fixed
    // direction.
    mesh.append(triangleOf({0, 0, 5}, {0, 2, 5}, {2, 0, 5}));
    ASSERT_EQ(mesh.triangleCount(), 2);
    mesh.reverseWinding();
    EXPECT_THAT(mesh.triangles[0].vertices[0].position, Vec3Eq({1, 0, 0}));
    EXPECT_THAT(mesh.triangles[0].vertices[0].normal, Vec3Eq({0, 0, -1}));
    EXPECT_THAT(mesh.triangles[1].vertices[0].position, Vec3Eq({0, 2, 5}));
    EXPECT_THAT(mesh.triangles[1].vertices[0].normal, Vec3Eq({0, 0, 1}));
    mesh.clear();
    EXPECT_EQ(mesh.triangleCount(), 0);
}

TEST(PositionOrder, ComparesZThenYThenX) {
    // Large x and y values cannot outweigh a smaller z.
    EXPECT_TRUE(positionLess({9, 9, 0}, {0, 0, 1}));
    EXPECT_FALSE(positionLess({0, 0, 1}, {9, 9, 0}));
    EXPECT_TRUE(positionLess({9, 0, 1}, {0, 1, 1}));
    EXPECT_TRUE(positionLess({0, 1, 1}, {1, 1, 1}));
    // Equal positions are not less than each other, as an ordered map requires of its comparison.
    EXPECT_FALSE(positionLess({1, 1, 1}, {1, 1, 1}));
    // With the next line, shows that neither order holds between +0 and -0, so a map keyed on
    // positions treats them as one key.
    EXPECT_FALSE(positionLess({-0.0f, 0, -0.0f}, {0, -0.0f, 0}));
    EXPECT_FALSE(positionLess({0, -0.0f, 0}, {-0.0f, 0, -0.0f}));
}

// `expectedSize` is `size` divided by its largest component: 4 by 2 by 1 becomes 1 by 0.5 by 0.25.
struct BoxCase {
    Vec3 centre;
    Vec3 size;
    Vec3 expectedSize;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.size.x << "x" << c.size.y << "x" << c.size.z;
}

class Normalising : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Normalising, CentresAndDividesByTheLargestExtent) {
    const BoxCase& c = GetParam();
    Mesh mesh;
    appendBox(mesh, c.centre, c.size);
    mesh.normalise();
    const Bounds b = boundsOf(mesh);
    // Limits at plus and minus half the expected size check the scale and the centring at once.
    EXPECT_THAT(b.max, Vec3Near(c.expectedSize * 0.5f, 1e-6f));
    EXPECT_THAT(b.min, Vec3Near(c.expectedSize * -0.5f, 1e-6f));
}

// The largest extent falls on x, y and z in turn, and on two or three axes at once. The unit cube
// is already the right size, so it should only move.
INSTANTIATE_TEST_SUITE_P(Mesh, Normalising,
                         ::testing::Values(BoxCase{{10, 20, 30}, {1, 1, 1}, {1, 1, 1}},
                                           BoxCase{{0, 0, 0}, {4, 2, 1}, {1, 0.5f, 0.25f}},
                                           BoxCase{{-3, 7, 1}, {1, 2, 4}, {0.25f, 0.5f, 1}},
                                           BoxCase{{5, 5, 5}, {2, 8, 4}, {0.25f, 1, 0.5f}},
                                           BoxCase{{0, -9, 2}, {3, 3, 1}, {1, 1, 1.0f / 3}}));

TEST(Normalising, LeavesNormalsAndColoursAlone) {
    Mesh mesh;
    mesh.append(triangleOf({0, 0, 0}, {4, 0, 0}, {0, 2, 0}));
    mesh.triangles[0].vertices[1].colour = {0.1f, 0.2f, 0.3f};
    mesh.normalise();
    EXPECT_THAT(mesh.triangles[0].vertices[1].colour, Vec3Eq({0.1f, 0.2f, 0.3f}));
    EXPECT_THAT(mesh.triangles[0].vertices[2].normal, Vec3Eq({0, 0, 1}));
    // The box around the triangle has its centre at (2,1,0) and a largest extent of 4, so (4,0,0)
    // becomes (2,-1,0) / 4.
    EXPECT_THAT(mesh.triangles[0].vertices[1].position, Vec3Eq({0.5f, -0.25f, 0}));
}

TEST(Normalising, EmptyMeshStaysEmpty) {
    Mesh mesh;
    // With no vertices there is no extent to divide by, and the call must still return.
    mesh.normalise();
    EXPECT_EQ(mesh.triangleCount(), 0);
}

TEST(Normalising, CoincidentCornersAreCentredWithoutDividingByZero) {
    Mesh mesh;
    mesh.append(triangleOf({3, 4, 5}, {3, 4, 5}, {3, 4, 5}));
    mesh.append(triangleOf({3, 4, 5}, {3, 4, 5}, {3, 4, 5}));
    // The extent is 0 on each axis, so scaling by it would turn the centred corners into NaN.
    mesh.normalise();
    for (const Triangle& t : mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            // Compared by bits, so a -0 left by the subtraction would fail too.
            EXPECT_TRUE(sameBits(v.position, {0, 0, 0}))
                << v.position.x << " " << v.position.y << " " << v.position.z;
        }
    }
}

// The smooth normals by their plain definition: one ordered map from exact position to the sum
// of the face normals of the corners there.
std::vector<Vec3> referenceSmoothNormals(const Mesh& mesh) {
    // The comparison is a function pointer, so it has to be passed to the constructor as well as
    // named in the type; a default one would be null.
    std::map<Vec3, Vec3, decltype(&positionLess)> sums(&positionLess);
    for (const Triangle& t : mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            // Adds in mesh order. Float addition rounds at each step, so another order could
            // change the last bits and spoil the exact comparison.
            sums[v.position] += v.normal;
        }
    }
    // Scaled once, after the sums are complete; scaling along the way would give later corners a
    // different weight.
    for (auto& entry : sums) {
        entry.second.normalize();
    }
    std::vector<Vec3> normals;
    for (const Triangle& t : mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            // One normal per corner in mesh order, so corner v of triangle t is at index 3t + v.
            normals.push_back(sums[v.position]);
        }
    }
    return normals;
}

TEST(SmoothNormals, TetrahedronCornersPointAwayFromTheCentre) {
    Mesh mesh;
    ::testing::internal::CaptureStdout();
    mesh.load(RUBBLERUN_SOURCE_DIR "/data/tetra.raw");
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(mesh.triangleCount(), 4);
    // Moves the centre to the origin. Only then can a corner's position serve as its outward
    // direction.
    mesh.normalise();
    mesh.computeSmoothNormals();
    for (const Triangle& t : mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            // A copy, because `normalize` changes the vector it is called on.
            Vec3 outwards = v.position;
            EXPECT_THAT(v.normal, Vec3Near(outwards.normalize(), 1e-6f));
        }
    }
}

TEST(SmoothNormals, CornersOneBitApartKeepTheirOwnNormals) {
    // The next float above 1, the smallest difference a position can have there.
    const float nudged = std::nextafter(1.0f, 2.0f);
    Mesh mesh;
    // This triangle faces +z and the next one +y. They share the origin, while their corners near
    // x = 1 differ by the nudge, so merging by a tolerance would blend those two normals.
    mesh.append(triangleOf({1, 0, 0}, {0, 1, 0}, {0, 0, 0}));
    mesh.append(triangleOf({nudged, 0, 0}, {0, 0, 0}, {0, 0, 1}));
    mesh.computeSmoothNormals();
    EXPECT_THAT(mesh.triangles[0].vertices[0].normal, Vec3Eq({0, 0, 1}));
    EXPECT_THAT(mesh.triangles[1].vertices[0].normal, Vec3Eq({0, 1, 0}));
    const Vec3 shared = mesh.triangles[0].vertices[2].normal;
    EXPECT_THAT(shared, Vec3Near(Vec3{0, 1, 1} * (1 / std::sqrt(2.0f)), 1e-6f));
    // Corners at one position must get the very same result, not two values that are merely close.
    EXPECT_TRUE(sameBits(mesh.triangles[1].vertices[1].normal, shared));
}

TEST(SmoothNormals, PlusAndMinusZeroAreOnePosition) {
    Mesh mesh;
    mesh.append(triangleOf({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // Faces -y, and its first corner is the origin written with negative zeros. If that corner is
    // merged with the other origin, the sum is (0,-1,1), of length √2.
    mesh.append(triangleOf({-0.0f, -0.0f, -0.0f}, {0, 0, -1}, {1, 0, 0}));
    mesh.computeSmoothNormals();
    EXPECT_TRUE(
        sameBits(mesh.triangles[0].vertices[0].normal, mesh.triangles[1].vertices[0].normal));
    EXPECT_THAT(mesh.triangles[0].vertices[0].normal,
                Vec3Near(Vec3{0, -1, 1} * (1 / std::sqrt(2.0f)), 1e-6f));
}

TEST(SmoothNormals, DoubleSidedSheetGetsZeroNormals) {
    Mesh mesh;
    mesh.append(triangleOf({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // The same three points in the opposite winding, so at each corner +z and -z cancel. The zero
    // sum must stay zero and not become NaN.
    mesh.append(triangleOf({1, 0, 0}, {0, 0, 0}, {0, 1, 0}));
    mesh.computeSmoothNormals();
    for (const Triangle& t : mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            EXPECT_THAT(v.normal, Vec3Eq({0, 0, 0}));
        }
    }
}

TEST(SmoothNormals, SmoothingTwiceChangesNothingButRounding) {
    Mesh mesh;
    appendBox(mesh, {1, 2, 3}, {2, 1, 3});
    mesh.computeSmoothNormals();
    const std::vector<Triangle> once = mesh.triangles;
    // The second pass starts from smoothed normals. Corners at one position now hold equal unit
    // vectors, whose sum has the same direction, so just rounding can differ.
    mesh.computeSmoothNormals();
    for (std::size_t t = 0; t < once.size(); ++t) {
        for (int v = 0; v < 3; ++v) {
            EXPECT_THAT(mesh.triangles[t].vertices[v].normal,
                        Vec3Near(once[t].vertices[v].normal, 1e-6f));
        }
    }
}

// Corners drawn from a small pool of positions (signed zeros included) with arbitrary normals,
// so that many corners share a key and the summation order shows in the last bits.
TEST(SmoothNormals, MatchesTheOrderedMapBitForBit) {
    // The two zeros compare equal, which leaves 4 distinct values per axis and 64 positions for
    // 9000 corners, about 140 corners each on average.
    const std::array<float, 5> coordinates{0.0f, -0.0f, 0.1f, -0.3f, 1e-3f};
    Random::seed(12345);
    // The cast to an unsigned type keeps the remainder between 0 and 4, a valid index whatever
    // number is drawn.
    auto pick = [&] { return coordinates[static_cast<std::size_t>(Random::next()) % 5]; };
    Mesh mesh;
    for (int i = 0; i < 3000; ++i) {
        Triangle t{};
        for (Vertex& v : t.vertices) {
            v.position = {pick(), pick(), pick()};
            // Braces evaluate their elements from left to right, so the fixed seed gives the same
            // mesh on each run.
            v.normal = {Random::symmetric(), Random::symmetric(), Random::symmetric()};
        }
        mesh.append(t);
    }
    // Taken before the smoothing, which overwrites the normals this reads.
    const std::vector<Vec3> expected = referenceSmoothNormals(mesh);
    mesh.computeSmoothNormals();
    std::size_t corner = 0;
    for (const Triangle& t : mesh.triangles) {
        for (const Vertex& v : t.vertices) {
            // Stops at the first mismatch, since one wrong sum would otherwise be reported for
            // each corner that shares it.
            ASSERT_TRUE(sameBits(v.normal, expected[corner])) << "corner " << corner;
            ++corner;
        }
    }
}

}  // namespace
