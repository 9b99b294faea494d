#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "entities/Clock.h"
#include "entities/Debris.h"
#include "entities/Flash.h"
#include "entities/LightSlots.h"
#include "entities/Rock.h"
#include "entities/Ship.h"
#include "entities/Shot.h"
#include "tests/entities/TestModels.h"
#include "tests/support/GameView.h"
#include "tests/support/allocations/AllocationCount.h"

// Counts our own allocations (operator new); the renderer's, on its worker threads or in C,
// are not counted. Under AddressSanitizer, which owns operator new, the tests skip.
namespace {

using testsupport::allocationsDuring;

class Allocation : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::allocationCountingWorks()) {
            GTEST_SKIP() << "the sanitizer owns operator new";
        }
        testgl::useContext();
        LightSlots::reset();
        Clock::overrideElapsedMilliseconds(0);
    }
    void TearDown() override {
        LightSlots::reset();
        Clock::overrideElapsedMilliseconds(std::nullopt);
    }
};

TEST_F(Allocation, EntitiesAllocateNothingWhileTheyUpdateOrDraw) {
    const testmodels::TempModel model{testmodels::boxModel};
    TexturedShip ship(model.path(), nullptr);
    ship.thrusting = ship.strafeLeft = ship.strafeRight = true;
    ship.spin = 180;
    Shot shot(Vec3{}, 10, Vec3{30, 0, 0});
    Flash flash;
    LightSlots::acquire(flash);
    Debris piece(Vec3{1, 0, 0});
    Rock rock(Rock::modelPath, 6, 0, 5);

    auto frame = [&] {
        ship.update(16);
        shot.update(16);
        flash.update(16);
        piece.update(16);
        rock.update(16);
        ship.draw();
        shot.draw();
        flash.draw();
        piece.draw();
        rock.draw();
    };
    // the first frame compiles the rock's display list; over the first two the renderer builds
    // the shaders it needs, which it does when the frame is finished
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        frame();
        glFinish();
    }
    EXPECT_EQ(allocationsDuring(frame), 0);
}

TEST_F(Allocation, RockBreakAllocatesOnlyItsEffectsAndListPlaces) {
    auto rock = std::make_unique<Rock>();
    rock->size = 12;
    rock->prepareChildren();
    RockList rocks;
    EntityList effects;
    // one flash and five debris, with a list place each, and list places for the two halves
    constexpr long expected = 6 + 6 + 2;
    EXPECT_EQ(allocationsDuring([&] { rock->explode(rocks, effects); }), expected);
    EXPECT_EQ(rocks.size(), 2u);
    EXPECT_EQ(effects.size(), 6u);
}

}  // namespace
