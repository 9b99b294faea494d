#pragma once

// The scene programs' frames (tests/fixedgl/scenes), read back, and how far two of them differ.

#include <string>
#include <vector>

namespace fixedgltest {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top row first
    bool empty() const { return rgb.empty(); }
};

// Runs a scene program (SCENES_GL or SCENES_ES) on one scene into folder and reads the frame
// back; empty, with the reason added as a test failure, if the program fails.
Frame drawScene(const char* program, const std::string& scene, const std::string& folder);

// How a picture may differ from Mesa's. A pixel differs when each of its colour channels is
// within `levels` of the other picture's at some pixel within `reach` pixels of it (0: the
// same pixel) for none of them; at most `pixels` may differ, counted both ways.
struct Tolerance {
    int levels = 0;
    int reach = 0;
    int pixels = 0;
};

// Pixels of a that differ from b, plus pixels of b that differ from a, by the tolerance's
// levels and reach.
int differingPixels(const Frame& a, const Frame& b, const Tolerance& tolerance);

}  // namespace fixedgltest
