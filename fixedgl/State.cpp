// The enables, glPushAttrib and glPopAttrib for them, the calls that pass straight to ES 2,
// and the layer's start.
#include <GL/gl.h>

#include <array>
#include <cstdio>
#include <vector>

#include "fixedgl/Es2.h"
#include "fixedgl/FixedGl.h"
#include "fixedgl/Layer.h"

namespace fixedgl {
namespace {

// Every capability the game switches, and whether ES 2 itself holds it.
struct Capability {
    GLenum name;
    bool es2Has;
};
// A row's position is also its slot in every Enables array, so a new row needs no other change to
// be tracked, pushed and popped.
constexpr Capability capabilities[] = {
    {GL_LIGHTING, false},      {GL_LIGHT0, false},      {GL_LIGHT1, false},
    {GL_LIGHT2, false},        {GL_LIGHT3, false},      {GL_COLOR_MATERIAL, false},
    {GL_NORMALIZE, false},     {GL_TEXTURE_2D, false},  {GL_TEXTURE_GEN_S, false},
    {GL_TEXTURE_GEN_T, false}, {GL_LINE_SMOOTH, false}, {GL_DEPTH_TEST, true},
    {GL_BLEND, true},          {GL_CULL_FACE, true},
};
constexpr std::size_t capabilityCount = std::size(capabilities);

using Enables = std::array<bool, capabilityCount>;
// All false at first, which is GL's own initial state for each capability in the table.
Enables enables{};
// Held as x, y, width, height, so that viewport() answers without a query to ES 2.
std::array<GLint, 4> window{0, 0, 0, 0};

struct Saved {
    bool hasEnables;
    Enables enables;
};
std::vector<Saved> savedAttributes;

int indexOf(const GLenum capability) {
    for (std::size_t i = 0; i < capabilityCount; ++i) {
        if (capabilities[i].name == capability) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A capability outside the table is dropped here, before it can be recorded or reach ES 2.
void set(const GLenum capability, const bool on) {
    const int i = indexOf(capability);
    if (i < 0) {
        return;
    }
    // While a list is compiled, the switch is only recorded: the flags, and so isOn(), stay as
    // they were.
    if (compiling()) {
        recordEnable(capability, on);
        return;
    }
    // Only a change from on to off gets here, and the call comes before the flag is cleared, while
    // isOn() still reports GL_COLOR_MATERIAL as on.
    if (capability == GL_COLOR_MATERIAL && !on && enables[static_cast<std::size_t>(i)]) {
        keepTrackedMaterial();
    }
    enables[static_cast<std::size_t>(i)] = on;
    // GL_LIGHTING, for one, stops at its flag, since ES 2 has no such capability; GL_BLEND goes on
    // to the driver.
    if (capabilities[i].es2Has) {
        (on ? es2.Enable : es2.Disable)(capability);
    }
}

}  // namespace

bool isOn(const GLenum capability) {
    const int i = indexOf(capability);
    return i >= 0 && enables[static_cast<std::size_t>(i)];
}

const std::array<GLint, 4>& viewport() {
    return window;
}

bool start(const ProcLoader loader) {
    // The entry points come first, and the first failure skips the rest, leaving the enables and
    // the saved stack untouched.
    if (!loadEs2(loader) || !startShader() || !startBuffers()) {
        return false;
    }
    enables = {};
    savedAttributes.clear();
    es2.GetIntegerv(GL_VIEWPORT, window.data());
    return true;
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glEnable(const GLenum capability) {
    set(capability, true);
}

void glDisable(const GLenum capability) {
    set(capability, false);
}

// Only the enables are kept: GL_ENABLE_BIT is the one group the game saves.
void glPushAttrib(const GLbitfield mask) {
    // An entry is pushed even without GL_ENABLE_BIT, so that each pop still meets its own push.
    savedAttributes.push_back({(mask & GL_ENABLE_BIT) != 0, enables});
}

void glPopAttrib() {
    if (savedAttributes.empty()) {
        return;
    }
    // A copy, because pop_back destroys the entry.
    const Saved saved = savedAttributes.back();
    savedAttributes.pop_back();
    if (!saved.hasEnables) {
        return;
    }
    const Enables& restored = saved.enables;
    for (std::size_t i = 0; i < capabilityCount; ++i) {
        // Only differences go through set(): if GL_BLEND alone was turned off since the push, the
        // pop makes one call, es2.Enable(GL_BLEND).
        if (restored[i] != enables[i]) {
            set(capabilities[i].name, restored[i]);
        }
    }
}

void glGetIntegerv(const GLenum name, GLint* values) {
    es2.GetIntegerv(name, values);
}

void glBlendFunc(const GLenum source, const GLenum destination) {
    es2.BlendFunc(source, destination);
}

void glClear(const GLbitfield mask) {
    es2.Clear(mask);
}

void glViewport(const GLint x, const GLint y, const GLsizei width, const GLsizei height) {
    window = {x, y, width, height};
    es2.Viewport(x, y, width, height);
}

}  // extern "C"
