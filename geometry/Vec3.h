#pragma once

// Three packed single-precision floats: positions, directions, velocities, rotation axes,
// normals and colours. Arrays of Vec3 go to OpenGL as tightly packed float triples.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vec3& operator+=(const Vec3& w);
    Vec3& operator/=(float s);   // callers divide only by a length they found greater than 0

    float length() const;
    Vec3& normalize();           // leaves a zero vector unchanged
    Vec3& rotateZ(float radians);
};

Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& v, float s);
Vec3 operator*(float s, const Vec3& v);

// (cos a, sin a, 0) for a heading in degrees: 0 along +x, counter-clockwise positive.
Vec3 headingVector(float degrees);

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must be exactly three packed floats");
