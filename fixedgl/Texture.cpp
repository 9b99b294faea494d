// The one 2D texture, modulated by the lit colour: its objects, parameters and image, the
// pixel-store settings the loader saves and sets, and GLU's image scaling.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixedgl/Es2.h"
#include "fixedgl/Layer.h"

namespace fixedgl {
namespace {

GLuint bound = 0;
std::vector<GLint> savedAlignments;  // unpack then pack, per glPushClientAttrib
GLint unpackAlignment = 4;
GLint packAlignment = 4;

int channelsOf(const GLenum format) {
    switch (format) {
        case GL_RGB:
            return 3;
        case GL_RGBA:
            return 4;
        case GL_LUMINANCE:
            return 1;
        case GL_LUMINANCE_ALPHA:
            return 2;
        default:
            return 0;
    }
}

std::size_t rowBytes(const GLint width, const int channels, const GLint alignment) {
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    const std::size_t a = static_cast<std::size_t>(alignment);
    return (bytes + a - 1) / a * a;
}

}  // namespace

GLuint boundTexture() {
    return bound;
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glGenTextures(const GLsizei count, GLuint* textures) {
    es2.GenTextures(count, textures);
}

void glDeleteTextures(const GLsizei count, const GLuint* textures) {
    for (GLsizei i = 0; i < count; ++i) {
        if (textures[i] == bound) {
            bound = 0;
        }
    }
    es2.DeleteTextures(count, textures);
}

void glBindTexture(const GLenum target, const GLuint texture) {
    if (target != GL_TEXTURE_2D) {
        return;
    }
    if (compiling()) {
        recordBindTexture(texture);
        return;
    }
    bound = texture;
    es2.BindTexture(GL_TEXTURE_2D, texture);
}

// GL_CLAMP has no border to reach here: it clamps to the edge texels, as ES 2's does.
void glTexParameteri(const GLenum target, const GLenum name, const GLint value) {
    const bool wrap = name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T;
    es2.TexParameteri(target, name, wrap && value == GL_CLAMP ? GL_CLAMP_TO_EDGE : value);
}

// ES 2 wants the internal format to be the format itself.
void glTexImage2D(const GLenum target, const GLint level, GLint, const GLsizei width,
                  const GLsizei height, const GLint border, const GLenum format, const GLenum type,
                  const void* pixels) {
    es2.TexImage2D(target, level, static_cast<GLint>(format), width, height, border, format, type,
                   pixels);
}

// Only GL_MODULATE, GL 1.1's default and the game's mode, which the shader does.
void glTexEnvi(GLenum, GLenum, GLint) {}

// ES 2 knows only the alignments; the other settings must keep their defaults, which the
// loader sets them to.
void glPixelStorei(const GLenum name, const GLint value) {
    if (name == GL_UNPACK_ALIGNMENT) {
        unpackAlignment = value;
    } else if (name == GL_PACK_ALIGNMENT) {
        packAlignment = value;
    } else {
        return;
    }
    es2.PixelStorei(name, value);
}

void glPushClientAttrib(GLbitfield) {
    savedAlignments.push_back(unpackAlignment);
    savedAlignments.push_back(packAlignment);
}

void glPopClientAttrib() {
    if (savedAlignments.size() < 2) {
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, savedAlignments.back());
    savedAlignments.pop_back();
    glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignments.back());
    savedAlignments.pop_back();
}

// Each texel of the new image is the average of the old image's area under it, as GLU scales.
GLint gluScaleImage(const GLenum format, const GLint widthIn, const GLint heightIn,
                    const GLenum typeIn, const void* dataIn, const GLint widthOut,
                    const GLint heightOut, const GLenum typeOut, void* dataOut) {
    const int channels = channelsOf(format);
    if (channels == 0 || typeIn != GL_UNSIGNED_BYTE || typeOut != GL_UNSIGNED_BYTE) {
        return GLU_INVALID_ENUM;
    }
    if (widthIn <= 0 || heightIn <= 0 || widthOut <= 0 || heightOut <= 0) {
        return GLU_INVALID_VALUE;
    }
    const auto* in = static_cast<const unsigned char*>(dataIn);
    auto* out = static_cast<unsigned char*>(dataOut);
    const std::size_t strideIn = rowBytes(widthIn, channels, unpackAlignment);
    const std::size_t strideOut = rowBytes(widthOut, channels, packAlignment);
    const double sx = static_cast<double>(widthIn) / widthOut;
    const double sy = static_cast<double>(heightIn) / heightOut;
    for (GLint y = 0; y < heightOut; ++y) {
        const double top = y * sy, bottom = (y + 1) * sy;
        for (GLint x = 0; x < widthOut; ++x) {
            const double left = x * sx, right = (x + 1) * sx;
            double sums[4] = {0.0, 0.0, 0.0, 0.0};
            double area = 0.0;
            for (auto row = static_cast<GLint>(top); row < heightIn && row < bottom; ++row) {
                const double h = std::min<double>(row + 1, bottom) - std::max<double>(row, top);
                for (auto column = static_cast<GLint>(left); column < widthIn && column < right;
                     ++column) {
                    const double w =
                        std::min<double>(column + 1, right) - std::max<double>(column, left);
                    const unsigned char* texel =
                        in + static_cast<std::size_t>(row) * strideIn +
                        static_cast<std::size_t>(column) * static_cast<std::size_t>(channels);
                    for (int c = 0; c < channels; ++c) {
                        sums[c] += texel[c] * w * h;
                    }
                    area += w * h;
                }
            }
            unsigned char* texel = out + static_cast<std::size_t>(y) * strideOut +
                                   static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
            for (int c = 0; c < channels; ++c) {
                texel[c] = static_cast<unsigned char>(std::lround(sums[c] / area));
            }
        }
    }
    return 0;
}

}  // extern "C"
