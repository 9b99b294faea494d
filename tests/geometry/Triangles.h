#pragma once

#include "geometry/Mesh.h"

// A triangle through three corners, with the face normal their winding gives.
inline Triangle triangleOf(const Vec3& a, const Vec3& b, const Vec3& c) {
    Triangle t{};
    t.vertices[0].position = a;
    t.vertices[1].position = b;
    t.vertices[2].position = c;
    t.computeFaceNormal();
    return t;
}
