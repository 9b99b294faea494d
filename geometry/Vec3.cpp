/*
 * Rotation about the z axis, and unit vectors from headings.
 */
#include "geometry/Vec3.h"

#include <cmath>

Vec3& Vec3::rotateZ(const float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // The new y still needs the x from before the turn.
    const float oldX = x;
    const float oldY = y;
    x = oldX * c - oldY * s;
    y = oldX * s + oldY * c;
    return *this;
}

Vec3 headingVector(const float degrees) {
    const double theta = degrees * radiansPerDegree;
    return {static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)), 0.0f};
}
