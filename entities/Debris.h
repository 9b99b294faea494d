#pragma once

#include "entities/Entity.h"
#include "geometry/Vec3.h"

// A small lit triangle that tumbles away from an explosion for two seconds.
class Debris : public TimedEntity {
public:
    Vec3 colour;  // red, green, blue from 0 to 1

    explicit Debris(const Vec3& colour);

    int draw() override;  // one triangle; returns 1
};
