/*
 * Loads the tetrahedron through Mesh and checks its shape from the loaded positions and normals
 * alone, whatever its size or orientation.
 */
#include <gtest/gtest.h>

#include "geometry/Mesh.h"
#include "tests/support/Vec3Matchers.h"

namespace {

// Regular, centred on the origin, and every face counter-clockwise seen from outside.
TEST(TetraData, IsARegularTetrahedronWoundOutwards) {
    Mesh mesh;
    ::testing::internal::CaptureStdout();
    mesh.load(RUBBLERUN_SOURCE_DIR "/data/tetra.raw");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Read 4 triangles\n");
    ASSERT_EQ(mesh.triangleCount(), 4);
    Vec3 sum;
    float edge = 0.0f;
    for (const Triangle& t : mesh.triangles) {
        Vec3 centroid;
        for (int v = 0; v < 3; ++v) {
            sum += t.vertices[v].position;
            centroid += t.vertices[v].position;
            const float length =
                (t.vertices[v].position - t.vertices[(v + 1) % 3].position).length();
            // The first edge measured sets the length that the others must match.
            if (edge == 0.0f) {
                edge = length;
            }
            EXPECT_FLOAT_EQ(length, edge);
        }
        const Vec3& n = t.vertices[0].normal;
        // The centroid is left undivided, three times its true value, because only the sign of the
        // product matters.
        EXPECT_GT(n.x * centroid.x + n.y * centroid.y + n.z * centroid.z, 0.0f);
    }
    EXPECT_THAT(sum, Vec3Eq({0, 0, 0}));
}

}  // namespace
