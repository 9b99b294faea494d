#pragma once

// What the layer's parts share: the current vertex attributes, the matrices, the enables, the
// drawing of vertices through the lighting shader, and the display list being compiled.

#include <GL/gl.h>

#include <array>
#include <vector>

namespace fixedgl {

// One vertex as the shader reads it, with the attributes current when it was given.
struct Vertex {
    std::array<float, 3> position{};
    std::array<float, 4> colour{};
    std::array<float, 3> normal{};
    std::array<float, 2> texCoord{};
};

// The current colour, normal and texture coordinate, as GL 1.1 carries them from vertex to
// vertex and from one primitive to the next.
struct Attributes {
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 3> normal{0.0f, 0.0f, 1.0f};
    std::array<float, 2> texCoord{0.0f, 0.0f};
};
Attributes& current();

// Which attributes a draw takes from its buffer; the others are the current ones.
enum AttributeBits : unsigned { colourBit = 1, normalBit = 2, texCoordBit = 4 };
constexpr unsigned allAttributes = colourBit | normalBit | texCoordBit;

// ---- matrices (Matrices.cpp) ---------------------------------------------------------------

using Matrix = std::array<float, 16>;  // column by column, as GL keeps them
const Matrix& modelviewMatrix();
const Matrix& projectionMatrix();
const Matrix& textureMatrix();
std::array<float, 4> transform(const Matrix& m, const std::array<float, 4>& v);

// ---- enables (State.cpp) -------------------------------------------------------------------

bool isOn(GLenum capability);
// The window rectangle of the last glViewport: x, y, width, height.
const std::array<GLint, 4>& viewport();

// ---- texture (Texture.cpp) -----------------------------------------------------------------

// The texture bound to GL_TEXTURE_2D; 0 for none.
GLuint boundTexture();

// ---- drawing (Lighting.cpp) ----------------------------------------------------------------

bool startShader();
// Uses the shader with the current matrices, lights, material and texture, for a primitive.
void prepareDraw(GLenum mode);
// Colour material has been on and goes off: the material keeps the colour it last tracked.
void keepTrackedMaterial();

// ---- vertices (Immediate.cpp) --------------------------------------------------------------

bool startBuffers();
// Draws vertices held in memory, sent through the stream buffer.
void drawVertices(GLenum mode, const Vertex* vertices, GLsizei count);
// Draws count vertices from first in a buffer of Vertex; attributes not in fromBuffer are the
// current ones.
void drawBuffer(GLuint buffer, GLenum mode, GLint first, GLsizei count, unsigned fromBuffer);
// Whether ES 2 draws this primitive mode as GL 1.1 does.
bool drawableMode(GLenum mode);

// ---- display lists (Lists.cpp) -------------------------------------------------------------

// While a list is compiled, the commands it records are kept instead of done.
bool compiling();
void recordEnable(GLenum capability, bool on);
void recordBindTexture(GLuint texture);
void recordColour(const std::array<float, 4>& colour);
void recordNormal(const std::array<float, 3>& normal);
void recordTexCoord(const std::array<float, 2>& texCoord);
// A primitive given between glBegin and glEnd while compiling; set tells which attributes
// it gave itself (the rest are current at replay).
void recordPrimitive(GLenum mode, const std::vector<Vertex>& vertices, unsigned set);
// Forgets the attributes the last list gave (Immediate.cpp); glNewList calls it.
void resetCompiledAttributes();

}  // namespace fixedgl
