#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// A square software canvas of colour samples with a depth buffer, drawn at several samples a
// pixel and averaged down to an RGBA image. Coordinates run from -1 to 1 across the canvas,
// y upwards; depth grows towards the viewer. Everything is plain double arithmetic in a fixed
// order, so the same scene always gives the same bytes.
struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;  // coverage, 0 to 1
};

struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
};

class Canvas {
public:
    Canvas(int pixels, int samplesPerPixel);

    // Fills every sample for which colourAt gives a colour with alpha above 0, blended over
    // what is there.
    void paint(const std::function<Colour(double x, double y)>& colourAt);

    // One triangle, depth-tested and depth-written; shade gets the barycentric weights of the
    // sample (of corners 0, 1 and 2) and gives its colour, drawn opaque.
    void fillTriangle(const std::array<ScreenPoint, 3>& corners,
                      const std::function<Colour(double w0, double w1, double w2)>& shade);

    void clearDepth();

    // Averages the samples of each pixel into 8-bit RGBA, rows from the top down, alpha not
    // premultiplied.
    std::vector<std::uint8_t> rgba() const;
    int pixels() const { return size; }

private:
    int size;
    int samples;
    int side;                    // samples along each edge
    std::vector<Colour> colour;  // premultiplied by alpha
    std::vector<double> depth;

    double toCanvas(int sample) const;
    double toSample(double coordinate) const;
};
