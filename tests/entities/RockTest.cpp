/*
 * Pins down how a Rock is shaped, scored, prepared for breaking, blown up and drawn, and how it
 * refuses a seed file that is too big. Many of the checks work by replay: seed the random source,
 * take the draws by hand or through plain constructions, seed it again with the same number, run
 * the code under test and compare. The order of the draws is therefore part of what is tested.
 * Breaking starts from lists that already hold one bystander each, so that front and back
 * insertion can be told apart. The refusal ends the process, so it runs in a child process.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "entities/Clock.h"
#include "entities/Debris.h"
#include "entities/Flash.h"
#include "entities/LightSlots.h"
#include "entities/Rock.h"
#include "geometry/ModelReader.h"
#include "geometry/Random.h"
#include "tests/entities/RandomReplay.h"
#include "tests/entities/TestModels.h"
#include "tests/support/DeathTests.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GameView.h"
#include "tests/support/ParamNames.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Vec3Matchers.h"
#include "tests/support/allocations/AllocationCount.h"

namespace {

using ::testing::_;
using ::testing::Eq;
using ::testing::Ge;

constexpr int modelTriangles = 4;  // the rock model is a tetrahedron

// Each pass turns every triangle into four, so three passes give 4 * 4 * 4 * 4 = 256.
int trianglesAfter(const int passes) {
    int count = modelTriangles;
    for (int i = 0; i < passes; ++i) {
        count *= 4;
    }
    return count;
}

// Compares positions exactly, without a tolerance: the same seed repeats the same arithmetic, and
// a near match would mean another seed. Only corner positions count, not normals or other vertex
// data. The counts are compared first because the loop indexes b by a's length.
bool sameShape(const Mesh& a, const Mesh& b) {
    if (a.triangleCount() != b.triangleCount()) {
        return false;
    }
    for (std::size_t t = 0; t < a.triangles.size(); ++t) {
        for (int v = 0; v < 3; ++v) {
            const Vec3& p = a.triangles[t].vertices[v].position;
            const Vec3& q = b.triangles[t].vertices[v].position;
            if (p.x != q.x || p.y != q.y || p.z != q.z) {
                return false;
            }
        }
    }
    return true;
}

// Rock seeds read the window clock; a fixed clock makes them repeatable.
class RockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::overrideElapsedMilliseconds(0); }
    // The override outlives a test, so it is lifted here; otherwise later tests would run on a
    // frozen clock.
    void TearDown() override { Clock::overrideElapsedMilliseconds(std::nullopt); }
};

// passes is what the constructor is asked for and passesDone what it must carry out. They differ
// when fewer than two are asked for, because the size then decides.
struct PassCase : testcases::NamedCase {
    float size;
    int passes;
    int passesDone;
};

class RockPasses : public RockTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RockPasses, CountFromSizeUnlessTwoOrMoreAreGiven) {
    const PassCase c = GetParam();
    // A seed of -1 asks for a fresh one. The triangle count does not depend on the seed, so
    // nothing is seeded here.
    const Rock rock(Rock::modelPath, c.size, c.passes, -1);
    EXPECT_EQ(rock.mesh.triangleCount(), trianglesAfter(c.passesDone));
    EXPECT_EQ(rock.size, c.size);
    EXPECT_EQ(rock.bounds.radius, c.size);
}

// The rows just over a size pin the steps: size 3 gets one pass (16 triangles), while size 4
// already gets two (64). TwoIsKept uses size 12, which would get three by itself, to show that an
// explicit two wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, RockPasses,
    ::testing::Values(PassCase{"Small", 3, 0, 1}, PassCase{"Medium", 6, 0, 2},
                      PassCase{"Large", 12, 0, 3}, PassCase{"OneIsReplaced", 12, 1, 3},
                      PassCase{"TwoIsKept", 12, 2, 2}, PassCase{"FourIsKept", 3, 4, 4},
                      PassCase{"JustOverSmall", 4, 0, 2}, PassCase{"JustOverMedium", 7, 0, 3}),
    ByCaseName{});

// The third rock shows that the seed has an effect; without it, a shape that ignored the seed
// would pass.
TEST_F(RockTest, ExplicitSeedGivesTheSameShapeEveryTime) {
    const Rock a(Rock::modelPath, 6, 0, 42);
    const Rock b(Rock::modelPath, 6, 0, 42);
    const Rock c(Rock::modelPath, 6, 0, 43);
    EXPECT_TRUE(sameShape(a.mesh, b.mesh));
    EXPECT_FALSE(sameShape(a.mesh, c.mesh));
}

TEST_F(RockTest, FreshSeedIsTheNextDrawPlusTheClock) {
    // A clock other than the fixture's zero, so that a seed made from the draw alone would not
    // match.
    Clock::overrideElapsedMilliseconds(500);
    Random::seed(77);
    const int expectedSeed = Random::next() + 500;
    const Rock expected(Rock::modelPath, 6, 0, expectedSeed);

    // Seeding again makes the constructor draw the very number that Random::next() gave above.
    Random::seed(77);
    const Rock fresh(Rock::modelPath, 6, 0, -1);
    EXPECT_TRUE(sameShape(fresh.mesh, expected.mesh));

    // each construction takes its own seed
    const Rock another(Rock::modelPath, 6, 0, -1);
    EXPECT_FALSE(sameShape(fresh.mesh, another.mesh));
}

// Shaping an existing rock in place must equal constructing one of size 12 with a fresh seed, in
// its mesh, its size and its use of the random source.
TEST_F(RockTest, LargeRockShapingMatchesTheFullConstruction) {
    Random::seed(9);
    const Rock built(Rock::modelPath, 12, 0, -1);
    const std::uint32_t stateAfterBuild = Random::state();
    Random::seed(9);
    Rock shaped;
    shapeLargeRock(shaped);
    EXPECT_TRUE(sameShape(shaped.mesh, built.mesh));
    EXPECT_EQ(shaped.size, 12.0f);
    EXPECT_EQ(shaped.bounds.radius, 12.0f);
    EXPECT_EQ(shaped.mesh.triangleCount(), trianglesAfter(3));
    // An equal state means that whatever draws next gets the same numbers, whichever way the rock
    // was made.
    EXPECT_EQ(Random::state(), stateAfterBuild);
}

struct ScoreCase : testcases::NamedCase {
    float size;
    int points;
};

class RockScore : public ::testing::TestWithParam<ScoreCase> {};

// Only the size is set, as the score needs no mesh. The steps lie where those of the passes do: up
// to 3 gives 50 points, up to 6 gives 25 and anything larger gives 10.
TEST_P(RockScore, SmallerRocksAreWorthMore) {
    Rock rock;
    rock.size = GetParam().size;
    EXPECT_EQ(rock.scoreValue(), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Cases, RockScore,
                         ::testing::Values(ScoreCase{"Tiny", 1, 50}, ScoreCase{"Small", 3, 50},
                                           ScoreCase{"JustOverSmall", 4, 25},
                                           ScoreCase{"Medium", 6, 25},
                                           ScoreCase{"JustOverMedium", 7, 10},
                                           ScoreCase{"Large", 12, 10}),
                         ByCaseName{});

// The state of a child that its parent holds before the break: size, bounds and mesh are finished,
// but it has no place or motion yet. Those come from the parent when it explodes.
void expectWaiting(const Rock& child, const float size, const int triangles) {
    EXPECT_EQ(child.size, size);
    EXPECT_EQ(child.bounds.radius, size);
    EXPECT_EQ(child.mesh.triangleCount(), triangles);
    EXPECT_EQ(child.position.x, 0.0f);
    EXPECT_EQ(child.velocity.x, 0.0f);
    EXPECT_EQ(child.spin, 0.0f);
    EXPECT_EQ(child.axis.z, 1.0f);
    EXPECT_TRUE(child.alive);
}

// Size 12 holds two of size 6 with 64 triangles each, and each of those holds two of size 3 with
// 16 each, where the tree ends. The sizes and pointers are asserted, not just expected, because
// the lines after them dereference the children.
TEST_F(RockTest, LargeRockPreparesTheWholeTree) {
    Rock rock;
    rock.size = 12;
    rock.prepareChildren();
    ASSERT_EQ(rock.children.size(), 2u);
    for (const auto& half : rock.children) {
        ASSERT_NE(half, nullptr);
        expectWaiting(*half, 6, trianglesAfter(2));
        ASSERT_EQ(half->children.size(), 2u);
        for (const auto& quarter : half->children) {
            ASSERT_NE(quarter, nullptr);
            expectWaiting(*quarter, 3, trianglesAfter(1));
            EXPECT_TRUE(quarter->children.empty());
        }
    }
}

TEST_F(RockTest, MediumRockPreparesTwoSmallOnes) {
    Rock rock;
    rock.size = 6;
    rock.prepareChildren();
    ASSERT_EQ(rock.children.size(), 2u);
    expectWaiting(*rock.children[0], 3, trianglesAfter(1));
    expectWaiting(*rock.children[1], 3, trianglesAfter(1));
    EXPECT_TRUE(rock.children[0]->children.empty());
}

// A small rock must not touch the random source either, or later draws would shift.
TEST_F(RockTest, SmallRockPreparesNothing) {
    Rock rock;
    rock.size = 3;
    const std::uint32_t before = Random::state();
    rock.prepareChildren();
    EXPECT_TRUE(rock.children.empty());
    EXPECT_EQ(Random::state(), before);
}

// The six plain constructions take their seeds in the order the tree must: both halves, then the
// children of the first, then those of the second. Building the first half's children before the
// second half would hand half1 a seed meant for another rock, and its shape would differ.
TEST_F(RockTest, TreeIsBuiltHalvesFirstThenEachHalfsChildren) {
    Random::seed(1234);
    const Rock half0(Rock::modelPath, 6, 0, -1);
    const Rock half1(Rock::modelPath, 6, 0, -1);
    const Rock quarter00(Rock::modelPath, 3, 0, -1);
    // Asking for one pass gives the same as asking for none: it is below two, so the size decides,
    // and size 3 gets one.
    const Rock quarter01(Rock::modelPath, 3, 1, -1);
    const Rock quarter10(Rock::modelPath, 3, 0, -1);
    const Rock quarter11(Rock::modelPath, 3, 1, -1);

    Random::seed(1234);
    Rock rock;
    rock.size = 12;
    rock.prepareChildren();
    EXPECT_TRUE(sameShape(rock.children[0]->mesh, half0.mesh));
    EXPECT_TRUE(sameShape(rock.children[1]->mesh, half1.mesh));
    EXPECT_TRUE(sameShape(rock.children[0]->children[0]->mesh, quarter00.mesh));
    EXPECT_TRUE(sameShape(rock.children[0]->children[1]->mesh, quarter01.mesh));
    EXPECT_TRUE(sameShape(rock.children[1]->children[0]->mesh, quarter10.mesh));
    EXPECT_TRUE(sameShape(rock.children[1]->children[1]->mesh, quarter11.mesh));
}

// Breaking needs a context: the flash borrows a light.
class RockBreak : public RockTest {
protected:
    void SetUp() override {
        RockTest::SetUp();
        testgl::useContext();
        LightSlots::reset();
        // The bystanders must survive every break, and their index afterwards shows on which side
        // the new entries went in.
        rocks.push_back(std::make_unique<Rock>());
        effects.push_back(std::make_unique<Debris>(Vec3{0, 0, 1}));
        bystanderRock = rocks.front().get();
        bystanderEffect = effects.front().get();
    }
    void TearDown() override {
        // A light slot refers to the flash that holds it, so the flashes go first and the slots
        // are reset after them.
        effects.clear();
        LightSlots::reset();
        RockTest::TearDown();
    }

    // The size has to be set before prepareChildren(), which reads it to decide what to build.
    // Position and velocity differ in x and y, so that a swapped or forgotten component shows in
    // the halves.
    std::unique_ptr<Rock> preparedRock(const float size) {
        auto rock = std::make_unique<Rock>();
        rock->size = size;
        rock->bounds.radius = size;
        rock->position = Vec3{30, -40, 0};
        rock->velocity = Vec3{5, 7, 0};
        rock->prepareChildren();
        return rock;
    }

    // The index must be below the list's size, since stepping an iterator past the end is
    // undefined. That is why tests assert the size before they look at an entry.
    const Entity* effect(const int i) const { return std::next(effects.begin(), i)->get(); }
    const Rock* rockAt(const int i) const { return std::next(rocks.begin(), i)->get(); }

    RockList rocks;
    EntityList effects;
    const Rock* bystanderRock = nullptr;
    const Entity* bystanderEffect = nullptr;
};

// Size 3 has no halves and throws no debris, so the flash is the only new entry and goes behind
// the bystander.
TEST_F(RockBreak, SmallRockLeavesOnlyALitFlashAtTheEnd) {
    auto rock = preparedRock(3);
    const std::uint32_t before = Random::state();
    rock->explode(rocks, effects);
    EXPECT_FALSE(rock->alive);
    ASSERT_EQ(rocks.size(), 1u);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effect(0), bystanderEffect);
    const auto* flash = dynamic_cast<const Flash*>(effect(1));
    ASSERT_NE(flash, nullptr);
    EXPECT_THAT(flash->position, IsVec3(Eq(30.0f), Eq(-40.0f), _));
    // Slot 0 belongs to GL_LIGHT1, one above its own number.
    EXPECT_EQ(LightSlots::holder(0), flash);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // The flash takes no random draws, so this break leaves the source as it was.
    EXPECT_EQ(Random::state(), before);
}

struct BreakCase : testcases::NamedCase {
    float size;
    float halfSize;
};

class RockBreakBySize : public RockBreak, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(RockBreakBySize, HalvesGoToTheFrontSecondFirstAndDebrisAheadOfTheFlash) {
    auto rock = preparedRock(GetParam().size);
    // Taken before the break, which empties the children. The rocks themselves are moved over by
    // ownership and not copied, so the same addresses must turn up in the list.
    const Rock* half0 = rock->children[0].get();
    const Rock* half1 = rock->children[1].get();
    rock->explode(rocks, effects);

    EXPECT_FALSE(rock->alive);
    EXPECT_TRUE(rock->children.empty());
    ASSERT_EQ(rocks.size(), 3u);
    // Each half goes to the front in turn, so the second ends up ahead of the first and the
    // bystander slides to the back.
    EXPECT_EQ(rockAt(0), half1);
    EXPECT_EQ(rockAt(1), half0);
    EXPECT_EQ(rockAt(2), bystanderRock);
    EXPECT_EQ(half0->size, GetParam().halfSize);
    // Halves of size 6 arrive with their own two children ready, so a later break needs no
    // shaping; halves of size 3 have none.
    EXPECT_EQ(half0->children.size(), GetParam().halfSize > 3 ? 2u : 0u);

    // Five pieces, the bystander and the flash make seven. The pieces go in at the front (0 to 4)
    // and the flash at the back (6), which leaves the bystander at 5.
    ASSERT_EQ(effects.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        const auto* piece = dynamic_cast<const Debris*>(effect(i));
        ASSERT_NE(piece, nullptr);
        EXPECT_THAT(piece->colour, Vec3Eq({1, 1, 1}));
        EXPECT_EQ(piece->position.x, 30.0f);
    }
    EXPECT_EQ(effect(5), bystanderEffect);
    EXPECT_NE(dynamic_cast<const Flash*>(effect(6)), nullptr);
}

TEST_P(RockBreakBySize, HalvesSplitSymmetricallyAboutTheParentsMotion) {
    auto rock = preparedRock(GetParam().size);
    rock->explode(rocks, effects);
    const Rock& a = *rockAt(0);
    const Rock& b = *rockAt(1);
    for (const Rock* half : {&a, &b}) {
        EXPECT_THAT(half->position, IsVec3(Eq(30.0f), Eq(-40.0f), _));
        EXPECT_EQ(half->angle, 0.0f);
        EXPECT_GE(half->spin, 20.0f);
        EXPECT_LE(half->spin, 90.0f);
        EXPECT_NEAR(half->axis.length(), 1.0f, 1e-6);
        // The axis is made of uniform draws and not symmetric ones, so no component is negative.
        EXPECT_THAT(half->axis, IsVec3(Ge(0.0f), Ge(0.0f), Ge(0.0f)));
    }
    // One half gets the parent's velocity plus a random split and the other gets it minus the same
    // split, so the split cancels: twice 5 in x and twice 7 in y.
    EXPECT_NEAR(a.velocity.x + b.velocity.x, 10.0f, 1e-4);
    EXPECT_NEAR(a.velocity.y + b.velocity.y, 14.0f, 1e-4);
    EXPECT_EQ(a.velocity.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RockBreakBySize,
                         ::testing::Values(BreakCase{"Medium", 6, 3}, BreakCase{"Large", 12, 6}),
                         ByCaseName{});

TEST_F(RockBreak, DrawsSplitThenEachHalfThenTheDebrisInOrder) {
    // Preparing the children takes draws of its own, so the source is seeded only after it.
    auto rock = preparedRock(6);
    Random::seed(2024);
    // The split lies between -20 and 20. A draw of 0.75 gives 40 * 0.75 - 20 = 10, which sends the
    // first half off at 5 + 10 = 15 and the second at 5 - 10 = -5.
    const float dvx = 40.0f * Random::uniform() - 20.0f;
    const float dvy = 40.0f * Random::uniform() - 20.0f;
    const float spin0 = 20.0f + 70.0f * Random::uniform();
    const Vec3 axis0 = replayAxis();
    const float spin1 = 20.0f + 70.0f * Random::uniform();
    const Vec3 axis1 = replayAxis();
    struct Piece {
        Vec3 velocity, axis;
        float spin;
    } pieces[5];
    // Every draw has a statement of its own, which fixes the order; C++ leaves the order of a
    // function's arguments open.
    for (Piece& p : pieces) {
        const float vy = 30.0f * Random::symmetric();  // y before x
        const float vx = 30.0f * Random::symmetric();
        p.velocity = Vec3{vx, vy, 0};
        p.axis = replayAxis();
        p.spin = 40.0f + 100.0f * Random::uniform();
    }

    Random::seed(2024);
    rock->explode(rocks, effects);
    const Rock& half1 = *rockAt(0);
    const Rock& half0 = *rockAt(1);
    EXPECT_THAT(half0.velocity, IsVec3(Eq(5.0f + dvx), Eq(7.0f + dvy), _));
    EXPECT_THAT(half1.velocity, IsVec3(Eq(5.0f - dvx), Eq(7.0f - dvy), _));
    EXPECT_EQ(half0.spin, spin0);
    EXPECT_EQ(half1.spin, spin1);
    for (const auto& [half, axis] : {std::pair{&half0, axis0}, std::pair{&half1, axis1}}) {
        EXPECT_THAT(half->axis, Vec3Eq(axis));
    }
    // the last piece made is the first in the list
    for (int k = 0; k < 5; ++k) {
        const auto& piece = static_cast<const Debris&>(*effect(4 - k));
        EXPECT_THAT(piece.velocity, IsVec3(Eq(pieces[k].velocity.x), Eq(pieces[k].velocity.y), _))
            << "piece " << k;
        EXPECT_THAT(piece.axis, IsVec3(Eq(pieces[k].axis.x), _, Eq(pieces[k].axis.z)))
            << "piece " << k;
        EXPECT_EQ(piece.spin, pieces[k].spin) << "piece " << k;
    }
}

// Without prepareChildren() there are no halves to hand over, so the rock list keeps just its
// bystander. Debris and flash still come: 1 + 5 + 1 = 7 effects.
TEST_F(RockBreak, UnpreparedRockStillBreaksWithoutHalves) {
    auto rock = std::make_unique<Rock>();
    rock->size = 12;
    rock->explode(rocks, effects);
    EXPECT_FALSE(rock->alive);
    EXPECT_EQ(rocks.size(), 1u);
    EXPECT_EQ(effects.size(), 7u);
}

// Drawing in a real context, with the box model so that turns show in the outline.
class RockDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        testgl::useContext();
        glDisable(GL_CULL_FACE);  // every face, so the outline is the whole box
        rock.mesh.load(box.path());
        rock.mesh.normalise();
        rock.size = 6;
        rock.position = Vec3{10, 20, 0};
    }
    // Culling is state of the GL context, so it is switched back on for whatever draws there next.
    void TearDown() override { glEnable(GL_CULL_FACE); }

    // Starts inside out, so the first vertex sets both ends. If nothing is drawn it stays that way
    // and the range checks fail.
    struct Extent {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    };
    // Reads back the vertices that GL was given instead of pixels. The capture returns only the
    // primitives, so draw()'s own triangle count is kept in count.
    Extent drawnExtent() {
        Extent e;
        const auto drawn = testgl::captureFeedback([&] { count = rock.draw(); });
        for (const auto& p : drawn) {
            for (const auto& v : p.vertices) {
                e.minX = std::min(e.minX, v.position.x);
                e.maxX = std::max(e.maxX, v.position.x);
                e.minY = std::min(e.minY, v.position.y);
                e.maxY = std::max(e.maxY, v.position.y);
            }
        }
        return e;
    }

    testmodels::TempModel box{testmodels::boxModel};
    Rock rock;
    int count = 0;
};

// The box is twice as long in x as in y. At size 6 it spans 6 by 3 about (10, 20), which is 10 ± 3
// and 20 ± 1.5.
TEST_F(RockDrawing, PlacedAndScaledBySize) {
    const Extent e = drawnExtent();
    EXPECT_EQ(count, testmodels::boxTriangles);
    EXPECT_NEAR(e.minX, 7.0f, 1e-3);
    EXPECT_NEAR(e.maxX, 13.0f, 1e-3);
    EXPECT_NEAR(e.minY, 18.5f, 1e-3);
    EXPECT_NEAR(e.maxY, 21.5f, 1e-3);
}

// A quarter turn about z swaps the two extents, to 10 ± 1.5 and 20 ± 3. The axis has length 2 to
// show that only its direction matters.
TEST_F(RockDrawing, TumblesByAngleAboutItsAxis) {
    rock.angle = 90;
    rock.axis = Vec3{0, 0, 2};
    const Extent e = drawnExtent();
    EXPECT_NEAR(e.minX, 8.5f, 1e-3);
    EXPECT_NEAR(e.maxX, 11.5f, 1e-3);
    EXPECT_NEAR(e.minY, 17.0f, 1e-3);
    EXPECT_NEAR(e.maxY, 23.0f, 1e-3);
}

TEST_F(RockDrawing, CompilesItsDisplayListOnceAndRestoresState) {
    const auto before = testgl::currentDrawingState();
    EXPECT_EQ(rock.draw(), testmodels::boxTriangles);
    const auto list = rock.mesh.displayList;
    // GL never hands out 0 as the name of a display list, so 0 would mean that none was made.
    EXPECT_NE(list, 0u);
    EXPECT_EQ(rock.draw(), testmodels::boxTriangles);
    EXPECT_EQ(rock.mesh.displayList, list);
    EXPECT_EQ(testgl::currentDrawingState(), before);
}

// A seed of `count` triangles, each of its own corners.
std::string seedOf(const int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Triangle i lies in the plane x = i, so no two share a corner. For i = 2 the line is "2 0
        // 0  2 1 0  2 0 1".
        const std::string x = std::to_string(i);
        text += x + " 0 0  " + x + " 1 0  " + x + " 0 1\n";
    }
    return text;
}

// The limit itself is still allowed. Size 12 gets three passes, each multiplying by four, hence 64
// times the seed.
TEST_F(RockTest, GrowsFromASeedOfAsManyTrianglesAsItsLimit) {
    testsupport::ScratchFolder scratch;
    const std::string path = scratch.write("seed.raw", seedOf(rockSeedTriangleLimit));
    testing::internal::CaptureStdout();
    const Rock rock(path.c_str(), 12.0f, 0, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(rock.mesh.triangleCount(), 64 * rockSeedTriangleLimit);
}

// A function and not a string, so that a large seed is built, or a file read, only when its row
// runs and not when the table is set up.
struct OversizedSeed : testcases::NamedCase {
    std::function<std::string()> text;
};

class RockSeedBeyondItsLimit : public RockTest,
                               public ::testing::WithParamInterface<OversizedSeed> {};

// The most the refusal may take at once: the model reader's window of text as it grows, and
// the limit's triangles; never the rocks that the seed would grow into.
constexpr std::size_t refusalMemory =
    4 * ModelReader::longestNumber + 2 * rockSeedTriangleLimit * sizeof(Triangle);

// The title's rocks are shaped before the window opens, so this ends the game before it starts.
// The child reports on its way out the largest single request it made while reading.
TEST_P(RockSeedBeyondItsLimit, EndsTheProcessWithStatusMinusOneBeforeShapingAnything) {
    // In this style the child starts the test program afresh and runs this body again from its
    // first line, so it writes its own seed file before it reaches the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::ScratchFolder scratch;
    const std::string path = scratch.write("seed.raw", GetParam().text());
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            testsupport::counting::largest = 0;
            testsupport::counting::on = true;
            std::atexit([] {
                // Counting stops first, so that printing cannot add to the figure. The handler
                // captures nothing, because atexit takes a plain function; its data has to be
                // global.
                testsupport::counting::on = false;
                // Where allocations cannot be counted the check passes, so the expected output is
                // the same there.
                const bool small = !testsupport::allocationCountingWorks() ||
                                   testsupport::counting::largest <= refusalMemory;
                std::printf("%s\n", small ? "took little" : "took what the rocks would");
                std::fflush(stdout);
            });
            Rock rock(path.c_str(), 12.0f, 0, 1);
        },
        ::testing::ExitedWithCode(shownExitStatus(-1)),
        // the test runs again in the child, in a scratch folder of its own; Windows' simple
        // regular expressions have no character classes, and its folders end in backslashes
        "^Unable to use .*seed\\.raw: more than " + std::to_string(rockSeedTriangleLimit) +
            " triangles\ntook little\n$");
}

INSTANTIATE_TEST_SUITE_P(
    Rock, RockSeedBeyondItsLimit,
    ::testing::Values(OversizedSeed{{"OneAboveTheLimit"},
                                    [] { return seedOf(rockSeedTriangleLimit + 1); }},
                      OversizedSeed{{"Of1024"}, [] { return seedOf(1024); }},
                      OversizedSeed{{"Of2048"}, [] { return seedOf(2048); }},
                      OversizedSeed{{"Of4096"}, [] { return seedOf(4096); }},
                      OversizedSeed{{"TheTitle"},
                                    [] {
                                        // Only the bytes are taken: they are written to seed.raw
                                        // like every other row's, so one pattern fits all the
                                        // messages.
                                        return testsupport::fileBytes(
                                            std::string(RUBBLERUN_SOURCE_DIR) + "/data/title.raw");
                                    }}),
    ByCaseName{});

}  // namespace
