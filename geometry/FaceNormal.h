#pragma once

#include <cmath>

#include "geometry/Vec3.h"

// The unit normal of the triangle p0, p1, p2, counter-clockwise facing: (p1 - p0) x (p2 - p0)
// made unit length, or the zero vector for a degenerate triangle. Written out in floats, in the
// same operations and order as Vec3's own, so that every caller gets the same bits; inline
// because the rock generator computes four of them per split triangle.
inline Vec3 faceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    const float ux = p1.x - p0.x;
    const float uy = p1.y - p0.y;
    const float uz = p1.z - p0.z;
    const float vx = p2.x - p0.x;
    const float vy = p2.y - p0.y;
    const float vz = p2.z - p0.z;
    Vec3 n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0f) {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    return n;
}
