/*
 * Runs a scene program as a child process, reads back the picture it wrote and counts how far two
 * pictures disagree. A failure to run or read becomes a test failure plus an empty frame, which
 * callers check for before comparing. The comparison looks both ways, so a mark present in only
 * one picture counts whichever side it is on.
 */
#include "tests/fixedgl/Frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fixedgltest {
namespace {

Frame readPpm(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    Frame frame;
    int most = 0;
    file >> magic >> frame.width >> frame.height >> most;
    // Exactly one whitespace byte separates the 255 from the pixels; skipping more could eat pixel
    // bytes that look like spaces.
    file.get();
    if (!file || magic != "P6" || most != 255 || frame.width <= 0 || frame.height <= 0) {
        return {};
    }
    frame.rgb.resize(static_cast<std::size_t>(frame.width * frame.height * 3));
    file.read(reinterpret_cast<char*>(frame.rgb.data()),
              static_cast<std::streamsize>(frame.rgb.size()));
    // A file cut short puts the stream in a failed state, and no half-filled frame gets out.
    return file ? frame : Frame{};
}

bool close(const unsigned char* a, const unsigned char* b, const int levels) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int{a[c]} - int{b[c]}) > levels) {
            return false;
        }
    }
    return true;
}

// Pixels of a with no pixel of b near enough in place and colour.
int unmatched(const Frame& a, const Frame& b, const Tolerance& tolerance) {
    int count = 0;
    const auto at = [](const Frame& f, const int x, const int y) {
        return &f.rgb[static_cast<std::size_t>((y * f.width + x) * 3)];
    };
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            bool matched = false;
            // With reach 1 this tries up to nine pixels of b, stopping at the first match; with
            // reach 0, only the same pixel.
            for (int dy = -tolerance.reach; dy <= tolerance.reach && !matched; ++dy) {
                for (int dx = -tolerance.reach; dx <= tolerance.reach && !matched; ++dx) {
                    const int bx = x + dx, by = y + dy;
                    matched = bx >= 0 && by >= 0 && bx < b.width && by < b.height &&
                              close(at(a, x, y), at(b, bx, by), tolerance.levels);
                }
            }
            count += matched ? 0 : 1;
        }
    }
    return count;
}

}  // namespace

Frame drawScene(const char* program, const std::string& scene, const std::string& folder) {
    const std::string command = std::string("'") + program + "' '" + folder + "' '" + scene + "'";
    const int status = std::system(command.c_str());
    if (status != 0) {
        ADD_FAILURE() << command << " ended with status " << status;
        return {};
    }
    Frame frame = readPpm(folder + "/" + scene + ".ppm");
    if (frame.empty()) {
        ADD_FAILURE() << "no frame read from " << folder << "/" << scene << ".ppm";
    }
    return frame;
}

int differingPixels(const Frame& a, const Frame& b, const Tolerance& tolerance) {
    if (a.width != b.width || a.height != b.height) {
        // Pictures of different sizes count as different in every pixel of both.
        return a.width * a.height + b.width * b.height;
    }
    return unmatched(a, b, tolerance) + unmatched(b, a, tolerance);
}

}  // namespace fixedgltest
