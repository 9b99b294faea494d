// Feeds arbitrary bytes to the texture loader, read from a file as the game reads data/ship.png
// and from memory, with the display gammas that VIEWING_GAMMA can name. A bad file must be
// refused, never crash or overrun; whatever is accepted must be an image that the upload can
// take as it is, and both ways of reading must agree on it to the byte.
//
// Then the game's own load of the file: decoded again or taken from the loader's cache, scaled
// up to powers of two with gluScaleImage and uploaded into a texture of a real OpenGL context.
// The context is Mesa's, made through EGL without a window or a display (Mesa's surfaceless
// platform), so that the fuzzer needs no X server. The load must succeed exactly when the
// decoding did, give a texture of the scaled size and the file's channels, and, where nothing
// was scaled, hold the decoded image to the byte.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/ScratchFiles.h"
#include "geometry/PngTexture.h"

namespace {

// No correction (VIEWING_GAMMA unset), a linear display and the usual one, chosen by the input's
// length so that every kind of file meets each of them.
constexpr double displayGammas[] = {0.0, 1.0, 2.2};
const char* const gammaTexts[] = {nullptr, "1", "2.2"};

std::string pngPath;

[[noreturn]] void stop(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

// A context of Mesa's software renderer, current on this thread for the whole run.
void makeContext() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (platformDisplay == nullptr) {
        stop("EGL cannot name a platform display");
    }
    const EGLDisplay display =
        platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) == EGL_FALSE ||
        eglBindAPI(EGL_OPENGL_API) == EGL_FALSE) {
        stop("no surfaceless EGL display with OpenGL");
    }
    const EGLint wanted[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (eglChooseConfig(display, wanted, &config, 1, &configs) == EGL_FALSE || configs < 1) {
        stop("no EGL configuration for OpenGL");
    }
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT ||
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_FALSE) {
        stop("no current OpenGL context");
    }
}

// Sides within the limit, RGB or RGBA, every pixel present, and a power-of-two size for the
// upload that stays within the limit too.
void checkUploadable(const PngImage& image) {
    const bool sidesFit = image.width >= 1 && image.width <= largestPngSide && image.height >= 1 &&
                          image.height <= largestPngSide;
    const bool channelsFit = image.channels == 3 || image.channels == 4;
    if (!sidesFit || !channelsFit) {
        std::abort();
    }
    const std::size_t expected = static_cast<std::size_t>(image.width) *
                                 static_cast<std::size_t>(image.height) *
                                 static_cast<std::size_t>(image.channels);
    if (image.pixels.size() != expected) {
        std::abort();
    }
    for (const int side : {image.width, image.height}) {
        const int scaled = nextPowerOfTwo(side);
        if (scaled < side || scaled >= 2 * side || scaled > largestPngSide) {
            std::abort();
        }
    }
}

GLint levelZero(const GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// The game's load of the file into a fresh texture, checked against the decoded image, if any.
void checkLoad(const std::optional<PngImage>& decoded) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const bool loaded = loadPngIntoBoundTexture(pngPath.c_str());
    if (loaded != decoded.has_value()) {
        std::abort();
    }
    if (decoded) {
        const GLenum format = decoded->channels == 4 ? GL_RGBA : GL_RGB;
        const int width = nextPowerOfTwo(decoded->width);
        const int height = nextPowerOfTwo(decoded->height);
        if (levelZero(GL_TEXTURE_WIDTH) != width || levelZero(GL_TEXTURE_HEIGHT) != height ||
            levelZero(GL_TEXTURE_INTERNAL_FORMAT) != static_cast<GLint>(format)) {
            std::abort();
        }
        if (width == decoded->width && height == decoded->height) {
            std::vector<std::uint8_t> texels(decoded->pixels.size());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
            if (texels != decoded->pixels) {
                std::abort();
            }
        }
    }
    if (glGetError() != GL_NO_ERROR) {
        std::abort();
    }
    glDeleteTextures(1, &texture);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string folder = makeScratchFolder();
    pngPath = folder + "/ship.png";
    makeContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size) {
    const std::size_t gamma = size % std::size(displayGammas);
    const double displayGamma = displayGammas[gamma];
    writeScratchFile(pngPath, data, size);
    const std::optional<PngImage> fromFile = decodePng(pngPath.c_str(), displayGamma);
    const std::optional<PngImage> fromMemory = decodePng(data, size, displayGamma);
    if (fromFile.has_value() != fromMemory.has_value()) {
        std::abort();
    }
    if (fromFile) {
        checkUploadable(*fromFile);
        const bool same =
            fromFile->width == fromMemory->width && fromFile->height == fromMemory->height &&
            fromFile->channels == fromMemory->channels && fromFile->pixels == fromMemory->pixels;
        if (!same) {
            std::abort();
        }
    }
    if (gammaTexts[gamma] != nullptr) {
        setenv("VIEWING_GAMMA", gammaTexts[gamma], 1);
    } else {
        unsetenv("VIEWING_GAMMA");
    }
    checkLoad(fromFile);
    return 0;
}
