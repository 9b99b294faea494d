#include "geometry/PngTexture.h"

#include "files/DataFile.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <png.h>

#include <algorithm>
#include <cmath>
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

// Where libpng's reads come from: a data file being read, which never reads past the length it
// had when it was opened, or bytes in memory, read no further than `left`. The bytes read are
// kept in `record` when there is one.
struct Source {
    OpenedDataFile* file = nullptr;
    const std::uint8_t* data = nullptr;
    std::uintmax_t left = 0;
    std::vector<std::uint8_t>* record = nullptr;

    // How many bytes the source has not yet handed out.
    std::uintmax_t remaining() const { return file != nullptr ? file->size - file->taken : left; }
};

void readFromSource(png_structp png, png_bytep out, const png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->file != nullptr) {
        if (!source->file->read(out, length)) {
            png_error(png, "unexpected end of data");
        }
    } else {
        if (length > source->left) {
            png_error(png, "unexpected end of data");
        }
        std::memcpy(out, source->data, length);
        source->data += length;
        source->left -= length;
    }
    if (source->record != nullptr) {
        source->record->insert(source->record->end(), out, out + length);
    }
}

// No deflate stream inflates to more than this many times its own length: a match of 258 bytes
// takes at least two bits.
constexpr std::uintmax_t deflateMostExpansion = 1032;

// Whether `available` bytes of file could hold the image data that the header claims: at least
// every pixel's bits of the file's own format, compressed as well as deflate ever compresses.
// A file that claims more is cut short or lies about its size; it is refused before the image
// is allocated, so that what it claims costs no memory.
bool couldHoldItsImage(png_structp png, png_infop info, const std::uintmax_t available) {
    const std::uintmax_t bits = std::uintmax_t{png_get_image_width(png, info)} *
                                png_get_image_height(png, info) * png_get_channels(png, info) *
                                static_cast<std::uintmax_t>(png_get_bit_depth(png, info));
    const std::uintmax_t imageBytes = (bits + 7) / 8;
    return available >= (imageBytes + deflateMostExpansion - 1) / deflateMostExpansion;
}

// The two stages that libpng may leave by longjmp. Neither holds an object with a destructor,
// so jumping out of libpng back into them skips nothing.
bool readHeader(png_structp png, png_infop info, const double displayGamma,
                const std::uintmax_t available) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_user_limits(png, largestPngSide, largestPngSide);
    png_read_info(png, info);
    if (!couldHoldItsImage(png, info, available)) {
        return false;
    }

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

// Reads the whole image from the source; libpng checks the signature first, so that a file that
// is no PNG is refused after its first eight bytes.
std::optional<PngImage> decodeFrom(Source& source, const double displayGamma) {
    PngReader reader;
    if (!reader.ready()) {
        return std::nullopt;
    }
    const std::uintmax_t available = source.remaining();
    png_set_read_fn(reader.png, &source, readFromSource);
    if (!readHeader(reader.png, reader.info, displayGamma, available)) {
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
    // A file that may hold its image is kept whole, and takes no more room than its length.
    if (source.record != nullptr) {
        source.record->reserve(source.record->size() +
                               static_cast<std::size_t>(source.remaining()));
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

// The image of the largest sides, four bytes a pixel, with room for the filter byte of every
// row, the deflate blocks' headers and the chunks around them even when it is stored without
// compression: no file longer than this is a texture the loader could take.
constexpr std::uintmax_t largestPngFile =
    std::uintmax_t{largestPngSide} * largestPngSide * 4 + (std::uintmax_t{1} << 20);

// The file decoded last, as far as the decoder read it (a PNG ends at its end chunk), and its
// image: the ship loads the same texture at every wave, and decoding it was most of the cost of
// a wave's start. Reading the small file again and comparing it costs little; a file that has
// changed or gone is decoded afresh or refused as before, and the upload is made at every load
// all the same.
struct DecodedFile {
    std::vector<std::uint8_t> bytes;
    double displayGamma = 0.0;
    PngImage image;
};

std::optional<DecodedFile> lastDecoded;

// Whether the file begins with `bytes`, read from where it stands a block at a time.
bool startsWith(OpenedDataFile& file, const std::vector<std::uint8_t>& bytes) {
    std::uint8_t block[16384];
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t wanted = std::min(sizeof block, bytes.size() - at);
        if (!file.read(block, wanted) || std::memcmp(block, bytes.data() + at, wanted) != 0) {
            return false;
        }
        at += wanted;
    }
    return true;
}

// Nothing for a file that cannot be read, one that is not a regular file (a FIFO or a device,
// which could block or never end), one longer than any PNG the loader takes (not read at all),
// or one that is no PNG it can take; the file is read as libpng asks for it, never whole first.
const PngImage* decodeOnce(const char* path, const double displayGamma) {
    OpenedDataFile opened = openDataFile(path, largestPngFile);
    if (!opened) {
        return nullptr;
    }
    if (lastDecoded && lastDecoded->displayGamma == displayGamma &&
        startsWith(opened, lastDecoded->bytes)) {
        return &lastDecoded->image;
    }
    lastDecoded.reset();
    if (!opened.rewind()) {
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    Source source{&opened, nullptr, 0, &bytes};
    std::optional<PngImage> image = decodeFrom(source, displayGamma);
    if (!image) {
        return nullptr;
    }
    lastDecoded = DecodedFile{std::move(bytes), displayGamma, std::move(*image)};
    return &lastDecoded->image;
}

}  // namespace

std::optional<PngImage> decodePng(const char* path, const double displayGamma) {
    OpenedDataFile opened = openDataFile(path);
    if (!opened) {
        return std::nullopt;
    }
    Source source{&opened, nullptr, 0, nullptr};
    return decodeFrom(source, displayGamma);
}

std::optional<PngImage> decodePng(const std::uint8_t* data, const std::size_t size,
                                  const double displayGamma) {
    Source source{nullptr, data, size, nullptr};
    return decodeFrom(source, displayGamma);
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
