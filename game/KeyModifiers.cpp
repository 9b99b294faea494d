/*
 * Answers modifier queries from one shared override while it is set, and from GLUT otherwise.
 */
#include "game/KeyModifiers.h"

#include <GL/freeglut.h>

namespace {

std::optional<int> overridden;

}  // namespace

namespace KeyModifiers {

int current() {
    // An override of 0 still counts as set: no modifiers held.
    return overridden ? *overridden : glutGetModifiers();
}

void override(const std::optional<int> modifiers) {
    overridden = modifiers;
}

Held::Held(const int modifiers) : before(overridden) {
    overridden = modifiers;
}

Held::~Held() {
    overridden = before;
}

}  // namespace KeyModifiers
