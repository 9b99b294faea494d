/*
 * Gives each new shot a fixed lifetime and draws it as one unlit line from its position forward
 * along its heading.
 */
#include "entities/Shot.h"

#include <GL/gl.h>

namespace {

constexpr int shotLifetime = 2000;  // milliseconds
constexpr float shotLength = 4.0f;  // the bright end leads the position by this much

}  // namespace

Shot::Shot(const Vec3& position_, const float angle_, const Vec3& velocity_)
    : TimedEntity(position_, angle_, velocity_) {
    lifetime = shotLifetime;
}

int Shot::draw() {
    // clang-format off
    glPushMatrix();
        glDisable(GL_LIGHTING);
        // Translate comes before rotate, so the line turns about the shot's own position, not
        // about the world origin.
        glTranslatef(position.x, position.y, position.z);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINES);
            glColor3f(0.5f, 1.0f, 1.0f);
            glVertex3f(shotLength, 0.0f, 0.0f);
            glColor3f(0.0f, 0.3f, 0.3f);
            glVertex3f(0.0f, 0.0f, 0.0f);
        glEnd();
        glEnable(GL_LIGHTING);
    glPopMatrix();
    // clang-format on
    return 1;
}
