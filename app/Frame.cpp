#include "app/Frame.h"

#include "app/Gamepads.h"
#include "app/HeldKeys.h"
#include "app/Keys.h"
#include "app/SystemMenu.h"
#include "game/KeyModifiers.h"
#include "geometry/Random.h"
#include "screen/Text.h"
#include "sound/Sound.h"

#include <GL/freeglut.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

constexpr int initialWindowWidth = 512;
constexpr int initialWindowHeight = 512;
constexpr unsigned int displayMode = GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH;
constexpr const char* windowTitle = "Rubblerun";

constexpr unsigned char enterKey = 13;
constexpr int fullScreenKey = GLUT_KEY_F11;

FrameClock processClock;
FrameTimes processFrameTimes;

int readClock() {
    return glutGet(GLUT_ELAPSED_TIME);
}

void registerCallbacks() {
    glutReshapeFunc(reshapeCallback);
    glutDisplayFunc(displayCallback);
    glutIdleFunc(idleCallback);
    glutVisibilityFunc(visibilityCallback);
    glutKeyboardFunc(keyboardCallback);
    glutSpecialFunc(specialCallback);
    glutSpecialUpFunc(specialUpCallback);
    glutCloseFunc(closeCallback);
}

void drawFrameRateLine(const int elapsed, const int triangles) {
    const float rate = frameRate(elapsed);
    const float trianglesPerSecond = rate * static_cast<float>(triangles);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(frameRateLineX, frameRateLineY, frameRateLineSize, frameRateLineFormat, rate,
             triangles, trianglesPerSecond);
}

}  // namespace

int runGame(int argc, char** argv, Mode& title) {
    setUpSound();
    currentMode = &title;
    glutInit(&argc, argv);
    glutInitWindowSize(initialWindowWidth, initialWindowHeight);
    glutInitDisplayMode(displayMode);
    glutCreateWindow(windowTitle);
    keepTheSystemMenuShut();
    // freeglut closes the window while the process exits and reports it as a close; an exit
    // already under way (a missing model or texture) must keep its own status. Registered
    // after freeglut's own exit handler, this runs before it.
    std::atexit(exitUnderWay);
    registerCallbacks();
    Random::seed(static_cast<std::uint32_t>(std::time(nullptr)));
    currentMode->onEnter(0, 0);
    Keys::setTitle(title);
    Gamepads::start();
    glutMainLoop();
    return 0;
}

void reshapeCallback(const int width, const int height) {
    currentMode->onReshape(width, height);
}

void displayCallback() {
    const int firstReading = readClock();
    const int elapsed = processClock.tick(firstReading, readClock());
    drawFrame(elapsed);
}

void idleCallback() {
    // Once a pass of the main loop, outside any frame.
    Gamepads::poll();
    glutPostRedisplay();
}

void visibilityCallback(const int state) {
    // Frames run back to back only while the window can be seen.
    glutIdleFunc(state == GLUT_VISIBLE ? idleCallback : nullptr);
}

void keyboardCallback(const unsigned char key, int, int) {
    if (key == enterKey && (KeyModifiers::current() & GLUT_ACTIVE_ALT) != 0) {
        glutFullScreenToggle();
    }
    Keys::press(key);
}

void specialCallback(const int key, int, int) {
    // A key that repeats while held down, without a release between, toggles only once.
    if (key == fullScreenKey && !HeldKeys::held(fullScreenKey)) {
        glutFullScreenToggle();
    }
    // The modifiers matter only once a pad shares the key; the query is the one the game's
    // own key handling makes in the same callback.
    const std::optional<int> modifiers =
        Gamepads::connected() > 0 ? std::optional<int>(KeyModifiers::current()) : std::nullopt;
    HeldKeys::keyboardPress(key, modifiers);
}

void specialUpCallback(const int key, int, int) {
    HeldKeys::keyboardRelease(key);
}

void closeCallback() {
    if (!quitting()) {
        quitGame();
    }
}

void drawFrame(const int elapsed) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    currentMode->update(elapsed);
    // Read afresh: an update that ended the game has made the title screen current.
    const int triangles = currentMode->draw();
    drawFrameRateLine(elapsed, triangles);
    glutSwapBuffers();
}

float frameRate(const int frameTime) {
    return processFrameTimes.add(frameTime);
}
