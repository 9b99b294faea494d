// Feeds arbitrary bytes to the model reader as a RAW and as a RAWC file, then shapes whatever
// was read the way the game shapes a rock. A bad model file must never crash or misbehave: it
// only stops the reading early.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/ScratchFiles.h"
#include "geometry/Fractal.h"
#include "geometry/Mesh.h"
#include "geometry/ModelReader.h"

namespace {

// Small enough meshes also go through two fractal passes.
constexpr int largestMeshToSubdivide = 64;
constexpr float roughness = 0.75f;
// The shortest a RAW triangle can be written: nine numbers of two characters ("0 " or "-0").
constexpr std::size_t shortestTriangleBytes = 18;

std::string rawPath;
std::string rawcPath;

void loadAndShape(const std::string& path, const bool coloured) {
    Mesh mesh;
    mesh.load(path.c_str());
    if (mesh.hasColours != coloured) {
        std::abort();
    }
    const int loaded = mesh.triangleCount();
    mesh.normalise();
    if (loaded <= largestMeshToSubdivide) {
        subdivide(mesh, 1, roughness);
        subdivide(mesh, 2, roughness);
        if (mesh.triangleCount() != 16 * loaded) {
            std::abort();
        }
    }
    mesh.computeSmoothNormals();
    mesh.reverseWinding();
}

// Whether the C library here reads numbers by the model reader's rule (glibc 2.36's %f, which
// 2.41 keeps): a dangling exponent is used up, "0x" needs a digit, "nan" is three letters.
bool libraryFollowsTheRule() {
    float value = 0.0f;
    int taken = 0;
    const bool danglingExponent = std::sscanf("9e", "%f%n", &value, &taken) == 1 && taken == 2;
    const bool bareHexPrefix = std::sscanf("0xp1", "%f", &value) == 0;
    const bool nanAlone = std::sscanf("nan(1)", "%f%n", &value, &taken) == 1 && taken == 3;
    return danglingExponent && bareHexPrefix && nanAlone;
}

// Where the C library follows the same rule, the reader must agree with its fscanf's %f, read
// for read, on whatever the file holds.
void compareWithFscanf(const std::string& path) {
    std::FILE* viaFscanf = std::fopen(path.c_str(), "r");
    std::FILE* viaReader = std::fopen(path.c_str(), "r");
    if (viaFscanf == nullptr || viaReader == nullptr) {
        std::abort();
    }
    ModelReader reader(viaReader);
    for (;;) {
        Vec3 expected;
        Vec3 actual;
        const int expectedResult =
            std::fscanf(viaFscanf, "%f %f %f", &expected.x, &expected.y, &expected.z);
        const int actualResult = reader.readVec3(actual);
        const float expectedValues[] = {expected.x, expected.y, expected.z};
        const float actualValues[] = {actual.x, actual.y, actual.z};
        if (expectedResult != actualResult) {
            std::abort();
        }
        for (int i = 0; i < expectedResult; ++i) {
            if (std::memcmp(&expectedValues[i], &actualValues[i], sizeof(float)) != 0) {
                std::abort();
            }
        }
        if (expectedResult < 3) {
            break;
        }
    }
    std::fclose(viaReader);
    std::fclose(viaFscanf);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // "Read %i triangles" for every input would bury the fuzzer's own report.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    const std::string folder = makeScratchFolder();
    rawPath = folder + "/model.raw";
    rawcPath = folder + "/model.rawc";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size) {
    // A file that could hold more triangles than a model may have ends the process, as the game
    // does on it; the fuzzer cannot go on past that.
    if (size >= shortestTriangleBytes * modelTriangleLimit) {
        return 0;
    }
    writeScratchFile(rawPath, data, size);
    writeScratchFile(rawcPath, data, size);
    static const bool comparable = libraryFollowsTheRule();
    if (comparable) {
        compareWithFscanf(rawPath);
    }
    loadAndShape(rawPath, false);
    loadAndShape(rawcPath, true);
    return 0;
}
