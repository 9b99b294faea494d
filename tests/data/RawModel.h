#pragma once

// A RAW model read the way the game reads it, for checking the shape of the committed models.
#include <array>
#include <string>
#include <vector>

struct RawPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    auto operator<=>(const RawPoint&) const = default;
};

using RawTriangle = std::array<RawPoint, 3>;

struct RawModel {
    std::vector<RawTriangle> triangles;
    std::size_t numbers = 0;  // how many numbers the file holds
};

RawModel readRawModel(const std::string& path);

struct Bounds {
    RawPoint low;
    RawPoint high;
};

Bounds boundsOf(const std::vector<RawTriangle>& triangles);

// Six times the signed volume enclosed by the triangles: positive when they run
// counter-clockwise seen from outside.
double signedVolume(const std::vector<RawTriangle>& triangles);

// Pieces of the model: triangles joined through shared corner positions.
std::vector<std::vector<RawTriangle>> connectedPieces(const std::vector<RawTriangle>& triangles);
