#pragma once

#include "entities/Entity.h"

// One bolt of the ship's gun: a short two-colour line that flies for two seconds.
class Shot : public TimedEntity {
public:
    Shot(const Vec3& position, float angle, const Vec3& velocity);

    int draw() override;  // one line; returns 1
};
