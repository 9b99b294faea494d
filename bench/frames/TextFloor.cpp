// The text floor: the least that any frame of the game must draw, and nothing more. It clears,
// draws the screen's text line and the white frame-rate line in the stroke font with smooth,
// additively blended lines, and swaps, in a 512 by 512 double-buffered window with a depth
// buffer, frames back to back. Both lines go through the game's own drawText, so the floor makes
// the same calls for them as the game does. It starts on the title's prompt; space turns it to
// the game's score line, as the game turns from the title to a wave; Escape quits. It keeps the
// renderer's working memory as the game does, so that it stays the fastest frame the game could
// draw. The frame benchmark runs it beside the game, so that the game's figures read as a share
// of this floor.
#include <GL/freeglut.h>

#include <cstdlib>

#include "app/Allocator.h"
#include "game/GameMode.h"
#include "game/TitleView.h"
#include "screen/FrameRate.h"
#include "screen/Text.h"

namespace {

bool showingScore = false;
FrameClock frameClock;
FrameTimes frameTimes;

void display() {
    const int reading = glutGet(GLUT_ELAPSED_TIME);
    const int elapsed = frameClock.tick(reading, glutGet(GLUT_ELAPSED_TIME));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    if (showingScore) {
        glColor3f(1.0f, 1.0f, 1.0f);
        drawText(GameMode::scoreLineLeft,
                 static_cast<unsigned>(height - GameMode::scoreLineFromTop),
                 GameMode::scoreLineSize, GameMode::scoreLineFormat, 0, 3);
    } else {
        glColor3f(0.7f, 0.7f, 1.0f);
        drawText(static_cast<unsigned>(width / 2 - titlePromptHalfWidth),
                 static_cast<unsigned>(height / 3), titlePromptSize, titlePrompt);
    }
    const float rate = frameTimes.add(elapsed);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(frameRateLineX, frameRateLineY, frameRateLineSize, frameRateLineFormat, rate, 0, 0.0f);
    glutSwapBuffers();
}

void reshape(const int width, const int height) {
    glViewport(0, 0, width, height);
}

void idle() {
    glutPostRedisplay();
}

void visibility(const int state) {
    glutIdleFunc(state == GLUT_VISIBLE ? idle : nullptr);
}

void keyboard(const unsigned char key, int, int) {
    if (key == 27) {
        std::exit(EXIT_SUCCESS);
    }
    if (key == ' ') {
        showingScore = true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    keepTheRenderersWorkingMemory();
    glutInit(&argc, argv);
    glutInitWindowSize(512, 512);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Text floor");
    glutReshapeFunc(reshape);
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutVisibilityFunc(visibility);
    glutKeyboardFunc(keyboard);
    glutMainLoop();
    return 0;
}
