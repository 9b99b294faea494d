/*
 * Opens one hidden GLUT window per process, shares it between tests, and reads back what drawing
 * code emits through OpenGL's feedback buffer. The fixture and feedbackPrimitives() both need the
 * context that openTestWindow() makes current.
 */
#include "tests/support/GlWindow.h"

#include "tests/support/GlDriver.h"

#include <GL/freeglut.h>

#include <cstdlib>

namespace {

// A triangle takes 35 floats (token, corner count, 3 x 11), so just under 30,000 fit.
constexpr std::size_t feedbackCapacity = 1 << 20;  // floats
constexpr int feedbackVertexFloats = 11;           // x y z, r g b a, s t p q

int testWindow = 0;  // 0 until the window is open

// Returns 0 without DISPLAY, because glutInit would end the process if it could not open a
// display. The thread setting must come before the driver starts, and a value already in the
// environment wins.
int openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        return 0;
    }
    // Mesa's software renderer without worker threads: the sanitizer's leak checker stops
    // every thread at exit and can trip over the renderer's threads as they wind down.
    setenv("LP_NUM_THREADS", "0", 0);
    keepGlDriverLoaded();
    int argc = 1;
    char name[] = "rubblerun-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(GlWindowTest::windowWidth, GlWindowTest::windowHeight);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    const int window = glutCreateWindow("rubblerun test");
    // freeglut stops with an error if it has to draw a window that has no display callback.
    glutDisplayFunc([] {});
    glutHideWindow();
    glutMainLoopEvent();
    // Only now, with the context created, is the driver it chose loaded and able to be found.
    keepLoadedGlDriversLoaded();
    return window;
}

// Moves `at` past the vertex, so successive calls read successive corners.
FeedbackVertex readVertex(const std::vector<GLfloat>& buffer, GLint& at) {
    const auto value = [&](const int i) { return buffer[static_cast<std::size_t>(at + i)]; };
    const FeedbackVertex vertex{value(0), value(1), value(2), value(3), value(4), value(5),
                                value(6), value(7), value(8), value(9), value(10)};
    at += feedbackVertexFloats;
    return vertex;
}

}  // namespace

void GlWindowTest::SetUpTestSuite() {
    openTestWindow();
}

void GlWindowTest::SetUp() {
    ASSERT_TRUE(openTestWindow())
        << "no X display: run the tests under tests/with-xvfb (make test does)";
    // Drops errors left from before, so that TearDown() reports only this test's own.
    while (glGetError() != GL_NO_ERROR) {
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GlWindowTest::TearDown() {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A failed opening leaves testWindow at 0, so the next call tries again.
bool openTestWindow() {
    if (testWindow == 0) {
        testWindow = openWindow();
    }
    if (testWindow != 0) {
        glutSetWindow(testWindow);
    }
    return testWindow != 0;
}

std::vector<FeedbackPrimitive> feedbackPrimitives(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(feedbackCapacity);
    // OpenGL requires the buffer to be set before feedback mode is entered.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative number on
    // overflow; the loop below then never runs and the result is empty.
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "the feedback buffer overflowed";

    std::vector<FeedbackPrimitive> primitives;
    for (GLint at = 0; at < used;) {
        FeedbackPrimitive primitive{static_cast<GLint>(buffer[static_cast<std::size_t>(at++)]), {}};
        int corners = 0;
        switch (primitive.token) {
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                corners = 1;
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                corners = 2;
                break;
            case GL_POLYGON_TOKEN:
                corners = static_cast<int>(buffer[static_cast<std::size_t>(at++)]);
                break;
            case GL_PASS_THROUGH_TOKEN:
                ++at;  // the marker's value
                // The loop header has no step, so this goes straight to the next token.
                continue;
            default:
                ADD_FAILURE() << "unknown feedback token " << primitive.token;
                // An unknown token's length is unknown too, so the rest cannot be read; what came
                // before it is returned.
                return primitives;
        }
        for (int i = 0; i < corners; ++i) {
            primitive.vertices.push_back(readVertex(buffer, at));
        }
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

std::vector<FeedbackVertex> feedbackVertices(const std::function<void()>& draw) {
    std::vector<FeedbackVertex> vertices;
    for (const FeedbackPrimitive& primitive : feedbackPrimitives(draw)) {
        vertices.insert(vertices.end(), primitive.vertices.begin(), primitive.vertices.end());
    }
    return vertices;
}
