#pragma once

#include <GL/gl.h>

class Flash;

// The three explosion lights GL_LIGHT1 to GL_LIGHT3, lent to rock flashes. Entry i stands for
// GL_LIGHT1 + i; a light is on exactly while its entry is held. The table does not own the
// flashes. Needs a current GL context.
namespace LightSlots {

constexpr int slotCount = 3;

// The light that entry slot stands for.
constexpr GLenum light(const int slot) {
    return static_cast<GLenum>(GL_LIGHT1 + slot);
}

void acquire(const Flash& flash);  // the first free light, placed at the flash; none if all held
void release(const Flash& flash);  // frees the flash's light, if it holds one
void reset();                      // frees every entry and switches all three lights off

const Flash* holder(int slot);  // the flash holding entry slot, or null

}  // namespace LightSlots
