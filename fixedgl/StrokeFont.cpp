// The monospaced Roman stroke font, drawn as GLUT draws it: each strip of a glyph a line
// strip in the glyph's font units, then a step to the right by the glyph's advance. The glyphs
// are made at build time from freeglut's sources (StrokeFont.cmake).
#include <GL/freeglut_std.h>

#include <iterator>

namespace {

struct StrokeStrip {
    int firstVertex;
    int vertexCount;
};

struct StrokeGlyph {
    int code;
    float advance;
    int firstStrip;
    int stripCount;
};

#include "StrokeGlyphs.inc"

const StrokeGlyph* glyphFor(const int code) {
    for (const StrokeGlyph& glyph : strokeGlyphs) {
        if (glyph.code == code) {
            return &glyph;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

// The font's handle: GLUT_STROKE_MONO_ROMAN is its address.
void* glutStrokeMonoRoman = nullptr;

// A strip's segments are drawn as separate lines, one primitive a glyph: a line strip is
// rasterised segment by segment anyway.
void glutStrokeCharacter(void* font, const int character) {
    const StrokeGlyph* glyph = font == GLUT_STROKE_MONO_ROMAN ? glyphFor(character) : nullptr;
    if (glyph == nullptr) {
        return;
    }
    glBegin(GL_LINES);
    for (int s = glyph->firstStrip; s < glyph->firstStrip + glyph->stripCount; ++s) {
        const StrokeStrip& strip = strokeStrips[s];
        for (int v = strip.firstVertex; v + 1 < strip.firstVertex + strip.vertexCount; ++v) {
            glVertex3f(strokeVertices[2 * v], strokeVertices[2 * v + 1], 0.0f);
            glVertex3f(strokeVertices[2 * v + 2], strokeVertices[2 * v + 3], 0.0f);
        }
    }
    glEnd();
    glTranslatef(glyph->advance, 0.0f, 0.0f);
}

}  // extern "C"
