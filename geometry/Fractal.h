#pragma once

#include <cstdint>

#include "geometry/Mesh.h"
#include "geometry/Vec3.h"

// One fractal pass: every triangle splits into four, each new point pushed out or in along the
// ray from the mesh's centre through an edge midpoint by a seeded random amount.
void subdivide(Mesh& mesh, std::int32_t seed, float roughness);

// The displaced point of one edge. Reseeds and draws once from Random.
Vec3 edgePoint(const Vec3& a, const Vec3& b, const Vec3& centre, std::int32_t seed,
               float roughness);
