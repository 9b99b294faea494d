// What each control of a pad presses: the same key events, with the same modifiers, as the
// keyboard's keys for that control; and what it does not press.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Frame.h"
#include "game/KeyModifiers.h"
#include "tests/gamepads/PadFixture.h"
#include "tests/support/GlWindow.h"
#include "tests/support/ParamNames.h"

namespace {

using namespace padtest;

// A button down or up, or an axis moved; each in a report of its own.
struct PadStep {
    // Exactly one of button and axis is set and the other stays at -1. Zero could not mark the
    // unused one, because SDL numbers its first button and its first axis 0.
    int button = -1;
    int axis = -1;
    // For a button, nonzero is down and 0 is up; for an axis it is the raw position, from -32768
    // to 32767 for a stick.
    int value = 0;
};

PadStep down(const SDL_GameControllerButton button) {
    return {button, -1, 1};
}
PadStep upOf(const SDL_GameControllerButton button) {
    return {button, -1, 0};
}
PadStep move(const SDL_GameControllerAxis axis, const int value) {
    return {-1, axis, value};
}

// Only changes the pad. Nothing reaches the log until the caller polls with frame(), so the caller
// decides which steps fall in one pass.
void apply(VirtualPad& pad, const PadStep& step) {
    if (step.button >= 0) {
        const auto button = static_cast<SDL_GameControllerButton>(step.button);
        step.value != 0 ? pad.press(button) : pad.release(button);
    } else {
        pad.axis(static_cast<SDL_GameControllerAxis>(step.axis), step.value);
    }
}

// A key through the keyboard's callbacks, with the modifiers held.
struct KeyStep {
    // The kind picks the callback the key goes through. Ordinary keys have no release kind, since
    // the log has no entry for one.
    enum Kind { special, specialUp, ordinary } kind;
    // A GLUT key code for the two special kinds and a character for an ordinary key.
    int key;
    int modifiers = 0;
};

// One control played in two ways that must give equal logs: the steps on a pad and the keys that
// stand for it. The name comes from the base, which is why each case below starts with an inner
// pair of braces.
struct MappingCase : testcases::NamedCase {
    std::vector<PadStep> pad;
    std::vector<KeyStep> keyboard;
    bool onTitle = false;
};

class PadMapping : public PadTest, public ::testing::WithParamInterface<MappingCase> {
protected:
    // Plays the case's keys and hands over what they logged, leaving the log empty so that the
    // pad's turn starts from nothing.
    Log playOnTheKeyboard() {
        for (const KeyStep& step : GetParam().keyboard) {
            switch (step.kind) {
                case KeyStep::special:
                    keyDown(step.key, step.modifiers);
                    break;
                case KeyStep::specialUp:
                    keyUp(step.key, step.modifiers);
                    break;
                case KeyStep::ordinary:
                    typeKey(static_cast<unsigned char>(step.key), step.modifiers);
                    break;
            }
        }
        return std::exchange(log, {});
    }

