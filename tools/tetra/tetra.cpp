// Writes the seed shape of every rock: a regular tetrahedron centred on the origin, one vertex
// per line, every face counter-clockwise seen from outside.
//
// usage: tetra OUTPUT.raw

#include <array>
#include <cstdio>
#include <utility>

namespace {

struct Point {
    int x, y, z;
};

// Alternate corners of the cube from (-1,-1,-1) to (1,1,1): all six edges are face diagonals
// of the cube, so they are equally long, and the corners sum to the origin.
constexpr std::array<Point, 4> corners{{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}};

Point minus(const Point& a, const Point& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Point cross(const Point& u, const Point& v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

int dot(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The face opposite corner `left`, wound so that its normal points away from that corner.
std::array<Point, 3> faceOpposite(const std::size_t left) {
    std::array<Point, 3> face{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i != left) {
            face[n++] = corners[i];
        }
    }
    const Point normal = cross(minus(face[1], face[0]), minus(face[2], face[0]));
    if (dot(normal, minus(face[0], corners[left])) < 0) {
        std::swap(face[0], face[1]);
    }
    return face;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.raw\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    for (std::size_t left = corners.size(); left-- > 0;) {
        for (const Point& p : faceOpposite(left)) {
            std::fprintf(out, "%d %d %d\n", p.x, p.y, p.z);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
