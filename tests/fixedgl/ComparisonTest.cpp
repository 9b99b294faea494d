// The layer's pictures against Mesa's own GL 1.1: every scene drawn by the same calls both ways
// (tests/fixedgl/scenes), compared within the tolerance its case states.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fixedgl/Frames.h"
#include "tests/support/ParamNames.h"
#include "tests/support/ScratchFolder.h"

namespace {

using fixedgltest::differingPixels;
using fixedgltest::drawScene;
using fixedgltest::Frame;
using fixedgltest::Tolerance;

// Every case is held to the exact tolerance: at most `pixels` pixels whose colour differs by
// more than 2 levels (rasterisation may round a channel differently), outside any text. Mesa draws
// the stroke text's lines smoothed and wider, the layer 1 pixel wide and aliased, so cases with
// text are also held to the near tolerance: at most `pixels` pixels with nothing within half the
// range of their colour in the other picture within 1 pixel, as a line 1 pixel to the side would
// be. Rows of a frame's text, from the top, first to last: the exact tolerance holds outside them.
struct Rows {
    int first;
    int last;
};

struct Case : testcases::NamedCase {
    Tolerance exact;
    Tolerance near = {128, 1, -1};  // -1: no text, not checked
    std::vector<Rows> text = {};
};

// The frame with the text's rows blacked out.
Frame withoutText(Frame frame, const std::vector<Rows>& text) {
    for (const Rows& rows : text) {
        for (int y = rows.first; y <= rows.last && y < frame.height; ++y) {
            std::fill_n(frame.rgb.begin() + y * frame.width * 3, frame.width * 3, 0);
        }
    }
    return frame;
}

constexpr Tolerance solid{2, 0, 16};

class LayerAgainstMesa : public ::testing::TestWithParam<Case> {
protected:
    testsupport::ScratchFolder folder{"rubblerun-fixedgl"};
};

TEST_P(LayerAgainstMesa, DrawsTheSamePictureWithinTolerance) {
    const Case& c = GetParam();
    const Frame mesa = drawScene(SCENES_GL, c.name, folder.path().string());
    ASSERT_FALSE(mesa.empty());
    const Frame layer = drawScene(SCENES_ES, c.name, folder.path().string());
    ASSERT_FALSE(layer.empty());
    EXPECT_LE(differingPixels(withoutText(mesa, c.text), withoutText(layer, c.text), c.exact),
              c.exact.pixels)
        << "by the exact tolerance";
    if (c.near.pixels >= 0) {
        EXPECT_LE(differingPixels(mesa, layer, c.near), c.near.pixels) << "by the near tolerance";
    }
}

// The counts allowed are about one and a half times what this machine's Mesa gives.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Scenes, LayerAgainstMesa, ::testing::Values(
    Case{{"points"}, solid},
    Case{{"lines"}, solid},
    Case{{"line-loop-and-strip"}, solid},
    Case{{"triangles"}, solid},
    Case{{"fans"}, solid},
    Case{{"key-light-immediate"}, solid},
    Case{{"key-light-list"}, solid},
    Case{{"point-light-alone"}, solid},
    Case{{"point-lights-1-near"}, solid},
    Case{{"point-lights-1-mid"}, solid},
    Case{{"point-lights-1-far"}, solid},
    Case{{"point-lights-2-near"}, solid},
    Case{{"point-lights-2-far"}, solid},
    Case{{"point-lights-3-near"}, solid},
    Case{{"point-lights-3-mid"}, solid},
    Case{{"point-lights-3-far"}, solid},
    Case{{"attenuation-terms"}, solid},
    Case{{"colour-material-off"}, solid},
    Case{{"unnormalised"}, solid},
    Case{{"texture-lit-immediate"}, solid},
    Case{{"texture-lit-list"}, solid},
    Case{{"texture-ambient"}, solid},
    Case{{"attributes"}, solid},
    Case{{"title-view"}, solid, {128, 1, 30}, {{450, 477}}},
    Case{{"stroke-text"}, {2, 0, 19000}, {128, 1, 310}},
    Case{{"title-frame"}, solid, {128, 1, 390}, {{325, 349}, {489, 508}}},
    Case{{"wave-frame"}, solid, {128, 1, 100}, {{8, 23}, {489, 508}}}),
    ByCaseName());
// clang-format on

// The ES 2 program draws a scene as a broken layer would: the lone point light attenuated four
// times as strongly, or the lit rock with one normal for all its vertices. Each must fail its
// scene's tolerance.
struct FaultCase : testcases::NamedCase {
    const char* scene;
};

class ToleranceCatchesAFault : public ::testing::TestWithParam<FaultCase> {
protected:
    testsupport::ScratchFolder folder{"rubblerun-fixedgl"};
};

TEST_P(ToleranceCatchesAFault, WhenTheLayerDrawsItWrong) {
    const FaultCase& c = GetParam();
    const Frame mesa = drawScene(SCENES_GL, c.scene, folder.path().string());
    ASSERT_FALSE(mesa.empty());
    const Frame broken = drawScene(SCENES_ES, c.name, folder.path().string());
    ASSERT_FALSE(broken.empty());
    EXPECT_GT(differingPixels(mesa, broken, solid), solid.pixels * 10);
}

INSTANTIATE_TEST_SUITE_P(Faults, ToleranceCatchesAFault,
                         ::testing::Values(FaultCase{{"fault-attenuation"}, "point-light-alone"},
                                           FaultCase{{"fault-normal"}, "key-light-immediate"}),
                         ByCaseName());

// A list is replayed from its buffer with the same state changes as the calls it recorded: the
// layer's picture of a mesh drawn from its list is the one drawn vertex by vertex, exactly.
struct ListCase : testcases::NamedCase {
    const char* immediate;
};

class ListAgainstImmediate : public ::testing::TestWithParam<ListCase> {
protected:
    testsupport::ScratchFolder folder{"rubblerun-fixedgl"};
};

TEST_P(ListAgainstImmediate, DrawsTheSamePixels) {
    const ListCase& c = GetParam();
    const Frame list = drawScene(SCENES_ES, c.name, folder.path().string());
    ASSERT_FALSE(list.empty());
    const Frame immediate = drawScene(SCENES_ES, c.immediate, folder.path().string());
    ASSERT_FALSE(immediate.empty());
    EXPECT_EQ(differingPixels(list, immediate, {0, 0, 0}), 0);
}

INSTANTIATE_TEST_SUITE_P(Meshes, ListAgainstImmediate,
                         ::testing::Values(ListCase{{"key-light-list"}, "key-light-immediate"},
                                           ListCase{{"texture-lit-list"}, "texture-lit-immediate"}),
                         ByCaseName());

}  // namespace
