#pragma once

// A real OpenGL context for tests of drawing code: one hidden GLUT window, 512 by 512, double
// buffered RGB with a depth buffer like the game's, opened once per test process on the display
// that `make test` provides (tests/with-xvfb).
//
//     class MeshDrawing : public GlWindowTest {};
//     TEST_F(MeshDrawing, RestoresLighting) { ... }
//
// Each test starts with both matrices at identity, the matrix mode at modelview and no pending
// GL error, and fails if it leaves an error behind. Other state carries over between tests, so
// a test sets what it relies on.
//
// The window runs Mesa's software renderer without worker threads and keeps the driver loaded
// to the end of the process, so that the sanitizer build's leak checker can name (and
// tests/lsan.supp suppress) what the driver leaves allocated.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

class GlWindowTest : public ::testing::Test {
public:
    static constexpr int windowWidth = 512;
    static constexpr int windowHeight = 512;

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
};

// Opens the hidden window on the first call and makes its context current; false when there is
// no X display to open it on. For tests that cannot derive from GlWindowTest.
bool openTestWindow();

// A vertex that reached the window: its position in window pixels from the bottom left, its
// depth from 0 (near) to 1 (far), its colour and its texture coordinate.
struct FeedbackVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    float s = 0.0f;
    float t = 0.0f;
    float p = 0.0f;
    float q = 0.0f;
};

// One primitive as OpenGL emitted it: a fan or strip comes out as separate triangles.
struct FeedbackPrimitive {
    GLint token = 0;  // GL_POLYGON_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, GL_POINT_TOKEN...
    std::vector<FeedbackVertex> vertices;
};

// Runs draw in GL feedback mode, where nothing is drawn but every point, line and polygon that
// survives clipping and culling is reported, and returns those primitives. Fails the test if
// the feedback buffer overflows or holds a token it does not know.
std::vector<FeedbackPrimitive> feedbackPrimitives(const std::function<void()>& draw);

// The vertices of every primitive that draw sends, in order.
std::vector<FeedbackVertex> feedbackVertices(const std::function<void()>& draw);
