/*
 * Builds random stars with a table of grey levels, and makes them twinkle by sliding the start of
 * the colour array along that table. The clock is shared by all star fields while each keeps its
 * own phase, so a step goes to whichever field's update crosses the interval.
 */
#include "game/Starfield.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "geometry/Random.h"

namespace {

constexpr int twinkleSteps = 10;                         // entries in one bump of the colour table
constexpr int twinkleInterval = 300;                     // milliseconds per step
constexpr double twinkleAngleStep = 0.3141592653589793;  // a tenth of a half turn

int twinkleAccumulator = 0;

}  // namespace

int twinkleElapsed() {
    return twinkleAccumulator;
}

void resetTwinkleElapsed() {
    twinkleAccumulator = 0;
}

Starfield::Starfield(const int count) {
    const auto stars = static_cast<std::size_t>(std::max(count, 0));
    starPositions.resize(stars);
    // The ten spare entries leave room for the phase: with 200 stars at phase 9, the last star
    // reads entry 208 of 210.
    starColours.resize(stars + twinkleSteps);

    for (Vec3& star : starPositions) {
        star.x = Random::symmetric();
        star.y = Random::symmetric();
    }

    // an entry at a multiple of ten keeps the random base of the entry before it
    float base = 0.0f;
    for (std::size_t j = 0; j < starColours.size(); ++j) {
        const int step = static_cast<int>(j % twinkleSteps);
        if (step != 0) {
            base = Random::uniform();
        }
        // The sine lifts the level from base at step 0 to base + 1 at step 5; GL clamps what
        // exceeds 1.
        const auto level = static_cast<float>(base + std::sin(step * twinkleAngleStep));
        starColours[j] = Vec3{level, level, level};
    }
}

int Starfield::draw() {
    const auto count = static_cast<GLsizei>(starPositions.size());
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, starPositions.data());
    glColorPointer(3, GL_FLOAT, 0, starColours.data() + phase);
    glDrawArrays(GL_POINTS, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_LIGHTING);
    return count;
}

void Starfield::update(const int dtMs) {
    twinkleAccumulator += dtMs;
    // After a 700 ms update, 400 ms remain, and the next update takes another step.
    if (twinkleAccumulator > twinkleInterval) {
        twinkleAccumulator -= twinkleInterval;
        phase = (phase + 1) % twinkleSteps;
    }
}
