/*
 * Gives the entity tests a real OpenGL context in a hidden window and turns what a draw call emits
 * into world coordinates. useContext has to run first, since the other functions make GL calls
 * that act on its context; it opens the window once and resets the state on each call. Its
 * projection makes one unit equal one pixel with the origin in the middle, and captureFeedback
 * relies on that when it maps window coordinates back.
 */
#include "tests/entities/GlContext.h"

#include <GL/freeglut.h>
#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <string>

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

// Undoes the projection of setGameState for one vertex of seven values and moves the cursor past
// it. Window x 138 becomes 10; depth 0 becomes z 100 and depth 1 becomes z -100. A different
// viewport or glOrtho range would make these positions wrong.
FeedbackVertex readVertex(const GLfloat*& at) {
    FeedbackVertex v{};
    v.position = Vec3{static_cast<float>(at[0] - halfView), static_cast<float>(at[1] - halfView),
                      static_cast<float>(depthHalfRange * (1.0 - 2.0 * at[2]))};
    v.red = at[3];
    v.green = at[4];
    v.blue = at[5];
    v.alpha = at[6];
    at += 7;
    return v;
}

// Keeps the loaded GL driver mapped until the process has ended. The driver is unloaded at exit
// with blocks it never frees; pinned, the leak checker can name it, and a suppression for the
// driver covers them.
void pinGlDriver() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string name = info->dlpi_name;
            if (name.find("_dri.so") != std::string::npos) {
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) {
        // RTLD_NOLOAD only finds a library that is already mapped, and RTLD_NODELETE then keeps it
        // there.
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace

void useContext() {
    static const bool opened = [] {
        int argc = 1;
        char name[] = "test_entities";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
        glutInitWindowSize(viewSize, viewSize);
        glutCreateWindow("entity tests");
        glutHideWindow();
        pinGlDriver();
        return true;
    }();
    (void)opened;
    setGameState();
}

std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed; an overflow therefore gives an empty result.
    const GLint used = glRenderMode(GL_RENDER);

    std::vector<FeedbackPrimitive> primitives;
    const GLfloat* at = buffer.data();
    const GLfloat* const end = buffer.data() + (used > 0 ? used : 0);
    while (at < end) {
        FeedbackPrimitive primitive{*at++, {}};
        std::size_t count = 0;
        if (primitive.token == GL_POLYGON_TOKEN) {
            // Only a polygon stores its vertex count after the token; the other kinds have a fixed
            // count.
            count = static_cast<std::size_t>(*at++);
        } else if (primitive.token == GL_LINE_TOKEN || primitive.token == GL_LINE_RESET_TOKEN) {
            count = 2;
        } else if (primitive.token == GL_POINT_TOKEN || primitive.token == GL_BITMAP_TOKEN ||
                   primitive.token == GL_DRAW_PIXEL_TOKEN || primitive.token == GL_COPY_PIXEL_TOKEN) {
            count = 1;
        } else {
            ++at;   // a pass-through marker and its value
            continue;
        }
        for (std::size_t i = 0; i < count; ++i) {
            primitive.vertices.push_back(readVertex(at));
        }
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

DrawingState currentDrawingState() {
    GLint depth = 0;
    // The stack depth reveals a glPushMatrix left without its glPopMatrix.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return {glIsEnabled(GL_LIGHTING) == GL_TRUE,     glIsEnabled(GL_DEPTH_TEST) == GL_TRUE,
            glIsEnabled(GL_CULL_FACE) == GL_TRUE,    glIsEnabled(GL_BLEND) == GL_TRUE,
            glIsEnabled(GL_TEXTURE_2D) == GL_TRUE,   glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE,
            glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE,  depth};
}

}  // namespace testgl
