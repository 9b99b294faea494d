#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB image, rows stored in the order they are written to the file.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3 bytes

    RgbImage() = default;
    RgbImage(int width, int height);
    std::uint8_t* at(int column, int row);
    const std::uint8_t* at(int column, int row) const;
};

// Writes a plain 8-bit RGB PNG with nothing but the image in it, so that the same image always
// gives the same bytes. False when the file cannot be written.
bool writePng(const std::string& path, const RgbImage& image);

// The same for 8-bit RGBA, rows from the top down, alpha not premultiplied. False also when
// rgba does not hold width * height * 4 bytes.
bool writeRgbaPng(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba);
