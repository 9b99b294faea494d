#include "geometry/Fractal.h"

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/Random.h"

namespace {

// Weights of the point hash, applied in double precision.
constexpr double hashWeightY = 2345671.0;
constexpr double hashWeightZ = 3456712.0;
constexpr double hashWeightX = 1234567.0;

std::uint32_t hashBits(const Vec3& p) {
    const double sum = hashWeightY * p.y + hashWeightZ * p.z + hashWeightX * p.x;
    return std::bit_cast<std::uint32_t>(static_cast<float>(sum));
}

Vec3 centreOfCorners(const Mesh& mesh) {
    Vec3 sum;
    for (const Triangle& triangle : mesh.triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            sum += vertex.position;
        }
    }
    return sum /= static_cast<float>(3 * mesh.triangleCount());
}

// One child triangle with its face normal, turned into a Triangle as the vector constructs its
// new element, so that no zero-filled element is written first and overwritten; the colour is
// unused on rocks and left at zero.
struct ChildFace {
    const Vec3& first;
    const Vec3& second;
    const Vec3& third;

    operator Triangle() const {
        const Vec3 normal = faceNormal(first, second, third);
        return Triangle{{Vertex{first, normal, Vec3{}}, Vertex{second, normal, Vec3{}},
                         Vertex{third, normal, Vec3{}}}};
    }
};

}  // namespace

Vec3 edgePoint(const Vec3& a, const Vec3& b, const Vec3& centre, const std::int32_t seed,
               const float roughness) {
    // Both triangles of an edge order its endpoints the same way, so they agree bit for bit.
    const bool swap = positionLess(a, b);
    const Vec3& endA = swap ? b : a;
    const Vec3& endB = swap ? a : b;

    const Vec3 midpoint = (endA + endB) * 0.5f;
    const float meanRadius = ((endA - centre).length() + (endB - centre).length()) * 0.5f;
    const float amplitude = (endA - endB).length() * roughness;

    const std::uint32_t reseed = hashBits(endA) + hashBits(endB) + static_cast<std::uint32_t>(seed);
    Random::seed(reseed);
    const int draw = Random::next();

    Vec3 direction = midpoint - centre;
    direction.normalize();
    const float offset = static_cast<float>(draw) * Random::uniformScale - 0.5f;
    const float radius = meanRadius + 0.5f * offset * amplitude;
    return centre + direction * radius;
}

void subdivide(Mesh& mesh, const std::int32_t seed, const float roughness) {
    if (mesh.triangles.empty()) {
        return;
    }
    const Vec3 centre = centreOfCorners(mesh);
    std::vector<Triangle> children;
    children.reserve(mesh.triangles.size() * 4);
    for (const Triangle& parent : mesh.triangles) {
        const Vec3& p0 = parent.vertices[0].position;
        const Vec3& p1 = parent.vertices[1].position;
        const Vec3& p2 = parent.vertices[2].position;
        const Vec3 m01 = edgePoint(p0, p1, centre, seed, roughness);
        const Vec3 m02 = edgePoint(p0, p2, centre, seed, roughness);
        const Vec3 m12 = edgePoint(p1, p2, centre, seed, roughness);
        children.emplace_back(ChildFace{p0, m01, m02});
        children.emplace_back(ChildFace{p1, m12, m01});
        children.emplace_back(ChildFace{p2, m02, m12});
        children.emplace_back(ChildFace{m12, m02, m01});
    }
    mesh.triangles = std::move(children);
}
