#pragma once

#include <vector>

// The model tools work in double precision; positions are rounded only when written out.
struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

Point operator+(const Point& a, const Point& b);
Point operator-(const Point& a, const Point& b);
Point operator*(const Point& p, double s);
Point cross(const Point& a, const Point& b);
double dot(const Point& a, const Point& b);

// One triangle of a model, counter-clockwise seen from outside, tagged with the piece it
// belongs to so that the livery can tell the hull from the canopy or the wings.
struct Face {
    Point a;
    Point b;
    Point c;
    int part = 0;
};

using Ring = std::vector<Point>;  // one cross-section of a loft; a single point is an apex

// Six times the enclosed volume, positive when the faces are wound counter-clockwise
// seen from outside.
double signedVolume(const std::vector<Face>& faces);

// Rewinds a closed piece so that its faces run counter-clockwise seen from outside.
void orientOutwards(std::vector<Face>& faces);

// A closed tube through the rings in order. Every ring but a single-point apex must have the
// same number of points; an end that is not an apex is closed by a fan around its centroid.
// The result is wound outwards whatever the direction in which the rings were listed.
std::vector<Face> loft(const std::vector<Ring>& rings, int part);

// The mirror image of a piece in the plane y = 0, still wound outwards.
std::vector<Face> mirroredInY(const std::vector<Face>& faces);

void appendFaces(std::vector<Face>& to, const std::vector<Face>& from);
