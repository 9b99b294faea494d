#include "screen/Text.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr int textBufferSize = 256;  // at most 255 characters and the terminating zero

// Scales the stroke font so that a full line, descenders included (152.38 font units), is
// one unit high.
constexpr float strokeLineScale = 0.006562541f;

// The stroke font has glyphs for codes 0 to 127 only.
constexpr int strokeFontGlyphs = 128;

// A minimised window may report a side of 0; an empty projection would divide by zero.
int windowExtent(const GLenum which) {
    return std::max(1, glutGet(which));
}

void strokeText(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        // Bytes from 128 up arrive as negative codes; the font has no glyph for them and must
        // not be asked to look one up.
        const int code = static_cast<signed char>(*c);
        if (code >= 0 && code < strokeFontGlyphs) {
            glutStrokeCharacter(GLUT_STROKE_MONO_ROMAN, code);
        }
    }
}

}  // namespace

void drawText(const std::uint32_t x, const std::uint32_t y, const float size, const char* format,
              ...) {
    char text[textBufferSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    {
        glLoadIdentity();
        const int height = windowExtent(GLUT_WINDOW_HEIGHT);
        const int width = windowExtent(GLUT_WINDOW_WIDTH);
        gluOrtho2D(0, width, 0, height);

        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        {
            glLoadIdentity();
            glPushAttrib(GL_ENABLE_BIT);
            {
                glDisable(GL_LIGHTING);
                glDisable(GL_TEXTURE_2D);
                glEnable(GL_DEPTH_TEST);
                glEnable(GL_LINE_SMOOTH);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);

                glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
                const float scale = size * strokeLineScale;
                glScalef(scale, scale, scale);
                strokeText(text);
            }
            glPopAttrib();
        }
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
    }
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
