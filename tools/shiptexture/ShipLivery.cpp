/*
 * Paints the ship's texture by looking along z at the normalised model, one ray per texel. The
 * nearest face gives the part, and the part with its x and y picks the colour from fixed bands,
 * stripes and circles. A grid of parts is kept beside the image, with 0 for empty texels, and the
 * later passes use it to find the canopy's rim and the unpainted surroundings. Rims come before
 * bleeding, which fills the empty parts that mark an edge, and mirroring comes last so that it
 * copies finished colours.
 */
#include "tools/shiptexture/ShipLivery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tools/models/ShipDesign.h"

namespace {

using Colour = std::array<std::uint8_t, 3>;

constexpr Colour hullWhite = {222, 226, 232};
constexpr Colour panelLine = {132, 138, 150};
constexpr Colour liveryRed = {196, 28, 34};
constexpr Colour wingGrey = {146, 156, 174};
constexpr Colour podGrey = {84, 88, 98};
constexpr Colour hazardYellow = {238, 190, 36};
constexpr Colour hazardBlack = {30, 30, 34};
constexpr Colour engineMetal = {116, 122, 132};
constexpr Colour exhaustMetal = {58, 58, 66};
constexpr Colour intakeBlack = {24, 24, 28};
constexpr Colour gunMetal = {54, 57, 64};
constexpr Colour glass = {26, 48, 104};
constexpr Colour glassHighlight = {150, 200, 255};
constexpr Colour canopyFrame = {66, 72, 84};
constexpr Colour roundelBlue = {30, 52, 150};
constexpr Colour roundelWhite = {240, 240, 244};
constexpr Colour roundelRed = liveryRed;

// Width of one texel in model units, about 0.0039, so a line this wide covers one texel.
constexpr double texel = 1.0 / liverySize;
constexpr double panelSpacing = 0.09;  // along x, on hull, wings and nacelles
constexpr double roundelX = -0.17;
constexpr double roundelY = 0.20;

struct Surface {
    int part = 0;  // 0 where no piece of the ship lies under the texel
};

// True in the first width units after each multiple of spacing. With spacing 0.09 and width
// 0.0039, 0.182 lies 0.002 past 0.18 and is on a line, while 0.185 is not. Using floor keeps the
// phase between 0 and 1 for negative v too.
bool nearLine(const double v, const double spacing, const double width) {
    const double phase = v / spacing - std::floor(v / spacing);
    return phase * spacing < width;
}

Colour hullColour(const double x, const double y) {
    const double side = std::fabs(y);
    if (x < -0.45) {
        return exhaustMetal;
    }
    if (x > 0.38 || side < 0.014) {
        return liveryRed;
    }
    // Adding 0.5 counts the panel lines from x = -0.5, the low end of the normalised box. The
    // second test allows half a texel either way, giving a lengthwise line one texel wide on each
    // side.
    if (nearLine(x + 0.5, panelSpacing, texel) || std::fabs(side - 0.046) < 0.5 * texel) {
        return panelLine;
    }
    return hullWhite;
}

Colour canopyColour(const double x, const double y) {
    if (std::fabs(y - 0.012) < 0.007 && x > 0.09 && x < 0.23) {
        return glassHighlight;
    }
    return glass;
}

Colour wingColour(const double x, const double y) {
    const double side = std::fabs(y);
    // Using the distance from the centreline puts a roundel on both wings. The circles are tested
    // from the smallest out, so the first match is the right ring: at x = -0.17, side 0.22, r is
    // 0.02, which is white. They come before the panel lines, which therefore never cross them.
    const double r = std::hypot(x - roundelX, side - roundelY);
    if (r < 0.011) {
        return roundelRed;
    }
    if (r < 0.023) {
        return roundelWhite;
    }
    if (r < 0.035) {
        return roundelBlue;
    }
    if (side > 0.335) {
        return liveryRed;
    }
    if (side > 0.322) {
        return roundelWhite;
    }
    if (nearLine(x + 0.5, panelSpacing, texel) || std::fabs(side - 0.29) < 0.5 * texel) {
        return panelLine;
    }
    return wingGrey;
}

Colour podColour(const double x, const double y) {
    if (x > -0.1) {
        // Adding |y| to x slants the stripes, in opposite directions on the two sides. Each 0.024
        // period is half yellow, half black: at |y| = 0.3, x = -0.005 gives 0.007 into a period,
        // yellow, and x = 0.01 gives 0.022, black.
        return nearLine(x + std::fabs(y), 0.024, 0.012) ? hazardYellow : hazardBlack;
    }
    return x < -0.33 ? exhaustMetal : podGrey;
}

Colour nacelleColour(const double x) {
    if (x > -0.03) {
        return intakeBlack;
    }
    if (x < -0.42) {
        return exhaustMetal;
    }
    return nearLine(x + 0.5, panelSpacing, texel) ? panelLine : engineMetal;
}

Colour colourOf(const int part, const double x, const double y) {
    switch (part) {
        case hull:
            return hullColour(x, y);
        case canopy:
            return canopyColour(x, y);
        case wing:
            return wingColour(x, y);
        case wingtipPod:
            return podColour(x, y);
        case nacelle:
            return nacelleColour(x);
        case cannon:
            return x > 0.15 ? intakeBlack : gunMetal;
        case tailFin:
            return liveryRed;
        default:
            return hullWhite;
    }
}

// The z of the triangle's plane under (x, y), or nothing when (x, y) lies outside its shadow.
bool heightUnder(const Face& f, const double x, const double y, double& z) {
    // Twice the signed area of the triangle seen along z. Near zero the face is edge-on, has no
    // single height under a point, and would make the divisions below blow up.
    const double d = (f.b.x - f.a.x) * (f.c.y - f.a.y) - (f.c.x - f.a.x) * (f.b.y - f.a.y);
    if (std::fabs(d) < 1e-15) {
        return false;
    }
    // u and v are the weights of b and c. For a = (0,0,0), b = (1,0,2), c = (0,1,4), the point
    // (0.25, 0.5) gives u = 0.25, v = 0.5 and z = 2.5. Dividing by the signed d makes the test
    // work for either winding.
    const double u = ((x - f.a.x) * (f.c.y - f.a.y) - (f.c.x - f.a.x) * (y - f.a.y)) / d;
    const double v = ((f.b.x - f.a.x) * (y - f.a.y) - (x - f.a.x) * (f.b.y - f.a.y)) / d;
    if (u < 0.0 || v < 0.0 || u + v > 1.0) {
        return false;
    }
    z = f.a.z + u * (f.b.z - f.a.z) + v * (f.c.z - f.a.z);
    return true;
}

// Which piece the player sees at (x, y): the surface nearest -z, the side that faces the
// viewer once the game has turned the model over.
Surface visibleSurface(const std::vector<Face>& faces, const double x, const double y) {
    Surface surface;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Face& f : faces) {
        double z = 0.0;
        // The strict comparison leaves a tie with the face that comes first in the list.
        if (heightUnder(f, x, y, z) && z < nearest) {
            nearest = z;
            surface.part = f.part;
        }
    }
    return surface;
}

