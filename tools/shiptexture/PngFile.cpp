/*
 * Stores an RGB image as packed bytes and saves it as a PNG through libpng, one row at a time from
 * row 0 down.
 */
#include "tools/shiptexture/PngFile.h"

#include <png.h>

#include <cstddef>
#include <cstdio>
#include <memory>

RgbImage::RgbImage(const int width_, const int height_)
    : width(width_), height(height_), pixels(static_cast<std::size_t>(width_) * height_ * 3, 0) {}

// Since rows follow each other without padding, the pointer for column 0 also serves as the start
// of a whole row, which is how writePng uses it.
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

}  // namespace

bool writePng(const std::string& path, const RgbImage& image) {
    // Opening empties an existing file, so a later failure leaves it incomplete. The pointer
    // closes it on each return path; libpng does not.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a libpng call below lands here a second time, with a nonzero result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < image.height; ++row) {
        png_write_row(png, image.at(0, row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may still fail to reach the disk, and only this flush reports that.
    return std::fflush(file.get()) == 0;
}
