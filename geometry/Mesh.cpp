#include "geometry/Mesh.h"

#include <GL/gl.h>

#include "files/DataFile.h"
#include "files/FatalLine.h"
#include "geometry/ModelReader.h"
#include "geometry/PngTexture.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A model the game cannot use: missing, unreadable or too large.
constexpr int unusableModelStatus = -1;
constexpr int missingTextureStatus = 1;

// Names ending exactly in one of these are read with per-vertex colours.
bool namesColouredModel(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length < 4) {
        return false;
    }
    const char* ending = path + length - 4;
    return std::strcmp(ending, "rawc") == 0 || std::strcmp(ending, "RAWC") == 0;
}

// One axis of the bounding box, grown to take in `value`.
void widen(float& low, float& high, const float value) {
    if (low > value) {
        low = value;
    }
    if (high < value) {
        high = value;
    }
}

[[noreturn]] void refuseUnreadableModel(const char* path) {
    endWithLine(unusableModelStatus, "Unable to open %s", path);
}

[[noreturn]] void refuseOversizedModel(const char* path, const int triangleLimit) {
    endWithLine(unusableModelStatus, "Unable to use %s: more than %i triangles\n", path,
                triangleLimit);
}

// One RAW triangle: three positions, stopping at the first short read.
bool readPlainTriangle(ModelReader& reader, Triangle& triangle) {
    for (Vertex& vertex : triangle.vertices) {
        if (reader.readVec3(vertex.position) < 3) {
            return false;
        }
    }
    return true;
}

// One RAWC record: three positions, then three colours, read without stopping between them;
// the record counts only when all eighteen numbers were there.
bool readColouredTriangle(ModelReader& reader, Triangle& triangle) {
    int numbersRead = 0;
    for (Vertex& vertex : triangle.vertices) {
        numbersRead += reader.readVec3(vertex.position);
    }
    for (Vertex& vertex : triangle.vertices) {
        numbersRead += reader.readVec3(vertex.colour);
    }
    return numbersRead == 18;
}

// Both formats: open, replace the triangles with every complete one in the file, report.
void readModel(Mesh& mesh, const char* path, const bool coloured, const int triangleLimit) {
    // Only a regular file: a FIFO or a device in the model's place would hang or never end.
    OpenedDataFile opened = openDataFile(path);
    if (!opened) {
        refuseUnreadableModel(path);
    }
    ModelReader reader(opened.file.get());
    mesh.hasColours = coloured;
    mesh.clear();
    for (;;) {
        Triangle triangle{};
        if (!(coloured ? readColouredTriangle(reader, triangle)
                       : readPlainTriangle(reader, triangle))) {
            break;
        }
        if (mesh.triangleCount() == triangleLimit) {
            refuseOversizedModel(path, triangleLimit);
        }
        triangle.computeFaceNormal();
        mesh.append(triangle);
    }
    // A file that opens but cannot be read (a folder, a device error) is as unusable as one
    // that cannot be opened; only its end, or text that is not a number, ends a model.
    const bool unreadable = reader.failed();
    opened.file.reset();
    if (unreadable) {
        refuseUnreadableModel(path);
    }
    std::printf("Read %i triangles\n", mesh.triangleCount());
}

// The smoothing table: one entry per distinct corner position, holding the sum of the normals of
// the corners there. Positions are the same key exactly when their coordinates compare equal, the
// equality of positionLess, so 0 and -0 are one key and nothing else merges; summing in corner
// order gives the same floats as an ordered map of positions would, in linear time. (A position
// with a NaN coordinate, which no ordering can place, is kept apart by its bit pattern.) Open
// addressing in one flat array, rather than std::unordered_map with a node per position: the
// table is built for every rock made, and the map would allocate once a position where this
// allocates twice a table (bench/geometry's BM_RockWithItsChildren times a rock and its children).
class PositionTable {
public:
    explicit PositionTable(const std::size_t corners) : slots(slotCountFor(corners), emptySlot) {
        entries.reserve(corners);
    }

    // The entry for `position`, created with a zero sum when it is new.
    std::uint32_t find(const Vec3& position) {
        const Key key = keyOf(position);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
            if (slots[slot] == emptySlot) {
                slots[slot] = static_cast<std::uint32_t>(entries.size());
                entries.push_back({key, Vec3{}});
                return slots[slot];
            }
            if (entries[slots[slot]].key == key) {
                return slots[slot];
            }
        }
    }

    Vec3& normal(const std::uint32_t entry) { return entries[entry].sum; }

    // A sum that cancelled to the zero vector stays zero.
    void normaliseAll() {
        for (Entry& entry : entries) {
            entry.sum.normalize();
        }
    }

