/*
 * Draws text in a real GL window and judges it by the vertices GL feedback returns and by the GL
 * state read back afterwards. strokes() turns one drawText call into vertices, which bounds()
 * reduces to a box and sameVertices() compares exactly. The parameterised suite instead sets
 * state, draws once and compares what is left.
 */
#include "screen/FrameRate.h"
#include "screen/Text.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ParamNames.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Box {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
};

Box bounds(const std::vector<FeedbackVertex>& vertices) {
    // The box starts inside out so that the first vertex replaces all four sides. An empty list
    // leaves it that way, with left above right.
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const FeedbackVertex& v : vertices) {
        box.left = std::min(box.left, v.x);
        box.bottom = std::min(box.bottom, v.y);
        box.right = std::max(box.right, v.x);
        box.top = std::max(box.top, v.y);
    }
    return box;
}

bool sameVertices(const std::vector<FeedbackVertex>& a, const std::vector<FeedbackVertex>& b) {
    // The sizes come first because std::equal with three iterators reads as many elements of b as
    // a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const auto& p, const auto& q) { return p.x == q.x && p.y == q.y; });
}

class DrawText : public GlWindowTest {
protected:
    static std::vector<FeedbackVertex> strokes(const std::uint32_t x, const std::uint32_t y,
                                               const float size, const std::string& text) {
        // The text goes in as an argument of "%s", so a percent sign in it is drawn and not read
        // as a format.
        return feedbackVertices([&] { drawText(x, y, size, "%s", text.c_str()); });
    }
};

struct EnableCase {
    std::string name;
    bool on;

    friend void PrintTo(const EnableCase& c, std::ostream* out) { *out << c.name; }
};

// WithParamInterface adds the parameter alone; TestWithParam would bring a second testing::Test
// base beside the one from DrawText.
class DrawTextState : public DrawText, public ::testing::WithParamInterface<EnableCase> {};

constexpr std::array<GLenum, 5> textCapabilities{GL_LIGHTING, GL_TEXTURE_2D, GL_DEPTH_TEST,
                                                 GL_LINE_SMOOTH, GL_BLEND};

TEST_P(DrawTextState, RestoresCapabilitiesAndMatricesAndLeavesAdditiveBlending) {
    for (const GLenum capability : textCapabilities) {
        // Each capability is tried both on and off, so a drawText that merely left its own setting
        // behind would fail one of the two cases.
        GetParam().on ? glEnable(capability) : glDisable(capability);
    }
    // This differs from the blending expected at the end, so those checks pass only if drawText
    // set it.
    glBlendFunc(GL_ONE, GL_ZERO);
    glMatrixMode(GL_PROJECTION);
    // Neither matrix is left as the identity, so resetting them instead of restoring them would
    // show.
    glOrtho(-100, 100, -100, 100, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 0, 0, 1);
    std::array<GLfloat, 16> projection{};
    std::array<GLfloat, 16> modelview{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    // The depths are compared as well, because a push without its pop can leave an equal matrix on
    // top.
    GLint projectionDepth = 0;
    GLint modelviewDepth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);

    drawText(frameRateLineX, frameRateLineY, frameRateLineSize, frameRateLineFormat, 60.0, 1234,
             74040.0);

    for (const GLenum capability : textCapabilities) {
        EXPECT_EQ(glIsEnabled(capability) == GL_TRUE, GetParam().on) << "capability " << capability;
    }
    std::array<GLfloat, 16> projectionAfter{};
    std::array<GLfloat, 16> modelviewAfter{};
    glGetFloatv(GL_PROJECTION_MATRIX, projectionAfter.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, modelviewAfter.data());
    EXPECT_EQ(projectionAfter, projection);
    EXPECT_EQ(modelviewAfter, modelview);
    GLint value = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &value);
    EXPECT_EQ(value, projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, modelviewDepth);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE);
}

INSTANTIATE_TEST_SUITE_P(Capabilities, DrawTextState,
                         ::testing::Values(EnableCase{"AllOn", true}, EnableCase{"AllOff", false}),
                         ByCaseName{});

