#include "tools/models/TitleDesign.h"

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view titleWord = "RUBBLERUN";
constexpr int glyphRows = 7;
constexpr int letterGap = 1;  // columns of space between letters
constexpr double cellWidth = 0.118;
constexpr double cellHeight = 1.0 / glyphRows;
constexpr double baseline = 0.12;
constexpr double depth = 0.4;

// Letters are drawn on a grid, top row first. '#' fills a cell, '.' leaves it empty; the
// corner pieces F, 7, L and J fill half a cell and bevel the corner they look like (F the
// top left, 7 the top right, L the bottom left, J the bottom right); '<' is a full cell with
// a notch cut into its right side.
struct Glyph {
    char letter;
    std::array<std::string_view, glyphRows> rows;
};

constexpr Glyph glyphs[] = {
    {'R', {"####7", "#...#", "#...#", "####J", "#.#7.", "#.L#7", "#..L#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", "L###J"}},
    {'B', {"####7", "#...#", "#...#", "####<", "#...#", "#...#", "####J"}},
    {'L', {"#...", "#...", "#...", "#...", "#...", "#...", "####"}},
    {'E', {"####", "#...", "#...", "###.", "#...", "#...", "####"}},
    {'N', {"#7..#", "##7.#", "#L#7#", "#.L##", "#..L#", "#...#", "#...#"}},
};

const Glyph& glyphFor(const char letter) {
    for (const Glyph& g : glyphs) {
        if (g.letter == letter) {
            return g;
        }
    }
    throw std::invalid_argument("no glyph for this letter");
}

int glyphWidth(const Glyph& g) {
    return static_cast<int>(g.rows[0].size());
}

// Grid points in half cells, so that a cell's centre has whole coordinates too; x runs right
// and y runs up from the bottom of the letter row.
using GridPoint = std::pair<int, int>;
using GridTriangle = std::array<GridPoint, 3>;

// The triangles that fill one cell, counter-clockwise with y up.
std::vector<GridTriangle> cellTriangles(const char kind, const int column, const int row) {
    const int left = 2 * column;
    const int right = left + 2;
    const int top = 2 * (glyphRows - row);
    const int bottom = top - 2;
    const GridPoint tl{left, top};
    const GridPoint tr{right, top};
    const GridPoint bl{left, bottom};
    const GridPoint br{right, bottom};
    const GridPoint centre{left + 1, bottom + 1};
    switch (kind) {
        case '.':
            return {};
        case '#':
            return {{bl, br, tr}, {bl, tr, tl}};
        case 'F':
            return {{bl, br, tr}};
        case '7':
            return {{bl, br, tl}};
        case 'L':
            return {{tl, br, tr}};
        case 'J':
            return {{bl, tr, tl}};
        case '<':
            return {{bl, br, centre}, {bl, centre, tl}, {tl, centre, tr}};
        default:
            throw std::invalid_argument("unknown glyph cell");
    }
}

struct Placement {
    double left;  // x of the letter's first column
};

Point frontPoint(const GridPoint& g, const Placement& at, const double z) {
    return {at.left + g.first * (0.5 * cellWidth), baseline + g.second * (0.5 * cellHeight), z};
}

// One letter as a closed solid: the grid's cells for the front and back faces, and a wall
// along every edge of the front that no neighbouring cell shares.
std::vector<Face> extrudedLetter(const Glyph& glyph, const Placement& at) {
    std::vector<GridTriangle> front;
    for (int row = 0; row < glyphRows; ++row) {
        for (int column = 0; column < glyphWidth(glyph); ++column) {
            for (const GridTriangle& t :
                 cellTriangles(glyph.rows[row][static_cast<std::size_t>(column)], column, row)) {
                front.push_back(t);
            }
        }
    }

    std::set<std::pair<GridPoint, GridPoint>> edges;
    for (const GridTriangle& t : front) {
        for (int i = 0; i < 3; ++i) {
            edges.insert({t[i], t[(i + 1) % 3]});
        }
    }

    constexpr double near = 0.5 * depth;
    constexpr double far = -0.5 * depth;
    std::vector<Face> faces;
    for (const GridTriangle& t : front) {
        faces.push_back({frontPoint(t[0], at, near), frontPoint(t[1], at, near),
                         frontPoint(t[2], at, near), 0});
        faces.push_back(
            {frontPoint(t[0], at, far), frontPoint(t[2], at, far), frontPoint(t[1], at, far), 0});
    }
    for (const auto& [p, q] : edges) {
        if (edges.contains({q, p})) {
            continue;
        }
        // The outline runs counter-clockwise, so the outside of a wall is to its right.
        const Point pf = frontPoint(p, at, near);
        const Point qf = frontPoint(q, at, near);
        const Point pb = frontPoint(p, at, far);
        const Point qb = frontPoint(q, at, far);
        faces.push_back({pf, pb, qb, 0});
        faces.push_back({pf, qb, qf, 0});
    }
    return faces;
}

}  // namespace

std::vector<Face> titleModel() {
    int columns = 0;
    for (const char letter : titleWord) {
        columns += glyphWidth(glyphFor(letter));
    }
    columns += letterGap * (static_cast<int>(titleWord.size()) - 1);

    std::vector<Face> faces;
    int column = 0;
    for (const char letter : titleWord) {
        const Glyph& glyph = glyphFor(letter);
        const Placement at{(column - 0.5 * columns) * cellWidth};
        appendFaces(faces, extrudedLetter(glyph, at));
        column += glyphWidth(glyph) + letterGap;
    }
    // Wound outwards so far; the file keeps them the other way round.
    for (Face& f : faces) {
        std::swap(f.b, f.c);
    }
    return faces;
}
