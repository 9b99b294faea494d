#pragma once

// The test window set up as the game screen draws entities, for tests that check what an entity
// or the starfield draws in world units.

#include <GL/gl.h>

#include <functional>
#include <vector>

#include "geometry/Vec3.h"

namespace testgl {

// Opens the test window (tests/support/GlWindow.h) on first use, makes its context current and
// sets the state the game screen draws in: lighting, depth test, back-face culling and colour
// material on, blending and texturing off. The view maps world units to pixels one to one:
// x and y from -128 to 128 on a 256-pixel viewport, z from -100 (far) to 100 (near).
void useContext();

struct WorldVertex {
    Vec3 position;  // back in world units
    float red, green, blue, alpha;
};

// One primitive as OpenGL emitted it: a fan or strip comes out as separate triangles.
struct WorldPrimitive {
    GLint token;  // GL_POLYGON_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, GL_POINT_TOKEN
    std::vector<WorldVertex> vertices;
};

// Runs draw in feedback mode and returns what reached the rasteriser, clipped and culled.
std::vector<WorldPrimitive> captureFeedback(const std::function<void()>& draw);

// The enables that entity drawing must leave as it found them, with the matrix stack depth.
struct DrawingState {
    bool lighting, depthTest, cullFace, blend, texture2d, vertexArray, colourArray;
    GLint modelviewDepth;
    bool operator==(const DrawingState&) const = default;
};
DrawingState currentDrawingState();

}  // namespace testgl