TEST_F(DrawText, PlacesTheBaselineAtThePixelPosition) {
    // The capital H stands on the baseline and starts a little right of the pen.
    const Box at = bounds(strokes(10, 10, 14, "H"));
    const Box moved = bounds(strokes(110, 210, 14, "H"));
    // Feedback gives window coordinates with y counted up from the bottom edge, so the baseline
    // lies at y itself.
    EXPECT_NEAR(at.bottom, 10.0f, 0.01f);
    EXPECT_GT(at.left, 10.0f);
    EXPECT_LT(at.left, 14.0f);
    EXPECT_NEAR(moved.left - at.left, 100.0f, 0.01f);
    EXPECT_NEAR(moved.bottom - at.bottom, 200.0f, 0.01f);
}

TEST_F(DrawText, ScalesTheFontSoThatSizeIsTheFullLineHeight) {
    // A full line of the stroke font is 152.38 font units; each character advances the pen by
    // its stroke width in font units.
    for (const float size : {14.0f, 20.0f, 40.0f}) {
        // Size 14 gives 14 / 152.38, about 0.092 pixels for each font unit.
        const float pixelsPerFontUnit = size / 152.38f;
        const float advance = glutStrokeWidthf(GLUT_STROKE_MONO_ROMAN, 'H') * pixelsPerFontUnit;
        const Box one = bounds(strokes(100, 100, size, "H"));
        const Box two = bounds(strokes(100, 100, size, "HH"));
        // Both texts end in the same glyph, so its side margin cancels out and the right edges
        // differ by one advance.
        EXPECT_NEAR(two.right - one.right, advance, 0.005f) << "size " << size;
    }
    // Both directions scale alike, in proportion to the size.
    const Box small = bounds(strokes(100, 100, 14, "Hg"));
    const Box large = bounds(strokes(100, 100, 28, "Hg"));
    // Distances are taken from the pen at (100, 100), the point the scaling leaves fixed. The
    // bottom one is negative, since the g hangs below the baseline.
    EXPECT_NEAR(large.top - 100.0f, 2.0f * (small.top - 100.0f), 0.01f);
    EXPECT_NEAR(large.bottom - 100.0f, 2.0f * (small.bottom - 100.0f), 0.01f);
    EXPECT_NEAR(large.right - 100.0f, 2.0f * (small.right - 100.0f), 0.01f);
}

TEST_F(DrawText, CutsTextLongerThan255Characters) {
    // At size 1 a character is under a pixel wide, so the whole line stays in the window.
    const std::string longText(400, 'l');
    const auto drawn = strokes(10, 100, 1, longText);
    EXPECT_TRUE(sameVertices(drawn, strokes(10, 100, 1, longText.substr(0, 255))));
    // Without this check a cut at, say, 200 characters would go unnoticed, as both texts would
    // then draw the same.
    EXPECT_FALSE(sameVertices(drawn, strokes(10, 100, 1, longText.substr(0, 254))));
}

TEST_F(DrawText, HighBytesAndTheTrailingNewlineDrawNothing) {
    const auto plain = strokes(10, 100, 14, "AB");
    // Two empty drawings would compare equal and prove nothing.
    ASSERT_FALSE(plain.empty());
    // The literal is split because B is a hex digit and would otherwise become part of the \x80
    // escape.
    EXPECT_TRUE(sameVertices(strokes(10, 100, 14,
                                     "A\xC9\xFF\x80"
                                     "B"),
                             plain));
    const Box line = bounds(strokes(10, 100, 14, "AB\n"));
    EXPECT_NEAR(line.bottom, bounds(plain).bottom, 0.01f) << "a newline starts no second line";
    EXPECT_TRUE(sameVertices(strokes(10, 100, 14, "AB\n"), plain));
}

TEST_F(DrawText, NegativePositionPutsTheTextOffScreen) {
    // The title prompt's x in a window narrower than 342 pixels.
    const auto x = static_cast<std::uint32_t>(-171);
    EXPECT_TRUE(strokes(x, 100, 20, "press space to start game").empty());
    EXPECT_TRUE(strokes(10, static_cast<std::uint32_t>(-20), 20, "press").empty());
}

}  // namespace
