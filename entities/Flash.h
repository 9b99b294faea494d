#pragma once

#include "entities/Entity.h"

// The glowing ring of an explosion: grows to a radius of 20 in one second and fades at the end.
// A rock's flash also borrows one of the explosion lights for its lifetime.
class Flash : public TimedEntity {
public:
    Flash();
    ~Flash() override;  // gives back a light it still holds

    int draw() override;                // one fan of 18 triangles; returns 18
    void update(int elapsed) override;  // count down, move, and give back the light once ended

    float scale() const;     // the ring's radius: 0 when new, 20 when its time is up
    float rimAlpha() const;  // above 1 (shown as 1) until the last 450 ms, then down to 0.1
};
