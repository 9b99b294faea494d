/*
 * Turns on lighting with GL_LIGHT0 at infinity, its w being 0.
 */
#include "game/KeyLight.h"

#include <GL/gl.h>

void setKeyLight() {
    const GLfloat keyLightDirection[] = {1.0f, 1.0f, 3.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, keyLightDirection);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}
