/*
 * Builds closed pieces of triangles from cross-sections, and mirrors and joins them. A loft closes
 * its first ring with a fan, links neighbouring rings with bands and closes the last with a
 * reversed fan, so that all its faces wind alike. The sign of the volume then tells whether the
 * whole piece must be turned over.
 */
#include "tools/models/Solid.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

Point operator+(const Point& a, const Point& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point operator-(const Point& a, const Point& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point operator*(const Point& p, const double s) {
    return {p.x * s, p.y * s, p.z * s};
}

Point cross(const Point& a, const Point& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Adds up the tetrahedra that the faces span with the origin. On a closed piece the parts outside
// cancel, so it need not contain the origin.
double signedVolume(const std::vector<Face>& faces) {
    double sum = 0.0;
    for (const Face& f : faces) {
        sum += dot(f.a, cross(f.b, f.c));
    }
    return sum;
}

// Flips every face or none, so the faces must already agree with each other; a zero volume leaves
// them alone.
void orientOutwards(std::vector<Face>& faces) {
    if (signedVolume(faces) >= 0.0) {
        return;
    }
    for (Face& f : faces) {
        std::swap(f.b, f.c);
    }
}

namespace {

Point centroid(const Ring& ring) {
    Point sum;
    for (const Point& p : ring) {
        sum = sum + p;
    }
    return sum * (1.0 / static_cast<double>(ring.size()));
}

// A fan from a single point to every edge of a ring.
void addFan(std::vector<Face>& faces, const Point& apex, const Ring& ring, const bool reversed,
            const int part) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = ring[i];
        const Point& q = ring[(i + 1) % n];
        faces.push_back(reversed ? Face{apex, q, p, part} : Face{apex, p, q, part});
    }
}

// Points are paired by index, so both rings need the same count. Each four-sided gap is split
// along the diagonal from[i] to to[j]: rings of 12 give 24 faces.
void addBand(std::vector<Face>& faces, const Ring& from, const Ring& to, const int part) {
    const std::size_t n = from.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        faces.push_back({from[i], to[i], to[j], part});
        faces.push_back({from[i], to[j], from[j], part});
    }
}

}  // namespace

std::vector<Face> loft(const std::vector<Ring>& rings, const int part) {
    if (rings.size() < 2) {
        throw std::invalid_argument("a loft needs at least two rings");
    }
    const bool startApex = rings.front().size() == 1;
    const bool endApex = rings.back().size() == 1;
    const std::size_t first = startApex ? 1 : 0;
    // Index of the last full ring. Two apexes alone give first = 1 and last = 0, which the next
    // test rejects.
    const std::size_t last = endApex ? rings.size() - 2 : rings.size() - 1;
    if (first > last || rings[first].size() < 3) {
        throw std::invalid_argument("a loft needs at least one ring of three points");
    }
    // This also turns away a single point between the ends, since its size differs from the first
    // full ring's.
    for (std::size_t i = first; i <= last; ++i) {
        if (rings[i].size() != rings[first].size()) {
            throw std::invalid_argument("the rings of a loft differ in size");
        }
    }

    std::vector<Face> faces;
    // The fan runs along each ring edge from p to q and the band runs back from q to p, as
    // neighbouring faces must.
    addFan(faces, startApex ? rings.front()[0] : centroid(rings[first]), rings[first], false, part);
    for (std::size_t i = first; i < last; ++i) {
        addBand(faces, rings[i], rings[i + 1], part);
    }
    // The closing fan runs the other way round so that both ends agree with the bands.
    addFan(faces, endApex ? rings.back()[0] : centroid(rings[last]), rings[last], true, part);
    orientOutwards(faces);
    return faces;
}

std::vector<Face> mirroredInY(const std::vector<Face>& faces) {
    std::vector<Face> mirrored;
    mirrored.reserve(faces.size());
    for (const Face& f : faces) {
        const auto flip = [](const Point& p) { return Point{p.x, -p.y, p.z}; };
        // A reflection turns the winding inside out; swapping two corners restores it.
        mirrored.push_back({flip(f.a), flip(f.c), flip(f.b), f.part});
    }
    return mirrored;
}

// The two must be different vectors: insert may not copy a range out of the vector it is growing.
void appendFaces(std::vector<Face>& to, const std::vector<Face>& from) {
    to.insert(to.end(), from.begin(), from.end());
}
