#include "game/TitleView.h"

#include <GL/gl.h>
#include <GL/glu.h>

void setTitleView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio stays 1 whatever the window's shape.
    gluPerspective(90.0, 1.0, 10.0, 1201.0);
    gluLookAt(0.0, 0.0, titleEyeDistance, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    glMatrixMode(GL_MODELVIEW);
}
