/*
 * Lends the explosion lights through a small table of flash addresses. Release finds the entry by
 * address, so a flash has to give its light back before it is destroyed.
 */
#include "entities/LightSlots.h"

#include <GL/gl.h>

#include "entities/Flash.h"

namespace {

const Flash* slots[LightSlots::slotCount] = {nullptr, nullptr, nullptr};

}  // namespace

namespace LightSlots {

void acquire(const Flash& flash) {
    for (int i = 0; i < slotCount; ++i) {
        if (slots[i] == nullptr) {
            slots[i] = &flash;
            // a point light at the flash, in world coordinates
            const GLfloat place[4] = {flash.position.x, flash.position.y, flash.position.z, 1.0f};
            // clang-format off
            glPushMatrix();
                // GL transforms a light's position by the current modelview matrix, so the
                // identity keeps the coordinates as given.
                glLoadIdentity();
                glLightfv(light(i), GL_POSITION, place);
            glPopMatrix();
            // clang-format on
            glEnable(light(i));
            return;
        }
    }
}

// A flash without a light matches no entry and nothing happens, so Flash can call this both on
// ending and from its destructor.
void release(const Flash& flash) {
    for (int i = 0; i < slotCount; ++i) {
        if (slots[i] == &flash) {
            slots[i] = nullptr;
            glDisable(light(i));
            return;
        }
    }
}

void reset() {
    for (int i = 0; i < slotCount; ++i) {
        slots[i] = nullptr;
        glDisable(light(i));
    }
}

const Flash* holder(const int slot) {
    return slot >= 0 && slot < slotCount ? slots[slot] : nullptr;
}

}  // namespace LightSlots
