#include "entities/Ship.h"

#include <GL/gl.h>

#include <cmath>
#include <memory>

#include "entities/Shot.h"

const char* const TexturedShip::modelPath = "data/newship.raw";
const char* const TexturedShip::liveryPath = "data/ship.png";

namespace {

constexpr float enginePush = 20.0f;                 // world units per second squared
constexpr float quarterTurn = 1.5707963705062866f;  // radians
constexpr float shipRadius = 3.0f;
constexpr float modelScale = 8.0f;
constexpr float bankAngle = 30.0f;    // degrees about the ship's x axis
constexpr float flameOffset = -2.0f;  // the flames sit this far behind the centre
constexpr int shotLimit = 30;
constexpr float muzzleOffset = 2.0f;   // side muzzles, either side of the heading
constexpr float volleySpread = 10.0f;  // degrees either side of the heading
constexpr float shotSpeed = 30.0f;     // relative to the ship
constexpr int sideFlameTriangles = 2;
constexpr int mainFlameTriangles = 8;

constexpr float flickerStart = 5.0f;
constexpr float flickerLong = 12.0f;
constexpr float flickerShort = 10.0f;

float flameTip = flickerStart;

// The left-pushing jet, burning on the ship's right.
void drawRightSideFlame() {
    // clang-format off
    glBegin(GL_TRIANGLE_FAN);
        glColor3f(0.95f, 0.9f, 0.6f);
        glVertex3f(-1.0f, -6.0f, 0.0f);
        glVertex3f(0.0f, -10.0f, 0.0f);
        glVertex3f(1.0f, -6.0f, 0.0f);
        glVertex3f(0.0f, -4.0f, 0.0f);
    glEnd();
    // clang-format on
}

// The right-pushing jet, burning on the ship's left.
void drawLeftSideFlame() {
    // clang-format off
    glBegin(GL_TRIANGLE_FAN);
        glColor3f(0.95f, 0.9f, 0.6f);
        glVertex3f(1.0f, 6.0f, 0.0f);
        glVertex3f(0.0f, 10.0f, 0.0f);
        glVertex3f(-1.0f, 6.0f, 0.0f);
        glVertex3f(0.0f, 5.0f, 0.0f);
    glEnd();
    // clang-format on
}

void drawMainFlame(const float tip) {
    // clang-format off
    glBegin(GL_TRIANGLE_FAN);
        glColor3f(0.95f, 0.9f, 0.6f);
        glVertex3f(-5.0f, 0.0f, 0.0f);
        glColor3f(0.95f, 0.5f, 0.1f);
        glVertex3f(-2.0f, 0.0f, 0.0f);
        glVertex3f(-3.0f, 1.7f, 0.0f);
        glVertex3f(-4.0f, 2.0f, 0.0f);
        glVertex3f(-7.0f, 1.0f, 0.0f);
        glColor3f(0.6f, 0.3f, 0.1f);
        glVertex3f(-tip, 0.0f, 0.0f);
        glColor3f(0.95f, 0.5f, 0.1f);
        glVertex3f(-7.0f, -1.0f, 0.0f);
        glVertex3f(-4.0f, -2.0f, 0.0f);
        glVertex3f(-3.0f, -1.7f, 0.0f);
        glVertex3f(-2.0f, 0.0f, 0.0f);
    glEnd();
    // clang-format on
}

void flicker() {
    flameTip = flameTip == flickerLong ? flickerShort : flickerLong;
}

}  // namespace

float flameFlicker() {
    return flameTip;
}

void resetFlameFlicker() {
    flameTip = flickerStart;
}

Ship::Ship() = default;

void Ship::update(const int elapsed) {
    // every engine pushes relative to the heading from before this update's turn
    const Vec3 push = enginePush * headingVector(angle);
    acceleration = Vec3{};
    if (thrusting) {
        acceleration += push;
    }
    if (strafeLeft) {
        Vec3 side = push;
        acceleration += side.rotateZ(quarterTurn);
    }
    if (strafeRight) {
        Vec3 side = push;
        acceleration += side.rotateZ(-quarterTurn);
    }
    velocity += acceleration * (static_cast<float>(elapsed) * 0.001f);
    Entity::update(elapsed);
}

void Ship::fire(EntityList&) {}

TexturedShip::TexturedShip(const char* meshPath, const char* texturePath) {
    mesh.load(meshPath);
    mesh.normalise();
    if (texturePath != nullptr) {
        mesh.loadTexture(texturePath);
    }
    mesh.computeSmoothNormals();
    bounds.radius = shipRadius;
}

int TexturedShip::draw() {
    int count = 0;
    // clang-format off
    glPushMatrix();
        glTranslatef(position.x, position.y, position.z);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        if (spin > 0.0f) {
            glRotatef(-bankAngle, 1.0f, 0.0f, 0.0f);
        } else if (spin < 0.0f) {
            glRotatef(bankAngle, 1.0f, 0.0f, 0.0f);
        }

        // the model is turned upside down, so its faces wind the other way round
        glPushMatrix();
            glScalef(modelScale, modelScale, modelScale);
            glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
            glDisable(GL_CULL_FACE);
            count = mesh.draw();
            glEnable(GL_CULL_FACE);
        glPopMatrix();

        glTranslatef(flameOffset, 0.0f, 0.0f);
        glDisable(GL_LIGHTING);
        if (strafeLeft) {
            drawRightSideFlame();
            count += sideFlameTriangles;
        }
        if (strafeRight) {
            drawLeftSideFlame();
            count += sideFlameTriangles;
        }
        if (thrusting) {
            flicker();
            drawMainFlame(flameTip);
            count += mainFlameTriangles;
        }
        glEnable(GL_LIGHTING);
    glPopMatrix();
    // clang-format on
    return count;
}

void TexturedShip::fire(EntityList& shots) {
    // a volley needs room for all three of its shots
    if (shotsInFlight + 2 >= shotLimit) {
        return;
    }
    shotsInFlight += 3;

    const float h = angle;
    const double theta = h * radiansPerDegree;
    const Vec3 rightMuzzle{static_cast<float>(muzzleOffset * std::sin(theta)),
                           static_cast<float>(-muzzleOffset * std::cos(theta)), 0.0f};
    const Vec3 left = position - rightMuzzle;
    const Vec3 right = position + rightMuzzle;

    shots.push_back(std::make_unique<Shot>(right, h - volleySpread,
                                           velocity + shotSpeed * headingVector(h - volleySpread)));
    shots.push_back(std::make_unique<Shot>(left, h + volleySpread,
                                           velocity + shotSpeed * headingVector(h + volleySpread)));
    shots.push_back(std::make_unique<Shot>(position, h, velocity + shotSpeed * headingVector(h)));
}