// x falls as the column rises: column 0 is at about 0.498 and column 255 at about -0.498.
double texelX(const int column) {
    return 0.5 - (column + 0.5) * texel;
}
double texelY(const int row) {
    return (row + 0.5) * texel - 0.5;
}

// Rims of the canopy in its frame colour.
void frameCanopy(std::vector<Surface>& parts, RgbImage& image) {
    const auto partAt = [&](const int c, const int r) {
        return parts[static_cast<std::size_t>(r) * liverySize + c].part;
    };
    // The outermost texels are skipped so that all four neighbours exist. Only the image changes,
    // never the parts, so a painted rim does not make the texels inside it look like rims.
    for (int r = 1; r + 1 < liverySize; ++r) {
        for (int c = 1; c + 1 < liverySize; ++c) {
            if (partAt(c, r) == canopy &&
                (partAt(c - 1, r) != canopy || partAt(c + 1, r) != canopy ||
                 partAt(c, r - 1) != canopy || partAt(c, r + 1) != canopy)) {
                std::copy(canopyFrame.begin(), canopyFrame.end(), image.at(c, r));
            }
        }
    }
}

// Texels beyond the outline are still sampled by the ship's sides and at its edges, so they
// take the colour of the nearest painted texel, grown outwards one ring at a time.
void bleedBeyondOutline(std::vector<Surface>& parts, RgbImage& image) {
    bool grown = true;
    while (grown) {
        grown = false;
        // New parts go into a copy, so each pass grows by exactly one ring; writing into parts
        // directly would let a colour run along the scan direction. The loop ends after a pass
        // that fills nothing, which also covers a wholly empty grid.
        std::vector<Surface> next = parts;
        for (int r = 0; r < liverySize; ++r) {
            for (int c = 0; c < liverySize; ++c) {
                if (parts[static_cast<std::size_t>(r) * liverySize + c].part != 0) {
                    continue;
                }
                // The first painted neighbour in this order wins, so a tie between the rows above
                // and below goes to the one above.
                constexpr int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& step : steps) {
                    const int nc = c + step[0];
                    const int nr = r + step[1];
                    if (nc < 0 || nr < 0 || nc >= liverySize || nr >= liverySize) {
                        continue;
                    }
                    const Surface& from = parts[static_cast<std::size_t>(nr) * liverySize + nc];
                    if (from.part != 0) {
                        next[static_cast<std::size_t>(r) * liverySize + c] = from;
                        std::copy(image.at(nc, nr), image.at(nc, nr) + 3, image.at(c, r));
                        grown = true;
                        break;
                    }
                }
            }
        }
        parts = std::move(next);
    }
}

