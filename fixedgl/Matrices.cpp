// The three matrix stacks and the GL 1.1 and GLU calls that change them.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <vector>

#include "fixedgl/Layer.h"

namespace fixedgl {
namespace {

// Keeps three stacks of column-major matrices and a pointer to the one that glMatrixMode chose
// last. The GL and GLU calls change only the top of that chosen stack, mostly by multiplying on
// its right, so the transformation given last reaches a vertex first. Drawing and light placement
// read the tops through the three getters, whichever stack is chosen. Nothing here consults
// compiling(), so these calls act at once even while a display list is compiled.
constexpr std::size_t stackDepth = 32;  // what Mesa gives every stack
constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Each stack starts with one identity and glPopMatrix leaves the last entry, so back() always has
// a matrix to give.
struct Stacks {
    std::vector<Matrix> modelview{identity};
    std::vector<Matrix> projection{identity};
    std::vector<Matrix> texture{identity};
    // Points into this same object; a copy of Stacks would still point at the original's stack.
    std::vector<Matrix>* chosen = &modelview;
};

Stacks& stacks() {
    static Stacks all;
    return all;
}

Matrix& top() {
    return stacks().chosen->back();
}

// The element at a row and column lies at column * 4 + row. The result is built apart from a and
// b, so multiply can assign it over its own operand.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            m[column * 4 + row] = sum;
        }
    }
    return m;
}

void multiply(const Matrix& m) {
    top() = product(top(), m);
}

// GLU-style matrices are worked out in double and narrowed to float only here.
void multiply(const double (&m)[16]) {
    Matrix single{};
    for (int i = 0; i < 16; ++i) {
        single[i] = static_cast<float>(m[i]);
    }
    multiply(single);
}

void normalise(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided by its length.
    if (length > 0.0f) {
        for (int i = 0; i < 3; ++i) {
            v[i] /= length;
        }
    }
}

// out must be neither a nor b, since later components still read the inputs.
void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

// The reference is into the stack's storage, which a later push may move, so read it before the
// stacks change.
const Matrix& modelviewMatrix() {
    return stacks().modelview.back();
}

const Matrix& projectionMatrix() {
    return stacks().projection.back();
}

const Matrix& textureMatrix() {
    return stacks().texture.back();
}

std::array<float, 4> transform(const Matrix& m, const std::array<float, 4>& v) {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row) {
        // With v[3] at 0 the translation column drops out, so a directional light is turned but
        // not moved.
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    return out;
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glMatrixMode(const GLenum mode) {
    Stacks& all = stacks();
    switch (mode) {
        case GL_MODELVIEW:
            all.chosen = &all.modelview;
            break;
        case GL_PROJECTION:
            all.chosen = &all.projection;
            break;
        case GL_TEXTURE:
            all.chosen = &all.texture;
            break;
        default:
            break;
    }
}

void glLoadIdentity() {
    top() = identity;
}

void glPushMatrix() {
    std::vector<Matrix>& stack = *stacks().chosen;
    // A push on a full stack is ignored.
    if (stack.size() < stackDepth) {
        stack.push_back(stack.back());
    }
}

void glPopMatrix() {
    std::vector<Matrix>& stack = *stacks().chosen;
    if (stack.size() > 1) {
        stack.pop_back();
    }
}

void glTranslatef(const GLfloat x, const GLfloat y, const GLfloat z) {
    Matrix& m = top();
    for (int row = 0; row < 4; ++row) {
        // Only the last column changes. After glScalef(2, 2, 2) on the identity, moving x by 1
        // adds 2 to m[12].
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    }
}

void glScalef(const GLfloat x, const GLfloat y, const GLfloat z) {
    Matrix& m = top();
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

void glRotatef(const GLfloat angle, const GLfloat x, const GLfloat y, const GLfloat z) {
    float axis[3] = {x, y, z};
    // Without an axis the formula below would leave a scaling by the cosine, so the matrix is left
    // alone.
    if (x == 0.0f && y == 0.0f && z == 0.0f) {
        return;
    }
    normalise(axis);
    const float radians = angle * static_cast<float>(degreesToRadians);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    const float ax = axis[0], ay = axis[1], az = axis[2];
    // clang-format off
    multiply(Matrix{
        t * ax * ax + c,      t * ax * ay + s * az, t * ax * az - s * ay, 0.0f,
        t * ax * ay - s * az, t * ay * ay + c,      t * ay * az + s * ax, 0.0f,
        t * ax * az + s * ay, t * ay * az - s * ax, t * az * az + c,      0.0f,
        0.0f,                 0.0f,                 0.0f,                 1.0f});
    // clang-format on
}

// Here top is the bound and hides the function top(). Opposite bounds must differ, as their
// differences are divisors. With left 0 and right 640, x 0 goes to -1 and 640 to 1.
void glOrtho(const GLdouble left, const GLdouble right, const GLdouble bottom, const GLdouble top,
             const GLdouble nearZ, const GLdouble farZ) {
    // clang-format off
    const double m[16] = {
        2.0 / (right - left), 0.0, 0.0, 0.0,
        0.0, 2.0 / (top - bottom), 0.0, 0.0,
        0.0, 0.0, -2.0 / (farZ - nearZ), 0.0,
        -(right + left) / (right - left), -(top + bottom) / (top - bottom),
        -(farZ + nearZ) / (farZ - nearZ), 1.0};
    // clang-format on
    multiply(m);
}

void gluOrtho2D(const GLdouble left, const GLdouble right, const GLdouble bottom,
                const GLdouble top) {
    glOrtho(left, right, bottom, top, -1.0, 1.0);
}

void gluPerspective(const GLdouble fovy, const GLdouble aspect, const GLdouble zNear,
                    const GLdouble zFar) {
    const double half = fovy / 2.0 * degreesToRadians;
    // A fovy of 90 gives a half angle of 45 degrees and a cotangent of 1.
    const double cotangent = std::cos(half) / std::sin(half);
    const double depth = zFar - zNear;
    // clang-format off
    const double m[16] = {
        cotangent / aspect, 0.0, 0.0, 0.0,
        0.0, cotangent, 0.0, 0.0,
        0.0, 0.0, -(zFar + zNear) / depth, -1.0,
        0.0, 0.0, -2.0 * zNear * zFar / depth, 0.0};
    // clang-format on
    multiply(m);
}

void gluLookAt(const GLdouble eyeX, const GLdouble eyeY, const GLdouble eyeZ,
               const GLdouble centreX, const GLdouble centreY, const GLdouble centreZ,
               const GLdouble upX, const GLdouble upY, const GLdouble upZ) {
    float forward[3] = {static_cast<float>(centreX - eyeX), static_cast<float>(centreY - eyeY),
                        static_cast<float>(centreZ - eyeZ)};
    const float upward[3] = {static_cast<float>(upX), static_cast<float>(upY),
                             static_cast<float>(upZ)};
    normalise(forward);
    float side[3];
    cross(forward, upward, side);
    normalise(side);
    float up[3];
    // Already of unit length, because side and forward are perpendicular units. An up vector
    // parallel to the view would make side, and so this, zero.
    cross(side, forward, up);
    // clang-format off
    multiply(Matrix{
        side[0], up[0], -forward[0], 0.0f,
        side[1], up[1], -forward[1], 0.0f,
        side[2], up[2], -forward[2], 0.0f,
        0.0f,    0.0f,  0.0f,        1.0f});
    // clang-format on
    glTranslatef(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
}

}  // extern "C"
