#pragma once

#include "entities/Entity.h"
#include "geometry/Mesh.h"
#include "geometry/Vec3.h"

// The player's ship: a main engine, two side jets and a turn rate (spin). The game screen sets
// the control fields from the keys; the ship turns them into motion.
class Ship : public Entity {
public:
    Vec3 acceleration;         // world units per second squared, summed afresh every update
    bool thrusting = false;    // main engine: along the heading
    bool strafeLeft = false;   // right-hand jet: towards the ship's left
    bool strafeRight = false;  // left-hand jet: towards the ship's right
    int shotsInFlight = 0;     // this ship's shots still in the game's shot list

    Ship();

    void update(int elapsed) override;  // thrust, then the entity move

    // Adds a volley to the end of shots, or declines. A plain ship has no gun.
    virtual void fire(EntityList& shots);
};

// The game's ship: a textured model, banked when turning, with its engine flames.
class TexturedShip : public Ship {
public:
    Mesh mesh;  // normalised to unit size

    static const char* const modelPath;   // the game's ship
    static const char* const liveryPath;  // and its texture

    // texturePath may be null: the model is then drawn untextured.
    TexturedShip(const char* meshPath, const char* texturePath);

    int draw() override;                    // model and flames; returns the primitive count
    void fire(EntityList& shots) override;  // three shots unless 28 or more are in flight
};

// The x extent of the main flame's tip, shared by every ship; alternates 12 and 10 from one
// drawn thrust frame to the next.
float flameFlicker();
void resetFlameFlicker();  // back to the start value, for tests
