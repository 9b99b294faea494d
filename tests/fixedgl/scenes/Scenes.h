#pragma once

// The pictures the layer's tests compare: each drawn with GL 1.1 calls, most of them the
// game's own code, into the 512 by 512 window. The same sources are built twice, once on
// Mesa's GL 1.1 and once on the layer, so each scene is drawn both ways by the same calls.

#include <string>
#include <vector>

namespace scenes {

constexpr int side = 512;  // the window's width and height, pixels

// A fault that the ES 2 program can draw into a scene, as a broken layer would draw it, to show
// that the comparison's tolerance catches it.
enum class Fault { none, attenuation, normal };

struct Scene {
    std::string name;
    void (*draw)(Fault fault);
};

// Every scene, each drawn into a cleared frame; the frame is read at its swap.
const std::vector<Scene>& all();

// The game's frames as the benchmark plays them: what (title or wave) for seconds at most,
// returning the frames drawn per second.
double playFrames(const std::string& what, double seconds);

}  // namespace scenes