private:
    using Key = std::array<std::uint32_t, 3>;

    struct Entry {
        Key key;
        Vec3 sum;
    };

    static constexpr std::uint32_t emptySlot = 0xFFFFFFFFu;

    static std::size_t slotCountFor(const std::size_t corners) {
        std::size_t count = 16;
        while (count < 2 * corners) {
            count *= 2;
        }
        return count;
    }

    static std::uint32_t bitsOf(const float coordinate) {
        return coordinate == 0.0f ? 0u : std::bit_cast<std::uint32_t>(coordinate);
    }

    static Key keyOf(const Vec3& p) { return {bitsOf(p.x), bitsOf(p.y), bitsOf(p.z)}; }

    static std::size_t hashOf(const Key& key) {
        std::uint64_t h = key[0] * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + key[1] * 0xC2B2AE3D27D4EB4Full;
        h ^= (h >> 31) + key[2] * 0x165667B19E3779F9ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }

    std::vector<std::uint32_t> slots;
    std::vector<Entry> entries;
};

}  // namespace

void Triangle::computeFaceNormal() {
    const Vec3 n = faceNormal(vertices[0].position, vertices[1].position, vertices[2].position);
    for (Vertex& vertex : vertices) {
        vertex.normal = n;
    }
}

void Triangle::reverseWinding() {
    const Vertex first = vertices[0];
    vertices[0] = vertices[1];
    vertices[1] = first;
    computeFaceNormal();
}

Mesh::~Mesh() {
    if (displayList != 0) {
        glDeleteLists(displayList, 1);
    }
    if (texture != 0) {
        glDeleteTextures(1, &texture);
    }
}

void Mesh::load(const char* path, const int triangleLimit) {
    if (namesColouredModel(path)) {
        loadRawc(path, triangleLimit);
        return;
    }
    readModel(*this, path, false, triangleLimit);
}

void Mesh::loadRawc(const char* path, const int triangleLimit) {
    readModel(*this, path, true, triangleLimit);
}

void Mesh::clear() {
    triangles.clear();
}

void Mesh::append(const Triangle triangle) {
    triangles.push_back(triangle);
}

int Mesh::triangleCount() const {
    return static_cast<int>(triangles.size());
}

void Mesh::reverseWinding() {
    for (Triangle& triangle : triangles) {
        triangle.reverseWinding();
    }
}

void Mesh::normalise() {
    if (triangles.empty()) {
        return;
    }
    Vec3 min = triangles.front().vertices[0].position;
    Vec3 max = min;
    for (const Triangle& triangle : triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            widen(min.x, max.x, vertex.position.x);
            widen(min.y, max.y, vertex.position.y);
            widen(min.z, max.z, vertex.position.z);
        }
    }
    const Vec3 extent = max - min;
    float divisor = extent.x;
    if (divisor < extent.y) {
        divisor = extent.y;
    }
    if (divisor < extent.z) {
        divisor = extent.z;
    }
    const Vec3 centre = (max + min) * 0.5f;
    for (Triangle& triangle : triangles) {
        for (Vertex& vertex : triangle.vertices) {
            vertex.position = vertex.position - centre;
            // All corners at one point: centred, and nothing to scale.
            if (divisor != 0.0f) {
                vertex.position /= divisor;
            }
        }
    }
}

void Mesh::computeSmoothNormals() {
    std::vector<std::uint32_t> entryOfCorner(3 * triangles.size());
    PositionTable sums(entryOfCorner.size());
    std::size_t corner = 0;
    for (const Triangle& triangle : triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            const std::uint32_t entry = sums.find(vertex.position);
            sums.normal(entry) += vertex.normal;
            entryOfCorner[corner++] = entry;
        }
    }
    sums.normaliseAll();
    corner = 0;
    for (Triangle& triangle : triangles) {
        for (Vertex& vertex : triangle.vertices) {
            vertex.normal = sums.normal(entryOfCorner[corner++]);
        }
    }
}

int Mesh::draw() const {
    if (texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_LIGHTING);
    // clang-format off
    glBegin(GL_TRIANGLES);
        for (const Triangle& triangle : triangles) {
            for (const Vertex& vertex : triangle.vertices) {
                if (hasColours) {
                    glColor3fv(&vertex.colour.x);
                }
                if (texture != 0) {
                    glTexCoord2f(0.5f - vertex.position.x, vertex.position.y + 0.5f);
                }
                glNormal3fv(&vertex.normal.x);
                glVertex3fv(&vertex.position.x);
            }
        }
    glEnd();
    // clang-format on
    // Texturing ends with every mesh, textured or not, and so does texture-coordinate
    // generation: nothing in the game switches generation on, but what is drawn after a mesh
    // must not be textured by a mode that some other drawing left on. A list records these too.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    return triangleCount();
}

int Mesh::drawCached() {
    if (displayList == 0) {
        buildDisplayList();
    }
    glCallList(displayList);
    return triangleCount();
}

void Mesh::buildDisplayList() {
    if (displayList != 0) {
        glDeleteLists(displayList, 1);
    }
    displayList = glGenLists(1);
    // clang-format off
    glNewList(displayList, GL_COMPILE);
        draw();
    glEndList();
    // clang-format on
}

void Mesh::loadTexture(const char* path) {
    // The mesh owns one texture; a second load replaces the first rather than leaking it.
    if (texture != 0) {
        glDeleteTextures(1, &texture);
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    if (!loadPngIntoBoundTexture(path)) {
        endWithLine(missingTextureStatus, "Can't load file\n");
    }
}
