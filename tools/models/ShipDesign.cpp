#include "tools/models/ShipDesign.h"

#include <cmath>
#include <numbers>

namespace {

// How many points go round each kind of cross-section.
constexpr int hullSides = 12;
constexpr int canopySides = 10;
constexpr int nacelleSides = 8;
constexpr int podSides = 6;
constexpr int cannonSides = 6;

// Cross-sections are squared-off ellipses; a larger exponent gives flatter sides.
constexpr double hullSquareness = 2.6;
constexpr double roundSquareness = 2.0;

// Heights are designed "up" from the ship's belly to its canopy and written as z = -up.
Point at(const double x, const double y, const double up) {
    return {x, y, -up};
}

double signedPower(const double v, const double exponent) {
    return std::copysign(std::pow(std::fabs(v), exponent), v);
}

// A cross-section at station x round the centre (y, up), half as wide as `halfWidth`, reaching
// `top` above and `bottom` below the centre.
Ring section(const double x, const double y, const double up, const double halfWidth,
             const double top, const double bottom, const int sides, const double squareness) {
    Ring ring;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * std::numbers::pi * (i + 0.5) / sides;
        const double c = signedPower(std::cos(a), 2.0 / squareness);
        const double s = signedPower(std::sin(a), 2.0 / squareness);
        ring.push_back(at(x, y + halfWidth * c, up + (s > 0.0 ? top : bottom) * s));
    }
    return ring;
}

Ring roundSection(const double x, const double y, const double up, const double radius,
                  const int sides) {
    return section(x, y, up, radius, radius, radius, sides, roundSquareness);
}

Ring apex(const double x, const double y, const double up) {
    return {at(x, y, up)};
}

struct HullStation {
    double x;
    double halfWidth;
    double top;
    double bottom;
};

// Fuselage from the nose back to the main engine, which ends in a recessed nozzle.
std::vector<Face> fuselage() {
    constexpr HullStation stations[] = {
        {0.44, 0.020, 0.016, 0.012},  {0.35, 0.042, 0.032, 0.022},  {0.22, 0.062, 0.048, 0.032},
        {0.08, 0.078, 0.058, 0.038},  {-0.08, 0.088, 0.060, 0.042}, {-0.25, 0.086, 0.056, 0.042},
        {-0.38, 0.074, 0.048, 0.038}, {-0.45, 0.060, 0.040, 0.034},
    };
    std::vector<Ring> rings = {apex(0.5, 0.0, 0.0)};
    for (const HullStation& s : stations) {
        rings.push_back(
            section(s.x, 0.0, 0.0, s.halfWidth, s.top, s.bottom, hullSides, hullSquareness));
    }
    // The bell of the main engine: out to the rim, in over the lip, down into the throat.
    rings.push_back(roundSection(-0.5, 0.0, 0.0, 0.046, hullSides));
    rings.push_back(roundSection(-0.5, 0.0, 0.0, 0.034, hullSides));
    rings.push_back(roundSection(-0.46, 0.0, 0.0, 0.028, hullSides));
    return loft(rings, hull);
}

// The bubble canopy, sunk into the top of the hull ahead of the wings.
std::vector<Face> cockpit() {
    constexpr double belly = 0.03;  // well inside the hull
    constexpr HullStation stations[] = {
        {0.25, 0.020, 0.030, 0.010},
        {0.19, 0.038, 0.052, 0.012},
        {0.11, 0.046, 0.062, 0.012},
        {0.03, 0.038, 0.054, 0.012},
    };
    std::vector<Ring> rings = {apex(0.29, 0.0, belly + 0.012)};
    for (const HullStation& s : stations) {
        rings.push_back(
            section(s.x, 0.0, belly, s.halfWidth, s.top, s.bottom, canopySides, roundSquareness));
    }
    rings.push_back(apex(-0.03, 0.0, belly + 0.025));
    return loft(rings, canopy);
}

struct WingSection {
    double y;
    double leadingEdge;  // x
    double chord;
    double thickness;
    double up;
};

