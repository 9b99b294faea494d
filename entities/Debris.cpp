/*
 * Draws one explosion fragment as a flat triangle and sets its lifetime; movement, spin and the
 * countdown come from its base classes.
 */
#include "entities/Debris.h"

#include <GL/gl.h>

namespace {

constexpr int debrisLifetime = 2000;  // milliseconds

}  // namespace

Debris::Debris(const Vec3& colour_) : colour(colour_) {
    lifetime = debrisLifetime;
}

int Debris::draw() {
    // clang-format off
    glPushMatrix();
        glTranslatef(position.x, position.y, position.z);
        glRotatef(angle, axis.x, axis.y, axis.z);
        // lit, and coloured through colour-material tracking
        glColor3f(colour.x, colour.y, colour.z);
        glBegin(GL_TRIANGLES);
            // The rotation above turns this normal too, so the shading can change as the piece
            // tumbles.
            glNormal3f(0.0f, 0.0f, 1.0f);
            glVertex3f(0.0f, 1.0f, 0.0f);
            glVertex3f(-1.0f, -1.0f, 0.0f);
            glVertex3f(1.0f, -1.0f, 0.0f);
        glEnd();
    glPopMatrix();
    // clang-format on
    return 1;
}
