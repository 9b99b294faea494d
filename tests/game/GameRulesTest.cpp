// The rules of play on hand-placed fields: the controls, firing, hits and score, losing the
// ship, coming back, pausing, and the end of the game.

#include <GL/freeglut.h>

#include <string>
#include <vector>

#include "entities/Flash.h"
#include "entities/LightSlots.h"
#include "game/KeyModifiers.h"
#include "tests/game/GameFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Vec3Matchers.h"

namespace {

using ::testing::_;
using ::testing::FloatEq;

using gametest::GameFixture;
using Cues = std::vector<std::string>;

// Space serves both as the fire key and as the key that brings a lost ship back, so what a press
// does in these tests depends on whether the ship is alive at that moment.
constexpr int space = ' ';

// ---- controls ------------------------------------------------------------------------------

struct KeyStep {
    bool press;
    int key;
    // A bit mask of GLUT_ACTIVE_ values for this one step. Nothing carries over from the step
    // before, so a key released after alt was let go is written without alt.
    int modifiers;
};

constexpr int alt = GLUT_ACTIVE_ALT;

KeyStep down(const int key, const int modifiers = 0) {
    return {true, key, modifiers};
}
KeyStep up(const int key, const int modifiers = 0) {
    return {false, key, modifiers};
}

// The steps are played in order and the four expected values are compared once, after the last
// step, so a case says nothing about the states in between. A positive spin is a left turn and a
// negative one a right turn.
struct ControlCase {
    std::string name;
    std::vector<KeyStep> steps;
    float spin;
    bool strafeLeft, strafeRight, thrusting;
};

class Controls : public GameFixture, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(Controls, SetTheShipsTurnRateAndEngines) {
    const ControlCase& c = GetParam();
    for (const KeyStep& step : c.steps) {
        // The handlers are called directly here, not from inside a GLUT callback, which is where
        // GLUT can report the modifiers. The modifiers of this step therefore have to be in place
        // before the handler runs.
        KeyModifiers::override(step.modifiers);
        if (step.press) {
            game->onSpecialKey(step.key);
        } else {
            game->onSpecialKeyUp(step.key);
        }
    }
    EXPECT_EQ(game->ship->spin, c.spin);
    EXPECT_EQ(game->ship->strafeLeft, c.strafeLeft);
    EXPECT_EQ(game->ship->strafeRight, c.strafeRight);
    EXPECT_EQ(game->ship->thrusting, c.thrusting);
}

constexpr int left = GLUT_KEY_LEFT;
constexpr int right = GLUT_KEY_RIGHT;
constexpr int forward = GLUT_KEY_UP;
constexpr int back = GLUT_KEY_DOWN;

// The cases pin down two rules. The latest turn key pressed sets the spin, and releasing either
// arrow zeroes it even if the other is still held: left, right, then left up gives 180, -180, 0.
// With alt an arrow sets its strafe flag and leaves the spin as it was, so right followed by
// alt-left ends at -180 with strafeLeft set. A release clears strafe and turn together, with or
// without alt.
INSTANTIATE_TEST_SUITE_P(
    Game, Controls,
    ::testing::Values(
        ControlCase{"LeftTurnsLeft", {down(left)}, 180.0f, false, false, false},
        ControlCase{"RightTurnsRight", {down(right)}, -180.0f, false, false, false},
        ControlCase{"RightAfterLeftWins", {down(left), down(right)}, -180.0f, false, false, false},
        ControlCase{"ReleasingLeftStopsTheTurnWhileRightIsHeld",
                    {down(left), down(right), up(left)},
                    0.0f,
                    false,
                    false,
                    false},
        ControlCase{"ReleasingRightStopsTheTurnWhileLeftIsHeld",
                    {down(left), down(right), up(right)},
                    0.0f,
                    false,
                    false,
                    false},
        ControlCase{"AltLeftStrafesAndKeepsTheTurn",
                    {down(right), down(left, alt)},
                    -180.0f,
                    true,
                    false,
                    false},
        ControlCase{"AltRightStrafesAndKeepsTheTurn",
                    {down(left), down(right, alt)},
                    180.0f,
                    false,
                    true,
                    false},
        ControlCase{"ReleasingLeftClearsStrafeAndTurn",
                    {down(right), down(left, alt), up(left)},
                    0.0f,
                    false,
                    false,
                    false},
        ControlCase{"ReleasingRightClearsStrafeAndTurn",
                    {down(left), down(right, alt), up(right, alt)},
                    0.0f,
                    false,
                    false,
                    false},
        ControlCase{"ShiftAndCtrlAreIgnored",
                    {down(left, GLUT_ACTIVE_SHIFT | GLUT_ACTIVE_CTRL)},
                    180.0f,
                    false,
                    false,
                    false},
        ControlCase{"AltWithShiftStillStrafes",
                    {down(left, alt | GLUT_ACTIVE_SHIFT)},
                    0.0f,
                    true,
                    false,
                    false},
        ControlCase{"UpThrusts", {down(forward)}, 0.0f, false, false, true},
        ControlCase{"AltUpThrustsToo", {down(forward, alt)}, 0.0f, false, false, true},
        ControlCase{
            "ReleasingUpStopsThrust", {down(forward), up(forward)}, 0.0f, false, false, false},
        ControlCase{
            "DownDoesNothing", {down(back), down(back, alt), up(back)}, 0.0f, false, false, false}),
    ByCaseName{});

class ControlsAnyTime : public GameFixture {};

// Both conditions hold at once: the ship is lost first and the game is then paused. The keys must
// still change spin and thrust, because these are states of held keys and a press ignored here
// would be missing when play goes on.
TEST_F(ControlsAnyTime, ActWhileTheShipIsLostAndWhilePaused) {
    loseShip(2);
    game->onKey('p');
    game->onSpecialKey(GLUT_KEY_LEFT);
    game->onSpecialKey(GLUT_KEY_UP);
    EXPECT_EQ(game->ship->spin, 180.0f);
    EXPECT_TRUE(game->ship->thrusting);
}

// ---- firing --------------------------------------------------------------------------------

class Firing : public GameFixture {};

TEST_F(Firing, SpaceSoundsTheCueAndAddsAVolleyAtTheEnd) {
    // The list owns its shots through pointers, so this reference stays valid when the volley
    // makes the list grow.
    Shot& older = addShot({50.0f, 50.0f, 0.0f});
    game->onKey(space);
    EXPECT_EQ(sound.cues(), Cues{"fire"});
    // One shot placed by hand plus a volley of three makes four. The count in flight agrees
    // because addShot counts its shot as the ship's.
    ASSERT_EQ(game->shots.size(), 4u);
    EXPECT_EQ(game->shots.front().get(), &older);
    EXPECT_EQ(game->ship->shotsInFlight, 4);
}

TEST_F(Firing, DeclinedVolleyStillSoundsTheCue) {
    // The counter alone is raised while the list stays empty, so it is the counter that decides.
    // Three more would make 31, and the volley is then refused whole, not cut down to the shots
    // that would still fit.
    game->ship->shotsInFlight = 28;
    game->onKey(space);
    EXPECT_EQ(sound.cues(), Cues{"fire"});
    EXPECT_TRUE(game->shots.empty());
}

TEST_F(Firing, OtherKeysDoNothing) {
    // Capital P must not pause, since only the lower-case key does in these tests. The characters
    // are written as int because the list needs one element type for the loop to deduce.
    for (const int key : {int{'P'}, int{'a'}, 13, 0, 255}) {
        game->onKey(key);
    }
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(game->shots.empty());
    EXPECT_TRUE(sound.cues().empty());
}

// ---- hits and score ------------------------------------------------------------------------

class Hits : public GameFixture {};

// The shot lies 0.5 from both centres, well inside the radii of 3 and 6, so list order alone
// decides which rock is hit. One shot breaks one rock at most.
TEST_F(Hits, ShotTouchingTwoRocksHitsTheFirstInListOrder) {
    Rock& first = addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    Rock& second = addRock({60.0f, 61.0f, 0.0f}, 6.0f);
    Shot& shot = addShot({60.0f, 60.5f, 0.0f});

    // The hit test is called on its own, without update, so nothing is swept from the lists and
    // the references to the spent shot and the broken rock can still be read afterwards.
    game->shotVsRocks(shot);

    EXPECT_FALSE(shot.alive);
    EXPECT_FALSE(first.alive);
    EXPECT_TRUE(second.alive);
    EXPECT_EQ(game->score, 50) << "the small rock's value, not the medium one's";
    EXPECT_EQ(sound.cues(), Cues{"rock"});

    // a shot that has hit is spent: testing it again hits nothing more
    game->shotVsRocks(shot);
    EXPECT_TRUE(second.alive);
    EXPECT_EQ(game->score, 50);
    EXPECT_EQ(sound.cues(), Cues{"rock"});
}

TEST_F(Hits, BrokenRockStillInTheListIsPassedOver) {
    Rock& broken = addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    // The rock is marked as broken but left in the list, as happens between a hit and the removal
    // of dead rocks. The search must go on to the next rock at the same place, and the score rises
    // by 50 for that one alone.
    broken.alive = false;
    Rock& behind = addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    Shot& shot = addShot({60.0f, 60.0f, 0.0f});

    game->shotVsRocks(shot);

    EXPECT_FALSE(behind.alive);
    EXPECT_EQ(game->score, 50);
}

TEST_F(Hits, AFrameScoresEachHitAndRemovesShotsThatHit) {
    game->score = 100;
    addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    addRock({-60.0f, -60.0f, 0.0f}, 3.0f);
    // Without a rock left over, the two hits would clear the field and start the wait for the next
    // wave. This one is also the single rock counted at the end.
    addBystander();
    addShot({60.0f, 60.0f, 0.0f});
    addShot({-60.0f, -60.0f, 0.0f});
    Shot& miss = addShot({0.0f, 60.0f, 0.0f});

    game->update(16);

    // 100 to start with plus 50 for each of the two small rocks. The shots that hit also leave the
    // ship's count, which falls from 3 to 1, so that they make room for new volleys.
    EXPECT_EQ(game->score, 200);
    ASSERT_EQ(game->shots.size(), 1u);
    EXPECT_EQ(game->shots.front().get(), &miss);
    EXPECT_EQ(game->ship->shotsInFlight, 1);
    EXPECT_EQ(game->rocks.size(), 1u);
    EXPECT_EQ(sound.cues(), (Cues{"rock", "rock"}));
}

TEST_F(Hits, ShotsStillScoreWhileTheShipIsLost) {
    loseShip(2);
    addRock({60.0f, 60.0f, 0.0f}, 3.0f);
    addBystander();
    // The shot starts 2 below the rock's centre and is 1.5 below it after 50 ms, so it is within
    // the radius of 3 whether it is tested before or after it moves.
    addShot({60.0f, 58.0f, 0.0f}, {0.0f, 10.0f, 0.0f});

    game->update(50);

    EXPECT_EQ(game->score, 50);
    EXPECT_TRUE(game->shots.empty());
}

// ---- losing the ship and coming back -------------------------------------------------------

class ShipLoss : public GameFixture {};

TEST_F(ShipLoss, TouchingARockCostsTheShipAndALife) {
    game->ship->position = {30.0f, 30.0f, 0.0f};
    game->ship->velocity = {5.0f, 0.0f, 0.0f};
    game->ship->angle = 45.0f;
    game->ship->spin = 180.0f;
    game->ship->thrusting = true;
    game->ship->shotsInFlight = 0;
    // The rock's centre is 4 to the right of the ship, which puts the point halfway between them
    // at x = 32, where the flash is expected further down.
    Rock& rock = addRock({34.0f, 30.0f, 0.0f}, 3.0f, {1.0f, 0.0f, 0.0f});

    // With no time passing nothing moves, so the positions below can be compared exactly and the
    // wait is still the full 2000 ms.
    game->update(0);

    const TexturedShip& ship = *game->ship;
    EXPECT_FALSE(ship.alive);
    EXPECT_EQ(game->lives, 2);
    EXPECT_EQ(game->deathTimer, 2000);
    EXPECT_EQ(game->score, 0);
    EXPECT_EQ(sound.cues(), Cues{"ship"});
    EXPECT_THAT(ship.position, IsVec3(FloatEq(0), FloatEq(0), _));
    EXPECT_THAT(ship.velocity, IsVec3(FloatEq(0), _, _));
    EXPECT_FLOAT_EQ(ship.angle, 45.0f) << "the heading is kept";
    EXPECT_EQ(ship.spin, 180.0f);
    EXPECT_TRUE(ship.thrusting);
    EXPECT_TRUE(rock.alive) << "the rock flies on unharmed";
    EXPECT_EQ(game->rocks.size(), 1u);
    // the explosion is placed before the ship goes back to the centre: the flash halfway to
    // the rock, the pieces where the ship was
    ASSERT_FALSE(game->effects.empty());
    int flashes = 0;
    for (const auto& effect : game->effects) {
        // The effects share a base type, so the cast is what tells the flash from the pieces.
        // Exactly one flash is expected, while the number of pieces is left open.
        if (dynamic_cast<const Flash*>(effect.get()) != nullptr) {
            ++flashes;
            EXPECT_THAT(effect->position, IsVec3(FloatEq(32), FloatEq(30), _));
        } else {
            EXPECT_THAT(effect->position, IsVec3(FloatEq(30), FloatEq(30), _));
        }
    }
    EXPECT_EQ(flashes, 1);

    // the lost ship is no longer tested against rocks
    game->update(0);
    EXPECT_EQ(game->lives, 2);
}

TEST_F(ShipLoss, RockBrokenByAShotInTheSameFrameSparesTheShip) {
    Rock& rock = addRock({4.0f, 0.0f, 0.0f}, 3.0f);
    addShot({4.0f, 0.0f, 0.0f});
    // Checks the set-up: the ship would be lost if this rock were still whole when the ship is
    // tested. The test therefore depends on update handling shots against rocks before the ship
    // against rocks.
    ASSERT_TRUE(rock.collides(*game->ship));
    addBystander();

    game->update(0);

    EXPECT_TRUE(game->ship->alive);
    EXPECT_EQ(game->lives, 3);
    EXPECT_EQ(game->score, 50);
    EXPECT_EQ(sound.cues(), Cues{"rock"});
}

// The wait must be over before space works, and it is counted over several updates: 1500 ms is
// refused, 1500 + 600 = 2100 ms is granted. A refused press neither fires nor sounds the fire cue,
// which the empty list of cues at the end shows for both presses.
TEST_F(ShipLoss, RespawnIsRefusedAt1500msAndGrantedAt2100ms) {
    addBystander();
    game->ship->angle = 30.0f;
    loseShip(2);

    game->update(1500);
    game->onKey(space);
    EXPECT_FALSE(game->ship->alive);

    game->update(600);
    EXPECT_FALSE(game->ship->alive) << "no respawn without space";
    game->onKey(space);
    const TexturedShip& ship = *game->ship;
    EXPECT_TRUE(ship.alive);
    EXPECT_THAT(ship.position, IsVec3(FloatEq(0), FloatEq(0), _));
    EXPECT_THAT(ship.velocity, IsVec3(FloatEq(0), FloatEq(0), _));
    EXPECT_FLOAT_EQ(ship.angle, 30.0f);
    EXPECT_TRUE(game->shots.empty()) << "the key that respawns does not fire";
    EXPECT_TRUE(sound.cues().empty());
}

// The wait has to be exceeded, not just reached: at 2000 ms space is still refused, at 2001 ms it
// works.
TEST_F(ShipLoss, ExactlyTwoSecondsIsNotEnough) {
    addBystander();
    loseShip(2);
    game->update(2000);
    game->onKey(space);
    EXPECT_FALSE(game->ship->alive);
    game->update(1);
    game->onKey(space);
    EXPECT_TRUE(game->ship->alive);
}

TEST_F(ShipLoss, PausingLengthensTheWait) {
    addBystander();
    loseShip(2);
    game->update(1000);
    game->onKey('p');
    // These 5000 ms must not count towards the wait. If they did, the ship could come back at the
    // first press of space below.
    game->update(5000);
    game->onKey('p');
    game->update(1000);
    game->onKey(space);
    EXPECT_FALSE(game->ship->alive) << "only 2000 ms of play have passed";
    game->update(1);
    game->onKey(space);
    EXPECT_TRUE(game->ship->alive);
}

// ---- pause ---------------------------------------------------------------------------------

class Pause : public GameFixture {};

TEST_F(Pause, FreezesEverythingButTheStars) {
    game->ship->velocity = {5.0f, 0.0f, 0.0f};
    game->ship->thrusting = true;
    game->ship->spin = 180.0f;
    Rock& rock = addRock({60.0f, 60.0f, 0.0f}, 3.0f, {10.0f, 0.0f, 0.0f});
    Shot& shot = addShot({-60.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, 100);
    auto flash = std::make_unique<Flash>();
    // Ownership moves into the effects list on the next line, so the flash is reached through this
    // reference from then on. The object itself stays where it is.
    Flash& effect = *flash;
    game->effects.push_back(std::move(flash));
    game->waveTimer = 500;
    // The time gathered towards the next twinkle is kept outside the game object and may be left
    // over from earlier updates. Cleared here, the 350 ms below move the phase on by exactly one
    // step.
    resetTwinkleElapsed();
    game->starfield.phase = 0;

    game->onKey('p');
    game->update(350);

    EXPECT_TRUE(game->paused);
    EXPECT_EQ(game->starfield.phase, 1) << "the stars twinkle on";
    EXPECT_FLOAT_EQ(game->ship->position.x, 0.0f);
    EXPECT_FLOAT_EQ(game->ship->velocity.x, 5.0f);
    EXPECT_FLOAT_EQ(game->ship->angle, 0.0f);
    EXPECT_FLOAT_EQ(rock.position.x, 60.0f);
    EXPECT_FLOAT_EQ(shot.position.x, -60.0f);
    EXPECT_EQ(shot.lifetime, 100);
    EXPECT_EQ(effect.lifetime, 1000);
    EXPECT_EQ(game->waveTimer, 500);

    game->onKey('p');
    // Play goes on from the frozen values as if the pause had taken no time: in 50 ms the rock
    // moves 10 * 0.05 = 0.5, and the lifetimes and the wave timer each lose 50.
    game->update(50);
    EXPECT_FALSE(game->paused);
    // Only the direction is checked, because the engine and the turn also act on the ship during
    // this step.
    EXPECT_GT(game->ship->position.x, 0.0f);
    EXPECT_FLOAT_EQ(rock.position.x, 60.5f);
    EXPECT_EQ(shot.lifetime, 50);
    EXPECT_EQ(effect.lifetime, 950);
    EXPECT_EQ(game->waveTimer, 450);
}

TEST_F(Pause, SpaceWhilePausedFiresAVolleyThatWaitsForTheEndOfThePause) {
    addBystander();
    game->onKey('p');
    game->onKey(space);
    EXPECT_EQ(sound.cues(), Cues{"fire"}) << "the cue sounds at once";
    ASSERT_EQ(game->shots.size(), 3u);
    // A copy, not a reference, so that the start can still be compared after the shot has moved.
    const Vec3 start = game->shots.back()->position;

    game->update(500);
    EXPECT_FLOAT_EQ(game->shots.back()->position.x, start.x);

    game->onKey('p');
    game->update(100);
    // The last shot of the volley covers 3 units in 100 ms, that is 30 a second along x. The 500
    // ms spent in the pause would have added 15 more.
    EXPECT_NEAR(game->shots.back()->position.x, start.x + 3.0f, 1e-4f);
}

TEST_F(Pause, GameCannotEndWhilePaused) {
    addBystander();
    // No lives left and 5000 ms, far more than the 2000 that end the game in play, so the pause is
    // the one thing holding the title back.
    loseShip(0);
    game->onKey('p');
    game->update(5000);
    EXPECT_EQ(currentMode, game.get());
    EXPECT_TRUE(titleCalls.empty());
}

// ---- game over -----------------------------------------------------------------------------

class GameOver : public GameFixture {};

TEST_F(GameOver, LosingTheLastShipHandsOverToTheTitleInsideTheUpdate) {
    // The game has to know its window size beforehand, since it passes that size on to the title
    // when it hands over.
    game->onReshape(640, 480);
    Rock& rock = addRock({0.0f, 3.0f, 0.0f}, 3.0f, {0.0f, 20.0f, 0.0f});
    game->lives = 1;
    game->update(0);
    ASSERT_FALSE(game->ship->alive);
    EXPECT_EQ(game->lives, 0);

    game->update(1000);
    game->update(1000);
    EXPECT_EQ(currentMode, game.get()) << "2000 ms are not yet more than 2000 ms";
    EXPECT_TRUE(titleCalls.empty());

    // a rock's flash still holding an explosion light
    auto flash = std::make_unique<Flash>();
    LightSlots::acquire(*flash);
    // Makes sure the flash really holds the first slot, which is GL_LIGHT1. Otherwise the checks
    // that the light is freed would pass without proving anything.
    ASSERT_EQ(LightSlots::holder(0), flash.get());
    game->effects.push_back(std::move(flash));

    const float rockBefore = rock.position.y;
    game->update(1);

    EXPECT_EQ(currentMode, &title);
    // The title is entered before it is reshaped. The two zeros are the final score and the lives
    // left.
    EXPECT_EQ(titleCalls,
              (std::vector<std::string>{"title.onEnter(0,0)", "title.onReshape(640,480)"}));
    EXPECT_TRUE(title.currentAtEnter);
    EXPECT_EQ(LightSlots::holder(0), nullptr) << "leaving the game frees the explosion lights";
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    // the rest of that update still ran on the game's field
    EXPECT_NEAR(rock.position.y, rockBefore + 0.02f, 1e-4f);
    EXPECT_EQ(game->rocks.size(), 1u);
}

TEST_F(GameOver, LivesLeftMeanTheShipWaitsForSpaceForever) {
    addBystander();
    loseShip(1);
    // Five times the wait passes without a key press. Running out of time ends the game only when
    // no lives are left.
    game->update(10000);
    EXPECT_EQ(currentMode, game.get());
    EXPECT_FALSE(game->ship->alive);
    EXPECT_TRUE(titleCalls.empty());
}

}  // namespace
