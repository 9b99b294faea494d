#include "geometry/PngTexture.h"

#include "files/DataFile.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Files without a gAMA chunk are taken to be encoded for the usual display.
constexpr double defaultFileGamma = 1.0 / 2.2;

constexpr const char* gammaVariable = "VIEWING_GAMMA";

// libpng reports errors by calling this, which must not return: it jumps back to the setjmp of
// the stage that is running.
[[noreturn]] void onPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, const png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) {
        png_error(png, "unexpected end of data");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// The two stages that libpng may leave by longjmp. Neither holds an object with a destructor,
// so jumping out of libpng back into them skips nothing.
bool readHeader(png_structp png, png_infop info, const double displayGamma) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_user_limits(png, largestPngSide, largestPngSide);
    png_read_info(png, info);

    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (displayGamma > 0.0) {
        double fileGamma = defaultFileGamma;
        png_get_gAMA(png, info, &fileGamma);
        png_set_gamma(png, displayGamma, fileGamma);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// Owns libpng's read and info structures.
class PngReader {
public:
    PngReader()
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning)) {
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
    }
    ~PngReader() {
        if (png != nullptr) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ready() const { return png != nullptr && info != nullptr; }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

std::optional<PngImage> decodeFrom(PngReader& reader, const double displayGamma) {
    if (!readHeader(reader.png, reader.info, displayGamma)) {
        return std::nullopt;
    }
    const png_uint_32 width = png_get_image_width(reader.png, reader.info);
    const png_uint_32 height = png_get_image_height(reader.png, reader.info);
    const int channels = png_get_channels(reader.png, reader.info);
    const bool sane = width >= 1 && height >= 1 && width <= largestPngSide &&
                      height <= largestPngSide && (channels == 3 || channels == 4) &&
                      png_get_bit_depth(reader.png, reader.info) == 8 &&
                      png_get_rowbytes(reader.png, reader.info) == width * channels;
    if (!sane) {
        return std::nullopt;
    }

    PngImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = channels;
    const std::size_t rowBytes = std::size_t{width} * static_cast<std::size_t>(channels);
    image.pixels.resize(rowBytes * height);
    // The file stores the top row first; OpenGL wants the bottom row first.
    std::vector<png_bytep> rows(height);
    for (png_uint_32 i = 0; i < height; ++i) {
        rows[i] = image.pixels.data() + rowBytes * (height - 1 - i);
    }
    if (!readRows(reader.png, reader.info, rows.data())) {
        return std::nullopt;
    }
    return image;
}

// The file decoded last, byte for byte, and its image: the ship loads the same texture at every
// wave, and decoding it was most of the cost of a wave's start. Reading the small file again and
// comparing it costs little; a file that has changed or gone is decoded afresh or refused as
// before, and the upload is made at every load all the same.
struct DecodedFile {
    std::vector<std::uint8_t> bytes;
    double displayGamma = 0.0;
    PngImage image;
};

std::optional<DecodedFile> lastDecoded;

std::optional<std::vector<std::uint8_t>> readWholeFile(const char* path);

const PngImage* decodeOnce(const char* path, const double displayGamma) {
    std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
    if (!bytes) {
        return nullptr;
    }
    if (lastDecoded && lastDecoded->displayGamma == displayGamma && lastDecoded->bytes == *bytes) {
        return &lastDecoded->image;
    }
    lastDecoded.reset();
    std::optional<PngImage> image = decodePng(bytes->data(), bytes->size(), displayGamma);
    if (!image) {
        return nullptr;
    }
    lastDecoded = DecodedFile{std::move(*bytes), displayGamma, std::move(*image)};
    return &lastDecoded->image;
}

// The image of the largest sides, four bytes a pixel, with room for the filter byte of every
// row, the deflate blocks' headers and the chunks around them even when it is stored without
// compression: no file longer than this is a texture the loader could take.
constexpr std::size_t largestPngFile =
    std::size_t{largestPngSide} * largestPngSide * 4 + (std::size_t{1} << 20);

// The file's bytes; nothing for a file that cannot be read, one that is not a regular file (a
// FIFO or a device, which could block or never end), or one longer than any PNG the loader takes.
// A file that says it is that long is not read at all, and one that grows while it is read is
// read no further than that.
std::optional<std::vector<std::uint8_t>> readWholeFile(const char* path) {
    const OpenedDataFile opened = openDataFile(path);
    if (!opened || opened.size > largestPngFile) {
        return std::nullopt;
    }
    std::FILE* const file = opened.file.get();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(opened.size));
    std::uint8_t block[16384];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        if (got > largestPngFile - bytes.size()) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    if (std::ferror(file) != 0) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<PngImage> decodePng(const char* path, const double displayGamma) {
    const DataFileHandle file = openDataFile(path).file;
    if (file == nullptr) {
        return std::nullopt;
    }
    PngReader reader;
    if (!reader.ready()) {
        return std::nullopt;
    }
    png_init_io(reader.png, file.get());
    return decodeFrom(reader, displayGamma);
}

std::optional<PngImage> decodePng(const std::uint8_t* data, const std::size_t size,
                                  const double displayGamma) {
    PngReader reader;
    if (!reader.ready()) {
        return std::nullopt;
    }
    MemorySource source{data, size, 0};
    png_set_read_fn(reader.png, &source, readFromMemory);
    return decodeFrom(reader, displayGamma);
}

std::optional<double> parseViewingGamma(const char* value) {
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    const double gamma = std::strtod(value, &end);
    if (end == value || *end != '\0' || !std::isfinite(gamma) || !(gamma > 0.0)) {
        return std::nullopt;
    }
    return gamma;
}

int nextPowerOfTwo(const int side) {
    int power = 1;
    while (power < side) {
        power *= 2;
    }
    return power;
}

bool loadPngIntoBoundTexture(const char* path) {
    const double displayGamma = parseViewingGamma(std::getenv(gammaVariable)).value_or(0.0);
    const PngImage* image = decodeOnce(path, displayGamma);
    if (image == nullptr) {
        return false;
    }
    const int width = nextPowerOfTwo(image->width);
    const int height = nextPowerOfTwo(image->height);
    GLint largestTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
    if (width > largestTexture || height > largestTexture) {
        return false;
    }
    const GLenum format = image->channels == 4 ? GL_RGBA : GL_RGB;

    // Tightly packed rows in and out, whatever the caller left in the pixel store.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (const GLenum name : {GL_UNPACK_ALIGNMENT, GL_PACK_ALIGNMENT}) {
        glPixelStorei(name, 1);
    }
    for (const GLenum name : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
                              GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS}) {
        glPixelStorei(name, 0);
    }
    for (const GLenum name :
         {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST}) {
        glPixelStorei(name, GL_FALSE);
    }

    const std::uint8_t* pixels = image->pixels.data();
    std::vector<std::uint8_t> scaled;
    bool loaded = true;
    if (width != image->width || height != image->height) {
        // OpenGL 1.1 textures need sides that are powers of two.
        scaled.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                      static_cast<std::size_t>(image->channels));
        loaded = gluScaleImage(format, image->width, image->height, GL_UNSIGNED_BYTE, pixels, width,
                               height, GL_UNSIGNED_BYTE, scaled.data()) == 0;
        pixels = scaled.data();
    }
    if (loaded) {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                     GL_UNSIGNED_BYTE, pixels);
    }
    glPopClientAttrib();
    return loaded;
}
