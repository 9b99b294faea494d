/*
 * Checks what drawFrame does around the current mode, on a real GL context. It has to clear the
 * buffers and reset the modelview, then update the mode, then draw whichever mode is current by
 * that time, leaving the projection alone. The recorders log the calls in order, and updateAction
 * lets a test switch modes or read GL state in the middle of an update.
 */
#include "app/Frame.h"
#include "screen/Mode.h"
#include "tests/support/GlWindow.h"
#include "tests/support/RecordingMode.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class Frame : public GlWindowTest {
protected:
    Log log;
    RecordingMode title{"title", log};
    RecordingMode game{"game", log};

    void SetUp() override {
        GlWindowTest::SetUp();
        title.width = game.width = windowWidth;
        title.height = game.height = windowHeight;
        currentMode = &title;
    }
    void TearDown() override {
        // The recorders are members of this fixture, so the pointer is dropped before they are
        // destroyed.
        currentMode = nullptr;
        GlWindowTest::TearDown();
    }
};

TEST_F(Frame, UpdatesThenDrawsTheCurrentMode) {
    drawFrame(17);
    drawFrame(0);
    EXPECT_EQ(log, (Log{"title.update(17)", "title.draw", "title.update(0)", "title.draw"}));
}

TEST_F(Frame, DrawsWithTheModeThatTheUpdateSwitchedTo) {
    // The switch happens inside the update, so drawFrame must look at currentMode again before
    // drawing; a pointer kept from before would log title.draw.
    title.updateAction = [&] { switchMode(game, 0, 0); };
    drawFrame(16);
    EXPECT_EQ(log, (Log{"title.update(16)", "game.onEnter(0,0)", "game.onReshape(512,512)",
                        "game.draw"}));
}

TEST_F(Frame, UpdatesOnClearedBuffersWithAnIdentityModelview) {
    // Leave a red square, a near depth and a moved modelview from "last frame".
    glClearColor(1, 0, 0, 1);
    glClearDepth(0.25);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(3, 4, 5);
    // Leaves the projection selected, so drawFrame has to choose the modelview itself before
    // loading the identity.
    glMatrixMode(GL_PROJECTION);

    std::array<GLfloat, 16> modelview{};
    GLint matrixMode = 0;
    // Each of these starts with a value other than the expected one, so the checks fail if the
    // update never runs.
    std::array<GLubyte, 3> colour{255, 255, 255};
    GLfloat depth = 0;
    title.updateAction = [&] {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glReadBuffer(GL_BACK);
        glReadPixels(256, 256, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, colour.data());
        glReadPixels(256, 256, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    };
    drawFrame(10);

    EXPECT_EQ(modelview, (std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    EXPECT_EQ(colour, (std::array<GLubyte, 3>{0, 0, 0}));
    EXPECT_EQ(depth, 1.0f);
}

TEST_F(Frame, LeavesTheProjectionToTheMode) {
    glMatrixMode(GL_PROJECTION);
    // Scales x and y by 2 / 200 = 0.01, so a projection reset to the identity would show.
    glOrtho(-100, 100, -100, 100, -1, 1);
    std::array<GLfloat, 16> before{};
    glGetFloatv(GL_PROJECTION_MATRIX, before.data());
    glMatrixMode(GL_MODELVIEW);

    drawFrame(10);

    std::array<GLfloat, 16> after{};
    glGetFloatv(GL_PROJECTION_MATRIX, after.data());
    EXPECT_EQ(after, before);
}

}  // namespace