    // The first frame lets the game see the pad at rest before any step. Each step then takes 20
    // ms, so even the longest case, four steps, ends well before a held control would repeat and
    // add entries the keyboard's log lacks.
    Log playOnThePad() {
        VirtualPad& pad = plugIn();
        frame();
        for (const PadStep& step : GetParam().pad) {
            apply(pad, step);
            frame();
        }
        return std::exchange(log, {});
    }
};

TEST_P(PadMapping, PressesWhatTheKeyboardPressesForTheSameControl) {
    if (GetParam().onTitle) {
        // Start presses a different key on each screen. SetUp has already made the game current,
        // so the title has to replace it before either half is played.
        currentMode = &title;
    }
    // The keyboard goes first and must end with its keys up, as every case below does; a key left
    // down would share its hold with the pad and swallow the pad's release.
    const Log keyboard = playOnTheKeyboard();
    // Without this, two empty logs would compare equal and the test would pass with no key
    // reaching a screen.
    ASSERT_FALSE(keyboard.empty());
    EXPECT_EQ(playOnThePad(), keyboard);
}

constexpr KeyStep::Kind special = KeyStep::special;
constexpr KeyStep::Kind released = KeyStep::specialUp;
constexpr KeyStep::Kind typed = KeyStep::ordinary;
constexpr int space = ' ';

// The stick presses from half way, so -16384, half of 32768, is already enough. Going from -32768
// to 32767 in one step must release Left before pressing Right. Letting go of A or the trigger
// logs nothing: two pulls of the trigger give two shots, and the last pull can stay held at 20000
// without changing the result. A and the trigger share one fire control, so pulling the trigger
// while A is down adds no second shot, and neither does letting go of A while the trigger is held.
INSTANTIATE_TEST_SUITE_P(
    Controls, PadMapping,
    ::testing::Values(
        MappingCase{{"DpadLeftTurnsLikeLeft"},
                    {down(SDL_CONTROLLER_BUTTON_DPAD_LEFT), upOf(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
                    {{special, left}, {released, left}}},
        MappingCase{
            {"DpadRightTurnsLikeRight"},
            {down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), upOf(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
            {{special, right}, {released, right}}},
        MappingCase{{"DpadUpThrustsLikeUp"},
                    {down(SDL_CONTROLLER_BUTTON_DPAD_UP), upOf(SDL_CONTROLLER_BUTTON_DPAD_UP)},
                    {{special, up}, {released, up}}},
        MappingCase{{"StickHalfWayLeftTurnsLikeLeft"},
                    {move(SDL_CONTROLLER_AXIS_LEFTX, -16384), move(SDL_CONTROLLER_AXIS_LEFTX, 0)},
                    {{special, left}, {released, left}}},
        MappingCase{{"StickFullyRightTurnsLikeRight"},
                    {move(SDL_CONTROLLER_AXIS_LEFTX, 32767), move(SDL_CONTROLLER_AXIS_LEFTX, 0)},
                    {{special, right}, {released, right}}},
        MappingCase{{"StickUpThrustsLikeUp"},
                    {move(SDL_CONTROLLER_AXIS_LEFTY, -32768), move(SDL_CONTROLLER_AXIS_LEFTY, 0)},
                    {{special, up}, {released, up}}},
        MappingCase{
            {"StickUpAndLeftTurnsAndThrusts"},
            {move(SDL_CONTROLLER_AXIS_LEFTX, -30000), move(SDL_CONTROLLER_AXIS_LEFTY, -30000),
             move(SDL_CONTROLLER_AXIS_LEFTX, 0), move(SDL_CONTROLLER_AXIS_LEFTY, 0)},
            {{special, left}, {special, up}, {released, left}, {released, up}}},
        // from one end to the other in one report: the fingers roll from Left to Right
        MappingCase{{"StickFromLeftToRightLetsGoOfLeftFirst"},
                    {move(SDL_CONTROLLER_AXIS_LEFTX, -32768),
                     move(SDL_CONTROLLER_AXIS_LEFTX, 32767), move(SDL_CONTROLLER_AXIS_LEFTX, 0)},
                    {{special, left}, {released, left}, {special, right}, {released, right}}},
        MappingCase{
            {"LeftShoulderStrafesLikeAltLeft"},
            {down(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), upOf(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
            {{special, left, alt}, {released, left, alt}}},
        MappingCase{
            {"RightShoulderStrafesLikeAltRight"},
            {down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), upOf(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
            {{special, right, alt}, {released, right, alt}}},
        MappingCase{{"AFiresLikeSpace"},
                    {down(SDL_CONTROLLER_BUTTON_A), upOf(SDL_CONTROLLER_BUTTON_A),
                     down(SDL_CONTROLLER_BUTTON_A), upOf(SDL_CONTROLLER_BUTTON_A)},
                    {{typed, space}, {typed, space}}},
        MappingCase{{"RightTriggerFiresLikeSpace"},
                    {move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
                     move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0),
                     move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000)},
                    {{typed, space}, {typed, space}}},
        MappingCase{{"AAndTheTriggerTogetherFireOnce"},
                    {down(SDL_CONTROLLER_BUTTON_A), move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
                     upOf(SDL_CONTROLLER_BUTTON_A), move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)},
                    {{typed, space}}},
        MappingCase{{"StartInAGamePausesLikeP"},
                    {down(SDL_CONTROLLER_BUTTON_START), upOf(SDL_CONTROLLER_BUTTON_START)},
                    {{typed, 'p'}}},
        MappingCase{{"StartOnTheTitleStartsLikeSpace"},
                    {down(SDL_CONTROLLER_BUTTON_START), upOf(SDL_CONTROLLER_BUTTON_START)},
                    {{typed, space}},
                    true}),
    ByCaseName{});

// Controls that press nothing: the dead zone of the stick and the trigger, the stick pulled
// down (the keyboard's Down does nothing either), and the buttons and axes the game leaves free.
struct QuietCase : testcases::NamedCase {
    // No keyboard steps are needed here, as the expected log is the same for each case: empty.
    std::vector<PadStep> pad;
};

class PadQuiet : public PadTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(PadQuiet, PressesNothing) {
    VirtualPad& pad = plugIn();
    frame();
    // Polls after every step, so a press that a later step takes back would still be caught in the
    // log.
    for (const PadStep& step : GetParam().pad) {
        apply(pad, step);
        frame();
    }
    EXPECT_EQ(log, Log{});
}

// The limits are tried one unit short: 16383 where 16384 would press. The stick also jumps from
// -16383 straight to 16383, a wide swing that never reaches half way on either side. The free
// buttons are all down together before the first is let go. Back is down for a single frame of 20
// ms, far from the second it takes to quit.
INSTANTIATE_TEST_SUITE_P(
    Controls, PadQuiet,
    ::testing::Values(
        QuietCase{{"StickJustShortOfHalfWay"},
                  {move(SDL_CONTROLLER_AXIS_LEFTX, -16383), move(SDL_CONTROLLER_AXIS_LEFTX, 16383),
                   move(SDL_CONTROLLER_AXIS_LEFTY, -16383), move(SDL_CONTROLLER_AXIS_LEFTY, 0)}},
        QuietCase{{"StickPulledDown"},
                  {move(SDL_CONTROLLER_AXIS_LEFTY, 32767), move(SDL_CONTROLLER_AXIS_LEFTY, 0)}},
        QuietCase{{"TriggerJustShortOfHalfWay"},
                  {move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16383),
                   move(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)}},
        QuietCase{
            {"LeftTriggerAndRightStick"},
            {move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), move(SDL_CONTROLLER_AXIS_RIGHTX, -32768),
             move(SDL_CONTROLLER_AXIS_RIGHTY, 32767), move(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0),
             move(SDL_CONTROLLER_AXIS_RIGHTX, 0), move(SDL_CONTROLLER_AXIS_RIGHTY, 0)}},
        QuietCase{{"FreeButtons"},
                  {down(SDL_CONTROLLER_BUTTON_B), down(SDL_CONTROLLER_BUTTON_X),
                   down(SDL_CONTROLLER_BUTTON_Y), down(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                   down(SDL_CONTROLLER_BUTTON_LEFTSTICK), down(SDL_CONTROLLER_BUTTON_RIGHTSTICK),
                   upOf(SDL_CONTROLLER_BUTTON_B), upOf(SDL_CONTROLLER_BUTTON_X),
                   upOf(SDL_CONTROLLER_BUTTON_Y), upOf(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                   upOf(SDL_CONTROLLER_BUTTON_LEFTSTICK), upOf(SDL_CONTROLLER_BUTTON_RIGHTSTICK)}},
        // Back presses nothing by itself; only held for a second does it quit
        QuietCase{{"BackTapped"},
                  {down(SDL_CONTROLLER_BUTTON_BACK), upOf(SDL_CONTROLLER_BUTTON_BACK)}}),
    ByCaseName{});

// Checks that the stick has two thresholds, one for pressing and a lower one for letting go, by
// walking it back and forth between them.
class PadDeadZone : public PadTest {};

// Pushed from half way, let go inside three eighths: a stick resting near the edge does not
// chatter.
TEST_F(PadDeadZone, StickLetsGoOnlyWellInsideWhereItPressed) {
    VirtualPad& pad = plugIn();
    frame();
    // Moves the stick, polls once and returns only what that move logged, so each line below is
    // judged alone. The stick keeps its hold from one call to the next, which makes the order of
    // the calls matter.
    const auto at = [&](const int value) {
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, value);
        frame();
        return std::exchange(log, {});
    };
    EXPECT_EQ(at(-20000), (Log{"game.special(100,0)"}));
    EXPECT_EQ(at(-16000), Log{}) << "still held short of half way";
    // Three eighths of 32768 is 12288, so -12289 is the last position that still holds and -12288
    // the first that lets go.
    EXPECT_EQ(at(-12289), Log{}) << "still held just outside three eighths";
    EXPECT_EQ(at(-12288), (Log{"game.up(100,0)"}));
    // The same kind of position that kept the hold at -16000 must not start one: between the two
    // thresholds, what happens depends on whether Left is already held.
    EXPECT_EQ(at(-16383), Log{}) << "not yet half way again";
    EXPECT_EQ(at(-16384), (Log{"game.special(100,0)"}));
    EXPECT_EQ(at(0), (Log{"game.up(100,0)"}));
}

class PadModifiers : public PadTest {};

// The pad presses with its own modifiers, whatever the keyboard holds, and leaves the
// keyboard's as they were for the next key.
TEST_F(PadModifiers, APressCarriesThePadsOwnAndLeavesTheKeyboardsAsTheyWere) {
    VirtualPad& pad = plugIn();
    frame();
    // Set directly, because keyDown and its fellows put the modifiers back to 0 when they finish
    // and would wipe out the Shift this test depends on.
    KeyModifiers::override(1);  // Shift on the keyboard
    pad.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    frame();
    // The shoulder is still down, yet Up must carry 0: Alt belongs to the strafe alone and does
    // not spread to the pad's other controls.
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    frame();
    // The shoulder's entry shows 4 and not 5, so the keyboard's Shift is replaced for the press
    // and not added to.
    EXPECT_EQ(log, (Log{"game.special(100,4)", "game.special(101,0)"}));
    EXPECT_EQ(KeyModifiers::current(), 1);
}

// The real main loop's pass: the idle callback reads the pads before it asks for the next frame.
class PadIdle : public PadTest {
protected:
    void SetUp() override {
        // The window comes first because the idle callback asks for a new frame, which needs one.
        // If it cannot be opened, the assertion leaves SetUp at once and googletest skips the test
        // body.
        ASSERT_TRUE(openTestWindow()) << "no X display";
        PadTest::SetUp();
    }
};

TEST_F(PadIdle, TheIdleCallbackReadsThePads) {
    VirtualPad& pad = plugIn();
    // Stands in for frame() and does not use the fixture's clock. This first pass lets the game
    // see the pad before anything is pressed.
    idleCallback();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(log, Log{}) << "nothing before the next pass";
    // One pass is enough for the press to reach the screen, with no direct call to the polling
    // from the test.
    idleCallback();
    EXPECT_EQ(log, (Log{"game.key(32,0)"}));
}

}  // namespace
