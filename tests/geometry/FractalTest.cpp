/*
 * Checks edgePoint() and subdivide(), which shape a rock by pushing edge midpoints in or out,
 * against worked numbers and against each other. The generator's state after a call reveals the
 * seed that edge was given, so the tests read Random::state() beside the point itself. Where
 * neighbours must agree, positions are compared by their bits, because two triangles sharing an
 * edge each compute its midpoint and the smallest difference would open a crack. The later tests
 * split small meshes in passes and look at child order, normals, closedness and repeatability.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "geometry/Fractal.h"
#include "geometry/Mesh.h"
#include "geometry/Random.h"
#include "tests/support/Vec3Matchers.h"

namespace {

constexpr float roughness = 0.75f;

// The generator state after reseeding with `s` and drawing once.
std::uint32_t stateAfterOneDraw(const std::uint32_t s) {
    // Unsigned arithmetic wraps modulo 2 to the 32nd. A reseed of 0 leaves 2531011, or 0x269EC3,
    // whose bits from 16 up are 0x26, the draw of 38 in the third worked case.
    return s * 214013u + 2531011u;
}

int drawFromState(const std::uint32_t state) {
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

using Bits = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

// Comparing bits tells 0 from -0 and lets a NaN equal itself, and the tuple's ordering lets a
// point serve as a map key.
Bits bitsOf(const Vec3& v) {
    return {std::bit_cast<std::uint32_t>(v.x), std::bit_cast<std::uint32_t>(v.y),
            std::bit_cast<std::uint32_t>(v.z)};
}

// The reseed is the sum of both endpoint hashes and the seed, modulo 2 to the 32nd. The endpoints
// used below hash to 0x4916B438 and 0x498F2B1C, which add up to 0x92A5DF54 for seed 0; seed
// 0x6D5A20AC brings the sum round to 0.
struct ExampleCase {
    std::int32_t seed;
    std::uint32_t reseed;
    int draw;
    float coordinate;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << "seed " << c.seed;
}

class EdgePointExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(EdgePointExample, MatchesTheWorkedEdge) {
    const ExampleCase& c = GetParam();
    const Vec3 a{0.5f, 0, 0};
    const Vec3 b{0, 0.5f, 0};
    const Vec3 p = edgePoint(a, b, {0, 0, 0}, c.seed, roughness);
    EXPECT_EQ(Random::state(), stateAfterOneDraw(c.reseed));
    EXPECT_EQ(drawFromState(Random::state()), c.draw);
    // Both endpoints lie 0.5 from the centre and 0.7071 apart. A draw of 30083 shifts the radius
    // by 0.7071 * 0.75 * (30083 / 32767 - 0.5) / 2 = 0.11086, and 0.61086 along the diagonal is
    // 0.43194 in x and in y.
    EXPECT_THAT(p, IsVec3(ComponentNear(c.coordinate, 1e-7f), ComponentNear(c.coordinate, 1e-7f),
                          ::testing::Eq(0.0f)));
    // The other direction along the same edge gives the same point and leaves the same state.
    const Vec3 q = edgePoint(b, a, {0, 0, 0}, c.seed, roughness);
    EXPECT_EQ(bitsOf(q), bitsOf(p));
    EXPECT_EQ(Random::state(), stateAfterOneDraw(c.reseed));
}

INSTANTIATE_TEST_SUITE_P(Fractal, EdgePointExample,
                         ::testing::Values(ExampleCase{0, 0x92A5DF54u, 30083, 0.4319449f},
                                           ExampleCase{1, 0x92A5DF55u, 30086, 0.4319621f},
                                           ExampleCase{static_cast<std::int32_t>(0x6D5A20ACu), 0u,
                                                       38, 0.2600209f}),
                         [](const auto& test) { return "Seed" + std::to_string(test.index); });

struct HashCase {
    Vec3 point;
    std::uint32_t bits;
};

void PrintTo(const HashCase& c, std::ostream* os) {
    *os << "(" << c.point.x << ", " << c.point.y << ", " << c.point.z << ")";
}

class EdgePointHash : public ::testing::TestWithParam<HashCase> {};

// An edge from a point to itself reseeds with twice that point's hash, which isolates the hash.
// The third point tells a double-precision sum from a single-precision one.
TEST_P(EdgePointHash, ReseedsFromTheDoublePrecisionHash) {
    const HashCase& c = GetParam();
    edgePoint(c.point, c.point, {0, 0, 0}, 0, roughness);
    EXPECT_EQ(Random::state(), stateAfterOneDraw(2 * c.bits));
}

INSTANTIATE_TEST_SUITE_P(Fractal, EdgePointHash,
                         ::testing::Values(HashCase{{0, 0.5f, 0}, 0x498F2B1Cu},
                                           HashCase{{0.5f, 0, 0}, 0x4916B438u},
                                           HashCase{{0.1f, 0.2f, 0.3f}, 0x49C6ED24u},
                                           HashCase{{-0.37f, 0.123f, 0.456f}, 0x49ABDFA3u}));

struct EdgeCase {
    Vec3 a;
    Vec3 b;
    Vec3 centre;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << "(" << c.a.x << ", " << c.a.y << ", " << c.a.z << ") to (" << c.b.x << ", " << c.b.y
        << ", " << c.b.z << ")";
}

class EdgePointGeometry : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgePointGeometry, WithoutRoughnessLiesAtTheMeanRadiusOnTheMidpointRay) {
    const EdgeCase& c = GetParam();
    // Zero roughness cancels the random push. In the first case the radii 1 and 2 average 1.5 and
    // the midpoint ray is (0.447, 0.894, 0), so the point is about (0.671, 1.342, 0).
    const Vec3 p = edgePoint(c.a, c.b, c.centre, 7, 0.0f);
    const float meanRadius = ((c.a - c.centre).length() + (c.b - c.centre).length()) * 0.5f;
    Vec3 ray = (c.a + c.b) * 0.5f - c.centre;
    ray.normalize();
    EXPECT_THAT(p, Vec3Near(c.centre + ray * meanRadius, 1e-5f));
}

TEST_P(EdgePointGeometry, RoughnessMovesAtMostAQuarterOfTheEdgeLength) {
    const EdgeCase& c = GetParam();
    const float meanRadius = ((c.a - c.centre).length() + (c.b - c.centre).length()) * 0.5f;
    const float edge = (c.a - c.b).length();
    for (std::int32_t seed = 0; seed < 50; ++seed) {
        // At roughness 1 the random shift spans half the edge length, centred on the mean radius.
        // The first case has an edge of 2.236, so its radius stays between 1.5 - 0.559 and 1.5 +
        // 0.559, with a small allowance for rounding.
        const float radius = (edgePoint(c.a, c.b, c.centre, seed, 1.0f) - c.centre).length();
        EXPECT_LE(std::fabs(radius - meanRadius), edge * 0.25f + 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fractal, EdgePointGeometry,
    ::testing::Values(EdgeCase{{1, 0, 0}, {0, 2, 0}, {0, 0, 0}},
                      EdgeCase{{0.3f, -0.2f, 0.5f}, {-0.4f, 0.1f, 0.2f}, {0.05f, 0.01f, -0.02f}},
                      EdgeCase{{5, 5, 5}, {6, 5, 4}, {1, 2, 3}}));

TEST(EdgePoint, MidpointAtTheCentreGivesTheCentre) {
    const Vec3 centre{0.25f, -0.5f, 2.0f};
    // The endpoints' midpoint is exactly the centre, so the ray has no length and no direction to
    // normalise. The bit comparison would catch a NaN from dividing by that length.
    const Vec3 p = edgePoint({1.25f, -0.5f, 2.0f}, {-0.75f, -0.5f, 2.0f}, centre, 3, roughness);
    EXPECT_EQ(bitsOf(p), bitsOf(centre));
}

TEST(EdgePoint, CoincidentEndpointsGiveTheEndpoint) {
    const Vec3 a{0.3f, -0.4f, 0.2f};
    EXPECT_THAT(edgePoint(a, a, {0.01f, 0.02f, 0.03f}, 11, roughness), Vec3Near(a, 1e-6f));
}

void loadTetrahedron(Mesh& mesh) {
    ::testing::internal::CaptureStdout();
    mesh.load(RUBBLERUN_SOURCE_DIR "/data/tetra.raw");
    ::testing::internal::GetCapturedStdout();
    mesh.normalise();
}

void shapeRock(Mesh& mesh, const std::int32_t seed, const int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        // A pass quadruples the triangles and takes the next seed, so seed 1000 with three passes
        // uses 1000, 1001 and 1002.
        subdivide(mesh, seed + pass, roughness);
    }
}

void loadTetrahedron(Mesh& mesh);

// Each parent's children, checked against edge points computed one at a time and face normals
// computed per triangle: p0 m01 m02, p1 m12 m01, p2 m02 m12, m12 m02 m01.
void expectChildrenOfEveryParent(Mesh& mesh, const std::int32_t seed) {
    // A copy, because subdivide() changes the mesh's own triangles.
    const std::vector<Triangle> parents = mesh.triangles;
    Vec3 centre{};
    for (const Triangle& t : parents) {
        for (const Vertex& v : t.vertices) {
            centre += v.position;
        }
    }
    // The mean counts a corner once for each triangle using it. It must equal the centre the pass
    // uses to the last bit, since the points below are compared by bits; the mesh needs at least
    // one triangle for the divisor.
    centre /= static_cast<float>(3 * parents.size());

    subdivide(mesh, seed, roughness);
    // Saved now, as the edgePoint() calls below reseed the generator.
    const std::uint32_t stateAfterPass = Random::state();

    ASSERT_EQ(mesh.triangles.size(), 4 * parents.size());
    for (std::size_t i = 0; i < parents.size(); ++i) {
        const Vec3& p0 = parents[i].vertices[0].position;
        const Vec3& p1 = parents[i].vertices[1].position;
        const Vec3& p2 = parents[i].vertices[2].position;
        const Vec3 m01 = edgePoint(p0, p1, centre, seed, roughness);
        const Vec3 m02 = edgePoint(p0, p2, centre, seed, roughness);
        // This edge comes last so that the final state can match the one the pass left.
        const Vec3 m12 = edgePoint(p1, p2, centre, seed, roughness);
        const Vec3 expected[4][3] = {
            {p0, m01, m02}, {p1, m12, m01}, {p2, m02, m12}, {m12, m02, m01}};
        for (int child = 0; child < 4; ++child) {
            Triangle t = mesh.triangles[4 * i + static_cast<std::size_t>(child)];
            for (int v = 0; v < 3; ++v) {
                ASSERT_EQ(bitsOf(t.vertices[v].position), bitsOf(expected[child][v]))
                    << "parent " << i << " child " << child << " vertex " << v;
            }
            // The triangle t is itself a copy, so recomputing its normal leaves the mesh alone;
            // the stored normals are kept here for comparison.
            const Triangle stored = t;
            t.computeFaceNormal();
            for (int v = 0; v < 3; ++v) {
                ASSERT_EQ(bitsOf(stored.vertices[v].normal), bitsOf(t.vertices[v].normal))
                    << "parent " << i << " child " << child << " vertex " << v;
            }
        }
    }
    // The generator is left where the last edge of the last parent put it.
    EXPECT_EQ(Random::state(), stateAfterPass);
}

// The two triangles run along their shared edge between (0, 0, 0) and (1, 0, 0) in opposite
// directions, so both orders of its endpoints are covered.
TEST(Subdivide, SplitsEachParentIntoFourChildrenInOrder) {
    Mesh mesh;
    Triangle first{};
    first.vertices[0].position = {0, 0, 0};
    first.vertices[1].position = {1, 0, 0};
    first.vertices[2].position = {0, 1, 0.5f};
    Triangle second{};
    second.vertices[0].position = {1, 0, 0};
    second.vertices[1].position = {0, 0, 0};
    second.vertices[2].position = {0.2f, -1, -0.5f};
    mesh.append(first);
    mesh.append(second);
    expectChildrenOfEveryParent(mesh, 42);
}

TEST(Subdivide, EveryChildOfAShapedRockMatchesItsEdgePoints) {
    Mesh mesh;
    loadTetrahedron(mesh);
    for (std::int32_t pass = 0; pass < 3; ++pass) {
        subdivide(mesh, 900 + pass, roughness);
    }
    expectChildrenOfEveryParent(mesh, 903);
}

TEST(Subdivide, DegenerateParentsGiveZeroNormalsNotNaN) {
    Mesh mesh;
    Triangle flat{};
    flat.vertices[0].position = {1, 1, 1};
    flat.vertices[1].position = {1, 1, 1};
    flat.vertices[2].position = {1, 1, 1};
    mesh.append(flat);
    expectChildrenOfEveryParent(mesh, 5);
    for (const Triangle& t : mesh.triangles) {
        // Coincident corners span no area, so there is no direction to normalise; the bit
        // comparison also rules out -0.
        EXPECT_EQ(bitsOf(t.vertices[0].normal), bitsOf({0, 0, 0}));
    }
}

TEST(Subdivide, EmptyMeshStaysEmpty) {
    Mesh mesh;
    subdivide(mesh, 1, roughness);
    EXPECT_EQ(mesh.triangleCount(), 0);
}

// Every directed edge of a closed, consistently wound surface is met exactly once, and its
// reverse exactly once, with bit-identical endpoints.
TEST(Subdivide, ThreePassesKeepTheTetrahedronClosed) {
    for (const std::int32_t seed : {0, 1, -7, 123456789}) {
        Mesh mesh;
        loadTetrahedron(mesh);
        shapeRock(mesh, seed, 3);
        ASSERT_EQ(mesh.triangleCount(), 4 * 64);
        // Points are keyed by bits, so two that differ in the last place count as separate and
        // leave an edge without its reverse.
        std::map<std::pair<Bits, Bits>, int> directedEdges;
        for (const Triangle& t : mesh.triangles) {
            for (int v = 0; v < 3; ++v) {
                ++directedEdges[{bitsOf(t.vertices[v].position),
                                 bitsOf(t.vertices[(v + 1) % 3].position)}];
            }
        }
        EXPECT_EQ(directedEdges.size(), 3u * 256u);
        for (const auto& [edge, count] : directedEdges) {
            EXPECT_EQ(count, 1);
            const auto reverse = directedEdges.find({edge.second, edge.first});
            ASSERT_NE(reverse, directedEdges.end())
                << "seed " << seed << ": an edge without a partner";
            EXPECT_EQ(reverse->second, 1);
        }
        // Euler characteristic of a sphere: V - E + F = 2.
        std::map<Bits, int> points;
        for (const Triangle& t : mesh.triangles) {
            for (const Vertex& v : t.vertices) {
                ++points[bitsOf(v.position)];
            }
        }
        // 256 triangles have 768 sides, shared in pairs to give 384 edges, so there must be 130
        // points: 130 - 384 + 256 = 2.
        EXPECT_EQ(static_cast<int>(points.size()) - 3 * 256 / 2 + 256, 2);
    }
}

bool sameRock(const Mesh& a, const Mesh& b) {
    // Sizes are compared first so that memcmp() stays within both arrays. Comparing whole
    // triangles covers normals as well as positions.
    return a.triangles.size() == b.triangles.size() &&
           std::memcmp(a.triangles.data(), b.triangles.data(),
                       a.triangles.size() * sizeof(Triangle)) == 0;
}

TEST(Subdivide, SameSeedsGiveTheSameRockAndNeighbouringSeedsDiffer) {
    Mesh first;
    loadTetrahedron(first);
    shapeRock(first, 1000, 3);
    first.computeSmoothNormals();
    Mesh again;
    loadTetrahedron(again);
    shapeRock(again, 1000, 3);
    again.computeSmoothNormals();
    Mesh next;
    loadTetrahedron(next);
    // Seeds 1000 and 1001 share the pass seeds 1001 and 1002 but use them in different passes, so
    // the rocks still differ.
    shapeRock(next, 1001, 3);
    next.computeSmoothNormals();
    EXPECT_TRUE(sameRock(first, again));
    EXPECT_FALSE(sameRock(first, next));
}

}  // namespace
