#pragma once

// A real OpenGL context for tests of drawing code: one hidden GLUT window, 512 by 512, double
// buffered RGB with a depth buffer like the game's, opened once per test process on the display
// that `make test` provides (xvfb-run).
//
//     class MeshDrawing : public GlWindowTest {};
//     TEST_F(MeshDrawing, RestoresLighting) { ... }
//
// Each test starts with both matrices at identity, the matrix mode at modelview and no pending
// GL error, and fails if it leaves an error behind. Other state carries over between tests, so
// a test sets what it relies on.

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

// A vertex that reached the window, in window pixels from the bottom left.
struct FeedbackVertex {
    float x = 0.0f;
    float y = 0.0f;
};

// Runs draw in GL feedback mode, where nothing is drawn but every point, line and polygon that
// survives clipping is reported, and returns their vertices in window coordinates.
std::vector<FeedbackVertex> feedbackVertices(const std::function<void()>& draw);
