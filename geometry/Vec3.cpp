#include "geometry/Vec3.h"

#include <cmath>

Vec3& Vec3::operator+=(const Vec3& w) {
    x += w.x;
    y += w.y;
    z += w.z;
    return *this;
}

Vec3& Vec3::operator/=(const float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

float Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

Vec3& Vec3::normalize() {
    const float l = length();
    if (l > 0.0f) {
        *this /= l;
    }
    return *this;
}

Vec3& Vec3::rotateZ(const float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float oldX = x;
    const float oldY = y;
    x = oldX * c - oldY * s;
    y = oldX * s + oldY * c;
    return *this;
}

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(const Vec3& v, const float s) { return {v.x * s, v.y * s, v.z * s}; }
Vec3 operator*(const float s, const Vec3& v) { return v * s; }

Vec3 headingVector(const float degrees) {
    constexpr double radiansPerDegree = 0.017453292519943295;
    const double theta = degrees * radiansPerDegree;
    return {static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)), 0.0f};
}
