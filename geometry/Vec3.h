#pragma once

#include <cmath>

// Three packed single-precision floats: positions, directions, velocities, rotation axes,
// normals and colours. Arrays of Vec3 go to OpenGL as tightly packed float triples.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3& operator+=(const Vec3& w) {
        x += w.x;
        y += w.y;
        z += w.z;
        return *this;
    }

    // Callers divide only by a length they found greater than 0.
    Vec3& operator/=(const float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // Leaves a zero vector unchanged.
    Vec3& normalize() {
        const float l = length();
        if (l > 0.0f) {
            *this /= l;
        }
        return *this;
    }

    Vec3& rotateZ(float radians);
};

// Inline, so that the rock generator's inner loop compiles to the plain float operations.
inline Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator*(const Vec3& v, const float s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline Vec3 operator*(const float s, const Vec3& v) {
    return v * s;
}

// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Degrees to radians, in double precision, as headings are turned into directions.
constexpr double radiansPerDegree = 0.017453292519943295;

// (cos a, sin a, 0) for a heading in degrees: 0 along +x, counter-clockwise positive.
Vec3 headingVector(float degrees);

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must be exactly three packed floats");
