/*
 * Holds an RGB image in memory and writes RGB or RGBA pixels to a PNG file through libpng. Both
 * public writers pass their pixel layout to writeRows, which does the file and libpng work and
 * reports any failure as false.
 */
#include "tools/pngfile/PngFile.h"

#include <png.h>

#include <cstddef>
#include <cstdio>
#include <memory>

// The pixels start at zero, so a new image is black.
RgbImage::RgbImage(const int width_, const int height_)
    : width(width_), height(height_), pixels(static_cast<std::size_t>(width_) * height_ * 3, 0) {}

// Pixels are packed three bytes each with no gap between rows: in an image 4 wide, column 1 of row
// 2 starts at byte (2 * 4 + 1) * 3 = 27. The indices are not checked.
std::uint8_t* RgbImage::at(const int column, const int row) {
    return &pixels[(static_cast<std::size_t>(row) * width + column) * 3];
}

const std::uint8_t* RgbImage::at(const int column, const int row) const {
    return &pixels[(static_cast<std::size_t>(row) * width + column) * 3];
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Writes the rows of an 8-bit image of the given PNG colour type, channels bytes a pixel, rows
// from the top down.
bool writeRows(const std::string& path, const int width, const int height, const int colourType,
               const int channels, const std::uint8_t* pixels) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Reached when either allocation failed; the destroy call accepts a png that is itself null.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // With no error handlers given, libpng reports an error by jumping back here, so a failure in
    // any call below frees both structs and returns false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
    for (int row = 0; row < height; ++row) {
        png_write_row(png, pixels + static_cast<std::size_t>(row) * rowBytes);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The closer drops the result of fclose, so flushing here is what brings a late write error,
    // such as a full disk, to the caller.
    return std::fflush(file.get()) == 0;
}

}  // namespace

bool writePng(const std::string& path, const RgbImage& image) {
    return writeRows(path, image.width, image.height, PNG_COLOR_TYPE_RGB, 3, image.pixels.data());
}

bool writeRgbaPng(const std::string& path, const int width, const int height,
                  const std::vector<std::uint8_t>& rgba) {
    // writeRows trusts its pointer, so a buffer of the wrong size must stop here: a 2 by 2 image
    // needs exactly 16 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return false;
    }
    return writeRows(path, width, height, PNG_COLOR_TYPE_RGB_ALPHA, 4, rgba.data());
}
