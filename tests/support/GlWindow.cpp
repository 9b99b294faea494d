#include "tests/support/GlWindow.h"

#include "tests/support/GlDriver.h"

#include <GL/freeglut.h>

#include <cstdlib>

namespace {

constexpr std::size_t feedbackCapacity = 1 << 20;  // floats

int testWindow = 0;  // 0 until the window is open

int openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        return 0;
    }
    keepGlDriverLoaded();
    int argc = 1;
    char name[] = "rubblerun-test";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitWindowSize(GlWindowTest::windowWidth, GlWindowTest::windowHeight);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    const int window = glutCreateWindow("rubblerun test");
    glutDisplayFunc([] {});
    glutHideWindow();
    glutMainLoopEvent();
    return window;
}

}  // namespace

void GlWindowTest::SetUpTestSuite() {
    if (testWindow == 0) {
        testWindow = openWindow();
    }
}

void GlWindowTest::SetUp() {
    ASSERT_NE(testWindow, 0) << "no X display: run the tests under xvfb-run (make test does)";
    glutSetWindow(testWindow);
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

std::vector<FeedbackVertex> feedbackVertices(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(feedbackCapacity);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "the feedback buffer overflowed";

    std::vector<FeedbackVertex> vertices;
    const auto take = [&](GLint& at, const int count) {
        for (int i = 0; i < count; ++i) {
            vertices.push_back(
                {buffer[static_cast<std::size_t>(at)], buffer[static_cast<std::size_t>(at + 1)]});
            at += 2;
        }
    };
    for (GLint at = 0; at < used;) {
        const auto token = static_cast<GLint>(buffer[static_cast<std::size_t>(at++)]);
        switch (token) {
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                take(at, 1);
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                take(at, 2);
                break;
            case GL_POLYGON_TOKEN: {
                const auto corners = static_cast<int>(buffer[static_cast<std::size_t>(at++)]);
                take(at, corners);
                break;
            }
            case GL_PASS_THROUGH_TOKEN:
                ++at;
                break;
            default:
                ADD_FAILURE() << "unknown feedback token " << token;
                return vertices;
        }
    }
    return vertices;
}