// A six-point aerofoil, thickest a quarter of the way back.
Ring aerofoil(const WingSection& w) {
    const double x = w.leadingEdge;
    const double c = w.chord;
    const double t = w.thickness;
    return {
        at(x, w.y, w.up),
        at(x - 0.25 * c, w.y, w.up + 0.5 * t),
        at(x - 0.6 * c, w.y, w.up + 0.35 * t),
        at(x - c, w.y, w.up),
        at(x - 0.6 * c, w.y, w.up - 0.3 * t),
        at(x - 0.25 * c, w.y, w.up - 0.4 * t),
    };
}

// The left wing, swept back, its root buried in the hull and its tip inside the pod.
std::vector<Face> leftWing() {
    constexpr WingSection sections[] = {
        {0.05, 0.10, 0.42, 0.030, -0.008},
        {0.22, -0.03, 0.27, 0.022, -0.004},
        {0.42, -0.16, 0.15, 0.014, 0.0},
    };
    std::vector<Ring> rings;
    for (const WingSection& s : sections) {
        rings.push_back(aerofoil(s));
    }
    return loft(rings, wing);
}

struct PodStation {
    double x;
    double radius;
};

// A tube along x round (y, up) from a pointed front to a recessed nozzle at the back.
std::vector<Face> tube(const double nose, const std::vector<PodStation>& stations, const double y,
                       const double up, const int sides, const int part) {
    std::vector<Ring> rings = {apex(nose, y, up)};
    for (const PodStation& s : stations) {
        rings.push_back(roundSection(s.x, y, up, s.radius, sides));
    }
    return loft(rings, part);
}

// The wingtip pod that carries the side jets.
std::vector<Face> leftPod() {
    return tube(-0.01,
                {{-0.05, 0.016},
                 {-0.11, 0.024},
                 {-0.30, 0.024},
                 {-0.36, 0.019},
                 {-0.36, 0.012},
                 {-0.33, 0.010}},
                0.42, 0.0, podSides, wingtipPod);
}

// The engine nacelle alongside the hull.
std::vector<Face> leftNacelle() {
    return tube(0.03,
                {{-0.02, 0.026},
                 {-0.09, 0.040},
                 {-0.40, 0.038},
                 {-0.47, 0.038},
                 {-0.47, 0.028},
                 {-0.43, 0.024}},
                0.108, -0.004, nacelleSides, nacelle);
}

// The gun under the wing's leading edge, two game units off the centre line, where the
// side shots leave.
std::vector<Face> leftCannon() {
    constexpr double y = 0.25;
    constexpr double up = -0.014;
    return loft(
        {
            roundSection(-0.07, y, up, 0.015, cannonSides),
            roundSection(0.0, y, up, 0.013, cannonSides),
            roundSection(0.0, y, up, 0.008, cannonSides),
            roundSection(0.17, y, up, 0.008, cannonSides),
        },
        cannon);
}

// A tail fin above the rear of the hull, leaning outwards.
std::vector<Face> leftFin() {
    const auto fin = [](const double x, const double chord, const double y, const double up,
                        const double thickness) {
        return Ring{
            at(x, y, up),
            at(x - 0.3 * chord, y + 0.5 * thickness, up),
            at(x - chord, y, up),
            at(x - 0.3 * chord, y - 0.5 * thickness, up),
        };
    };
    return loft({fin(-0.20, 0.24, 0.045, 0.030, 0.012), fin(-0.34, 0.10, 0.085, 0.125, 0.006)},
                tailFin);
}

void addPair(std::vector<Face>& faces, const std::vector<Face>& left) {
    appendFaces(faces, left);
    appendFaces(faces, mirroredInY(left));
}

}  // namespace

std::vector<Face> shipModel() {
    std::vector<Face> faces = fuselage();
    appendFaces(faces, cockpit());
    addPair(faces, leftWing());
    addPair(faces, leftPod());
    addPair(faces, leftNacelle());
    addPair(faces, leftCannon());
    addPair(faces, leftFin());
    return faces;
}
