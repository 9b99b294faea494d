#include "geometry/Fractal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/Random.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// 1/32767 rounded to single precision, the factor of Random::uniform.
constexpr float drawScale = 3.0518509447574615e-05f;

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

// Four floats side by side, one lane per edge or per child triangle, so that the square roots
// and divisions of one split run together. Each lane goes through exactly the float operations of
// the one-edge-at-a-time code, in the same order, so both agree bit for bit.
#if defined(__SSE__)
using Lanes = __m128;
Lanes squareRoot(const Lanes v) {
    return _mm_sqrt_ps(v);
}
#else
using Lanes = float __attribute__((vector_size(16)));
Lanes squareRoot(const Lanes v) {
    return Lanes{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
}
#endif
using LaneMask = std::int32_t __attribute__((vector_size(16)));

Lanes broadcast(const float value) {
    return Lanes{value, value, value, value};
}

struct LaneVectors {
    Lanes x, y, z;

    static LaneVectors of(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        return {Lanes{a.x, b.x, c.x, d.x}, Lanes{a.y, b.y, c.y, d.y}, Lanes{a.z, b.z, c.z, d.z}};
    }
    static LaneVectors all(const Vec3& v) {
        return {broadcast(v.x), broadcast(v.y), broadcast(v.z)};
    }

    Vec3 lane(const int i) const { return {x[i], y[i], z[i]}; }
};

LaneVectors plus(const LaneVectors& a, const LaneVectors& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
LaneVectors minus(const LaneVectors& a, const LaneVectors& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
LaneVectors times(const LaneVectors& v, const Lanes s) {
    return {v.x * s, v.y * s, v.z * s};
}
Lanes lengthOf(const LaneVectors& v) {
    return squareRoot(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Each lane divided by its length where that length is greater than 0, left alone elsewhere.
LaneVectors unit(const LaneVectors& v) {
    const Lanes length = lengthOf(v);
    const LaneMask positive = length > broadcast(0.0f);
    auto pick = [&](const Lanes divided, const Lanes kept) {
        return std::bit_cast<Lanes>((std::bit_cast<LaneMask>(divided) & positive) |
                                    (std::bit_cast<LaneMask>(kept) & ~positive));
    };
    return {pick(v.x / length, v.x), pick(v.y / length, v.y), pick(v.z / length, v.z)};
}

// The three edge points of one triangle, m01, m02 and m12, in lanes 0 to 2. The generator is
// reseeded and drawn once per edge, in that order.
LaneVectors edgePoints(const Triangle& parent, const LaneVectors& centre, const std::int32_t seed,
                       const float roughness) {
    constexpr int ends[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const Vec3* p[3] = {&parent.vertices[0].position, &parent.vertices[1].position,
                        &parent.vertices[2].position};
    const std::uint32_t hashes[3] = {hashBits(*p[0]), hashBits(*p[1]), hashBits(*p[2])};
    Vec3 endA[4]{};
    Vec3 endB[4]{};
    float draws[4]{};
    for (int e = 0; e < 3; ++e) {
        const Vec3& a = *p[ends[e][0]];
        const Vec3& b = *p[ends[e][1]];
        const bool swap = positionLess(a, b);
        endA[e] = swap ? b : a;
        endB[e] = swap ? a : b;
        Random::seed(hashes[ends[e][0]] + hashes[ends[e][1]] + static_cast<std::uint32_t>(seed));
        draws[e] = static_cast<float>(Random::next());
    }
    const LaneVectors a = LaneVectors::of(endA[0], endA[1], endA[2], endA[3]);
    const LaneVectors b = LaneVectors::of(endB[0], endB[1], endB[2], endB[3]);

    const LaneVectors midpoint = times(plus(a, b), broadcast(0.5f));
    const Lanes meanRadius =
        (lengthOf(minus(a, centre)) + lengthOf(minus(b, centre))) * broadcast(0.5f);
    const Lanes amplitude = lengthOf(minus(a, b)) * broadcast(roughness);
    const LaneVectors direction = unit(minus(midpoint, centre));
    const Lanes offset =
        Lanes{draws[0], draws[1], draws[2], draws[3]} * broadcast(drawScale) - broadcast(0.5f);
    const Lanes radius = meanRadius + broadcast(0.5f) * offset * amplitude;
    return plus(centre, times(direction, radius));
}

// One child triangle, turned into a Triangle as the vector constructs its new element, so that
// no zero-filled element is written first and overwritten; the colour is unused on rocks and
// left at zero.
struct ChildFace {
    const Vec3& first;
    const Vec3& second;
    const Vec3& third;
    Vec3 normal;

    operator Triangle() const {
        return Triangle{{Vertex{first, normal, Vec3{}}, Vertex{second, normal, Vec3{}},
                         Vertex{third, normal, Vec3{}}}};
    }
};

// The four children of a split triangle with their face normals, appended in order.
void appendChildren(std::vector<Triangle>& out, const Triangle& parent, const LaneVectors& m) {
    const Vec3& p0 = parent.vertices[0].position;
    const Vec3& p1 = parent.vertices[1].position;
    const Vec3& p2 = parent.vertices[2].position;
    const Vec3 m01 = m.lane(0);
    const Vec3 m02 = m.lane(1);
    const Vec3 m12 = m.lane(2);
    const LaneVectors first = LaneVectors::of(p0, p1, p2, m12);
    const LaneVectors second = LaneVectors::of(m01, m12, m02, m02);
    const LaneVectors third = LaneVectors::of(m02, m01, m12, m01);
    const LaneVectors u = minus(second, first);
    const LaneVectors v = minus(third, first);
    const LaneVectors normals =
        unit({u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x});
    out.emplace_back(ChildFace{p0, m01, m02, normals.lane(0)});
    out.emplace_back(ChildFace{p1, m12, m01, normals.lane(1)});
    out.emplace_back(ChildFace{p2, m02, m12, normals.lane(2)});
    out.emplace_back(ChildFace{m12, m02, m01, normals.lane(3)});
}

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
    const float offset = static_cast<float>(draw) * drawScale - 0.5f;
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
    const LaneVectors centres = LaneVectors::all(centre);
    for (const Triangle& parent : mesh.triangles) {
        appendChildren(children, parent, edgePoints(parent, centres, seed, roughness));
    }
    mesh.triangles = std::move(children);
}
