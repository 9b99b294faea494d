#include "entities/Flash.h"

#include <GL/gl.h>

#include <cmath>

#include "entities/LightSlots.h"

namespace {

constexpr int flashLifetime = 1000;            // milliseconds
constexpr float growthPerMillisecond = 0.02f;  // radius gained per millisecond lived
constexpr float rimAlphaAtEnd = 0.1f;
constexpr float rimAlphaPerMillisecond = 0.002f;  // per millisecond left
constexpr int rimVertices = 19;                   // the last repeats the first and closes the ring
constexpr double rimStep = 0.3490658503988659;    // radians, a ninth of a half turn

}  // namespace

Flash::Flash() {
    lifetime = flashLifetime;
}

Flash::~Flash() {
    LightSlots::release(*this);
}

float Flash::scale() const {
    return static_cast<float>(flashLifetime - lifetime) * growthPerMillisecond;
}

float Flash::rimAlpha() const {
    return rimAlphaAtEnd + rimAlphaPerMillisecond * static_cast<float>(lifetime);
}

int Flash::draw() {
    const float s = scale();
    // clang-format off
    glPushMatrix();
        glDisable(GL_LIGHTING);
        glTranslatef(position.x, position.y, position.z);
        glScalef(s, s, s);
        // additive with the blend factors the text drawing leaves in force
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glBegin(GL_TRIANGLE_FAN);
            glColor4f(0.5f, 0.1f, 0.1f, 0.0f);
            glVertex3f(0.0f, 0.0f, 0.0f);
            glColor4f(0.9f, 0.9f, 0.3f, rimAlpha());
            for (int i = 0; i < rimVertices; ++i) {
                const double a = i * rimStep;
                glVertex3f(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f);
            }
        glEnd();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
    glPopMatrix();
    // clang-format on
    return rimVertices - 1;
}

void Flash::update(const int elapsed) {
    TimedEntity::update(elapsed);
    if (!alive) {
        LightSlots::release(*this);
    }
}
