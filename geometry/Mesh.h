#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Vec3.h"

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec3 colour;  // meaningful only when the owning mesh has colours
};

// The unit normal of the triangle p0, p1, p2, facing the side from which it runs
// counter-clockwise; the zero vector for a degenerate triangle.
inline Vec3 faceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    Vec3 n = cross(p1 - p0, p2 - p0);
    return n.normalize();
}

struct Triangle {
    Vertex vertices[3];  // in winding order

    void computeFaceNormal();  // unit (second - first) x (third - first) into all three normals
    void reverseWinding();     // swaps the first two vertices, then recomputes the face normal
};

// Order on positions: z first, then y, then x; plain float comparisons, no tolerance, so 0 and
// -0 are the same position. Inline: the rock generator orders every edge with it.
inline bool positionLess(const Vec3& a, const Vec3& b) {
    if (a.z != b.z) {
        return a.z < b.z;
    }
    if (a.y != b.y) {
        return a.y < b.y;
    }
    return a.x < b.x;
}

// The most triangles a model file may hold, the ship and the title drawn as they are read: at
// this limit either holds half a megabyte of triangles and two of its display list. The rock
// seed, grown into thousands of times as many triangles, has a far lower limit of its own
// (rockSeedTriangleLimit, entities/Rock.h). The game's own models hold 4 (rock seed), 880
// (ship) and 1,292 (title).
constexpr int modelTriangleLimit = 4096;

// A flat list of independent triangles, embedded by value in its owner and never copied.
// It owns its triangles, its display list and its texture.
class Mesh {
public:
    std::vector<Triangle> triangles;
    std::uint32_t displayList = 0;  // 0: not compiled yet
    std::uint32_t texture = 0;      // 0: untextured
    bool hasColours = false;        // true after a RAWC load

    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Reading model files. A file that cannot be opened or read, or holds more than
    // triangleLimit triangles, ends the process with status -1.
    // RAW, or RAWC when the name ends in "rawc" or "RAWC".
    void load(const char* path, int triangleLimit = modelTriangleLimit);
    void loadRawc(const char* path, int triangleLimit = modelTriangleLimit);

    void clear();
    void append(Triangle triangle);
    int triangleCount() const;
    void reverseWinding();

    // Shaping.
    void normalise();             // bounding box centred on the origin, largest extent 1
    void computeSmoothNormals();  // corners at identical positions share one normal

    // Drawing; each returns the number of triangles drawn. Needs a current GL context.
    int draw() const;
    int drawCached();
    void buildDisplayList();
    // A PNG that cannot be loaded ends the process with status 1.
    void loadTexture(const char* path);
};
