/*
 * Draws at several samples per pixel and averages them down to RGBA bytes. Painting and triangles
 * write to one colour buffer in call order, and rgba() reads it without changing it. Colours are
 * held multiplied by their alpha, which lets layers blend and samples add up; rgba() divides the
 * alpha out again. Coordinates run from -1 to 1 with y upwards, while rows count from the top, so
 * y changes sign on the way in.
 */
#include "tools/icon/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

Canvas::Canvas(const int pixels_, const int samplesPerPixel)
    : size(pixels_),
      samples(samplesPerPixel),
      side(pixels_ * samplesPerPixel),
      colour(static_cast<std::size_t>(side) * side),
      depth(static_cast<std::size_t>(side) * side, -std::numeric_limits<double>::infinity()) {}

// The position of a sample's centre: with side 4, samples 0 to 3 lie at -0.75, -0.25, 0.25 and
// 0.75.
double Canvas::toCanvas(const int sample) const {
    return (sample + 0.5) / side * 2.0 - 1.0;
}

// The inverse of toCanvas, left unrounded: with side 4, -0.75 gives 0 and the edge -1 gives -0.5.
double Canvas::toSample(const double coordinate) const {
    return (coordinate + 1.0) * 0.5 * side - 0.5;
}

// Lays a layer over what is there, whatever its depth, and leaves the depth buffer alone, so
// triangles drawn later are not hidden by it.
void Canvas::paint(const std::function<Colour(double, double)>& colourAt) {
    for (int row = 0; row < side; ++row) {
        const double y = -toCanvas(row);
        for (int column = 0; column < side; ++column) {
            const Colour c = colourAt(toCanvas(column), y);
            if (c.a <= 0.0) {
                continue;
            }
            Colour& under = colour[static_cast<std::size_t>(row) * side + column];
            const double keep = 1.0 - c.a;
            // Only the new colour is multiplied by its alpha, as the one beneath already is.
            // Half-opaque white over opaque black gives 0.5 with alpha 1.
            under.r = c.r * c.a + under.r * keep;
            under.g = c.g * c.a + under.g * keep;
            under.b = c.b * c.a + under.b * keep;
            under.a = c.a + under.a * keep;
        }
    }
}

void Canvas::fillTriangle(const std::array<ScreenPoint, 3>& corners,
                          const std::function<Colour(double, double, double)>& shade) {
    // Sample positions: column and row, rows from the top down.
    std::array<double, 3> sx{};
    std::array<double, 3> sy{};
    for (int i = 0; i < 3; ++i) {
        sx[i] = toSample(corners[i].x);
        sy[i] = toSample(-corners[i].y);
    }
    // Twice the signed area. Its sign depends on the corners' order, and dividing by it below
    // makes the weights positive inside for either order, so both faces are drawn. Zero means the
    // corners lie on a line, and the division would fail.
    const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (area == 0.0) {
        return;
    }
    // The box is cut to the canvas, so corners may lie outside it; a triangle wholly outside
    // leaves a loop with nothing to do.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({sx[0], sx[1], sx[2]}))));
    const int x1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({sy[0], sy[1], sy[2]}))));
    const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
    for (int row = y0; row <= y1; ++row) {
        for (int column = x0; column <= x1; ++column) {
            const double px = column;
            const double py = row;
            // Each weight is 1 at its own corner and 0 on the opposite side, and the three add up
            // to 1. Samples exactly on an edge count as inside.
            const double w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
            const double w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
            const double w2 = 1.0 - w0 - w1;
            if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0) {
                continue;
            }
            const double z = w0 * corners[0].depth + w1 * corners[1].depth + w2 * corners[2].depth;
            const std::size_t index = static_cast<std::size_t>(row) * side + column;
            // Greater depth is nearer. At equal depth the triangle drawn first stays, so drawing
            // order matters for faces that coincide.
            if (z <= depth[index]) {
                continue;
            }
            depth[index] = z;
            const Colour c = shade(w0, w1, w2);
            // Triangles replace what is beneath and are opaque: the alpha that shade returns is
            // not used.
            colour[index] = {c.r, c.g, c.b, 1.0};
        }
    }
}

// Keeps the colours, so triangles drawn after this cover earlier ones whatever their depth.
void Canvas::clearDepth() {
    std::fill(depth.begin(), depth.end(), -std::numeric_limits<double>::infinity());
}

std::vector<std::uint8_t> Canvas::rgba() const {
    const auto toByte = [](const double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    const double perPixel = static_cast<double>(samples) * samples;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            Colour sum;
            for (int j = 0; j < samples; ++j) {
                for (int i = 0; i < samples; ++i) {
                    const Colour& c = colour[static_cast<std::size_t>(row * samples + j) * side +
                                             column * samples + i];
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    sum.a += c.a;
                }
            }
            std::uint8_t* pixel = &out[(static_cast<std::size_t>(row) * size + column) * 4];
            const double alpha = sum.a / perPixel;
            // Dividing by the summed alpha, not the sample count, keeps edges from darkening: one
            // opaque red sample of four gives red 255 with alpha 64. A pixel with no alpha becomes
            // all zeros instead of dividing by zero.
            const double unmultiply = sum.a > 0.0 ? 1.0 / sum.a : 0.0;
            pixel[0] = toByte(sum.r * unmultiply);
            pixel[1] = toByte(sum.g * unmultiply);
            pixel[2] = toByte(sum.b * unmultiply);
            pixel[3] = toByte(alpha);
        }
    }
    return out;
}