// The ship is symmetric, but ties in the ray casts and in the bleeding are not; copying the
// y < 0 half over the other keeps the two sides identical texel for texel.
void mirrorRows(RgbImage& image) {
    for (int r = 0; r < liverySize / 2; ++r) {
        // Rows r and 255 - r have opposite y: row 0 is at about -0.498 and row 255 at about 0.498.
        std::copy(image.at(0, r), image.at(0, r) + 3 * liverySize, image.at(0, liverySize - 1 - r));
    }
}

}  // namespace

std::vector<Face> normalisedShip() {
    std::vector<Face> faces = shipModel();
    // Starting from a real vertex needs a model with at least one face.
    Point low = faces.front().a;
    Point high = low;
    for (const Face& f : faces) {
        for (const Point& p : {f.a, f.b, f.c}) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
    }
    const Point extent = high - low;
    // One scale for all axes keeps the proportions: extents of 4, 3 and 1 become 1, 0.75 and 0.25.
    const double size = std::max({extent.x, extent.y, extent.z});
    const Point centre = (high + low) * 0.5;
    for (Face& f : faces) {
        for (Point* p : {&f.a, &f.b, &f.c}) {
            *p = (*p - centre) * (1.0 / size);
        }
    }
    return faces;
}

RgbImage shipLivery() {
    const std::vector<Face> faces = normalisedShip();
    RgbImage image(liverySize, liverySize);
    std::vector<Surface> parts(static_cast<std::size_t>(liverySize) * liverySize);
    for (int r = 0; r < liverySize; ++r) {
        for (int c = 0; c < liverySize; ++c) {
            const Surface s = visibleSurface(faces, texelX(c), texelY(r));
            parts[static_cast<std::size_t>(r) * liverySize + c] = s;
            if (s.part != 0) {
                const Colour colour = colourOf(s.part, texelX(c), texelY(r));
                std::copy(colour.begin(), colour.end(), image.at(c, r));
            }
        }
    }
    frameCanopy(parts, image);
    bleedBeyondOutline(parts, image);
    mirrorRows(image);
    return image;
}
