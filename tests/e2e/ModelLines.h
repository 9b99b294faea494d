#pragma once

// The lines the game writes as it reads its models, "Read %i triangles", counted from the model
// files in data/ themselves.

#include <string>

#include "tests/support/EndToEnd.h"
#include "tests/support/screens/GameScreenSupport.h"

namespace modellines {

// Triangles in each model the game reads.
struct ModelSizes {
    int title = 0;
    int rock = 0;
    int ship = 0;
};

inline ModelSizes modelSizes() {
    const auto data = endtoend::sourceFolder() / "data";
    return {screens::rawTriangleCount(data / "title.raw"),
            screens::rawTriangleCount(data / "tetra.raw"),
            screens::rawTriangleCount(data / "newship.raw")};
}

inline std::string readLine(const int triangles) {
    return "Read " + std::to_string(triangles) + " triangles\n";
}

// What the title screen writes while it is built: its model, then its sixteen rocks.
inline std::string titleLines(const ModelSizes& sizes) {
    std::string text = readLine(sizes.title);
    for (int i = 0; i < 16; ++i) {
        text += readLine(sizes.rock);
    }
    return text;
}

}  // namespace modellines
