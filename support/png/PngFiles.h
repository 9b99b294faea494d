#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Small PNG files made by the tests and the fuzzers' seeds themselves with libpng's writer.
struct PngRecipe {
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::vector<std::uint8_t>> rows;  // top row first, in the file's own packing
    std::vector<png_color> palette;
    std::vector<std::uint8_t> transparency;  // tRNS alphas of the palette entries
    std::optional<double> fileGamma;         // written as a gAMA chunk
};

inline void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

inline std::string encodePng(const PngRecipe& recipe) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    for (const auto& row : recipe.rows) {
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, appendToString, nullptr);
        png_set_IHDR(png, info, static_cast<png_uint_32>(recipe.width),
                     static_cast<png_uint_32>(recipe.height), recipe.bitDepth, recipe.colourType,
                     recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!recipe.palette.empty()) {
            png_set_PLTE(png, info, recipe.palette.data(), static_cast<int>(recipe.palette.size()));
        }
        if (!recipe.transparency.empty()) {
            png_set_tRNS(png, info, recipe.transparency.data(),
                         static_cast<int>(recipe.transparency.size()), nullptr);
        }
        if (recipe.fileGamma) {
            png_set_gAMA(png, info, *recipe.fileGamma);
        }
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    } else {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::uint32_t readBigEndian(const std::string& bytes, const std::size_t at) {
    return (std::uint32_t{static_cast<std::uint8_t>(bytes[at])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(bytes[at + 2])} << 8) |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 3])};
}

inline void writeBigEndian(std::string& bytes, const std::size_t at, const std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// The offset of the first chunk of the given type, or npos.
inline std::size_t findChunk(const std::string& png, const char* type) {
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + readBigEndian(png, at)) {
        if (png.compare(at + 4, 4, type) == 0) {
            return at;
        }
    }
    return std::string::npos;
}

// Rewrites the CRC of the chunk at `at` after its data was changed, so that only the change
// itself is wrong with the file.
inline void fixChunkCrc(std::string& png, const std::size_t at) {
    const std::uint32_t length = readBigEndian(png, at);
    const auto* start = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    const auto crc = static_cast<std::uint32_t>(crc32(0, start, length + 4));
    writeBigEndian(png, at + 8 + length, crc);
}

inline std::string withSize(std::string png, const std::uint32_t width,
                            const std::uint32_t height) {
    const std::size_t ihdr = findChunk(png, "IHDR");
    writeBigEndian(png, ihdr + 8, width);
    writeBigEndian(png, ihdr + 12, height);
    fixChunkCrc(png, ihdr);
    return png;
}

// An RGB image of the given size whose every pixel is `rgb`.
inline PngRecipe uniformRgb(const int width, const int height, const std::uint8_t r,
                            const std::uint8_t g, const std::uint8_t b) {
    PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < width; ++x) {
            row.insert(row.end(), {r, g, b});
        }
        recipe.rows.push_back(row);
    }
    return recipe;
}

// A PNG of the given size and colour type (8 bits a sample) whose every pixel is `pixel`, one
// sample a channel; written a row at a time, so that an image of hundreds of megabytes costs
// one row. Only the first `rowsWritten` rows go into the file (all when negative) when the
// header is to claim more than the data holds; such a file is cut short after its last row.
// A stored file holds its image without compression, as long as a PNG of that image can be.
struct UniformRows {
    int width;
    int rows;
    int colourType;
    std::vector<std::uint8_t> row;
    bool stored;
};

inline std::string encodeUniformRows(const UniformRows& image) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, appendToString, nullptr);
        if (image.stored) {
            png_set_compression_level(png, Z_NO_COMPRESSION);
        }
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.rows), 8, image.colourType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.rows; ++y) {
            png_write_row(png, image.row.data());
        }
        png_write_end(png, nullptr);
    } else {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::string encodeUniformPng(const int width, const int height, const int colourType,
                                    const std::vector<std::uint8_t>& pixel,
                                    const int rowsWritten = -1, const bool stored = false) {
    UniformRows image{width, rowsWritten < 0 ? height : rowsWritten, colourType, {}, stored};
    for (int x = 0; x < width; ++x) {
        image.row.insert(image.row.end(), pixel.begin(), pixel.end());
    }
    std::string out = encodeUniformRows(image);
    if (image.rows == height || out.empty()) {
        return out;
    }
    return withSize(std::move(out), static_cast<png_uint_32>(width),
                    static_cast<png_uint_32>(height));
}
