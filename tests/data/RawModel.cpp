/*
 * Turns a text file of plain numbers into triangles, nine numbers to each, and measures them:
 * their bounds, their signed volume and the pieces they fall into. Pieces are found by merging
 * triangles that share a corner, with corners compared by value and no tolerance.
 */
#include "RawModel.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>

RawModel readRawModel(const std::string& path) {
    RawModel model;
    std::ifstream in(path);
    std::vector<float> values;
    float v = 0.0f;
    // Stops at the end or at the first text that is not a number; a file that cannot be opened
    // gives no values.
    while (in >> v) {
        values.push_back(v);
    }
    model.numbers = values.size();
    // Takes whole triangles only: 20 numbers give two triangles, while the count above stays 20.
    for (std::size_t i = 0; i + 9 <= values.size(); i += 9) {
        RawTriangle t;
        for (int k = 0; k < 3; ++k) {
            t[k] = {values[i + 3 * k], values[i + 3 * k + 1], values[i + 3 * k + 2]};
        }
        model.triangles.push_back(t);
    }
    return model;
}

Bounds boundsOf(const std::vector<RawTriangle>& triangles) {
    // Needs at least one triangle; at() throws std::out_of_range on an empty list.
    Bounds b{triangles.at(0)[0], triangles.at(0)[0]};
    for (const RawTriangle& t : triangles) {
        for (const RawPoint& p : t) {
            b.low = {std::min(b.low.x, p.x), std::min(b.low.y, p.y), std::min(b.low.z, p.z)};
            b.high = {std::max(b.high.x, p.x), std::max(b.high.y, p.y), std::max(b.high.z, p.z)};
        }
    }
    return b;
}

double signedVolume(const std::vector<RawTriangle>& triangles) {
    double sum = 0.0;
    for (const RawTriangle& t : triangles) {
        const double ax = t[0].x, ay = t[0].y, az = t[0].z;
        const double bx = t[1].x, by = t[1].y, bz = t[1].z;
        const double cx = t[2].x, cy = t[2].y, cz = t[2].z;
        // Adds a · (b × c), six times the signed volume of the tetrahedron from the origin to this
        // triangle. The sum is not divided by 6, so a unit cube wound counter-clockwise gives 6.
        sum += ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx);
    }
    return sum;
}

namespace {

std::size_t root(std::vector<std::size_t>& parent, std::size_t i) {
    while (parent[i] != i) {
        // Points each visited entry at its grandparent, which keeps later walks short without
        // changing the root.
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

}  // namespace

std::vector<std::vector<RawTriangle>> connectedPieces(const std::vector<RawTriangle>& triangles) {
    std::vector<std::size_t> parent(triangles.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::map<RawPoint, std::size_t> firstUser;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        for (const RawPoint& p : triangles[i]) {
            // Remembers the first triangle to use each corner; a later triangle with the same
            // corner is merged into that one's group.
            const auto [it, inserted] = firstUser.emplace(p, i);
            if (!inserted) {
                parent[root(parent, i)] = root(parent, it->second);
            }
        }
    }
    // Built after all merging, when the roots are final. Pieces come out in order of root index,
    // with their triangles in input order.
    std::map<std::size_t, std::vector<RawTriangle>> pieces;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        pieces[root(parent, i)].push_back(triangles[i]);
    }
    std::vector<std::vector<RawTriangle>> result;
    for (auto& [key, piece] : pieces) {
        result.push_back(std::move(piece));
    }
    return result;
}
