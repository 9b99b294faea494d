/*
 * Sets up the shared test window with the view above, runs drawing code in feedback mode and turns
 * the window coordinates that come back into world units. The conversion holds only under the view
 * useContext() sets, so call that before captureFeedback().
 */
#include "tests/support/GameView.h"

#include <gtest/gtest.h>

#include "tests/support/GlWindow.h"

namespace testgl {
namespace {

constexpr int viewSize = 256;
constexpr double halfView = 128.0;
constexpr double depthHalfRange = 100.0;

void setGameState() {
    glViewport(0, 0, viewSize, viewSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-halfView, halfView, -halfView, halfView, -depthHalfRange, depthHalfRange);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
}

// Undoes the viewport and the glOrtho mapping: x 192 gives 64; depth 0, the near plane, gives z
// 100, and depth 0.75 gives -50. Transforms made by the drawing code itself stay in the result.
WorldVertex inWorld(const FeedbackVertex& v) {
    return {Vec3{static_cast<float>(v.x - halfView), static_cast<float>(v.y - halfView),
                 static_cast<float>(depthHalfRange * (1.0 - 2.0 * v.z))},
            v.red, v.green, v.blue, v.alpha};
}

}  // namespace

void useContext() {
    // Without a window the assertion returns here, before any OpenGL call is made without a
    // context.
    ASSERT_TRUE(openTestWindow())
        << "no X display: run the tests under tests/with-xvfb (make test does)";
    setGameState();
}

std::vector<WorldPrimitive> captureFeedback(const std::function<void()>& draw) {
    std::vector<WorldPrimitive> primitives;
    for (const FeedbackPrimitive& drawn : feedbackPrimitives(draw)) {
        WorldPrimitive primitive{drawn.token, {}};
        for (const FeedbackVertex& v : drawn.vertices) {
            primitive.vertices.push_back(inWorld(v));
        }
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

// The values follow the order of DrawingState's fields; the depth is 1 when no matrix is pushed.
DrawingState currentDrawingState() {
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return {glIsEnabled(GL_LIGHTING) == GL_TRUE,    glIsEnabled(GL_DEPTH_TEST) == GL_TRUE,
            glIsEnabled(GL_CULL_FACE) == GL_TRUE,   glIsEnabled(GL_BLEND) == GL_TRUE,
            glIsEnabled(GL_TEXTURE_2D) == GL_TRUE,  glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE,
            glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE, depth};
}

}  // namespace testgl
