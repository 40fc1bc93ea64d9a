// Key names, the menu arithmetic and the input functions.
#include <gtest/gtest.h>

#include "game/globals.hpp"
#include "game/input.hpp"
#include "game_test.hpp"
#include "plat/input_events.hpp"
#include "plat/platform.hpp"

namespace {

using namespace game;

// Each named code must map to its name, and codes with no name, including 0, negative codes and
// codes past 255, must give the empty string.
TEST(KeyNames, TableOfCodes) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {8, "Backspace"},      {9, "Tab"},           {12, "Clear"},         {13, "Return"},
        {27, "Escape"},        {32, "Space"},        {33, "Page Up"},       {37, "Left"},
        {40, "Down"},          {46, "Delete"},       {48, "0"},             {57, "9"},
        {65, "A"},             {81, "Q"},            {90, "Z"},             {91, "Sys key Left"},
        {92, "Sys key Right"}, {96, "Numpad 0"},     {100, "Numpad 4"},     {105, "Numpad 9"},
        {106, "Numpad *"},     {107, "Numpad +"},    {109, "Numpad -"},     {110, "Numpad ."},
        {111, "Numpad /"},     {112, "F1"},          {122, "F11"},          {123, "F12"},
        {160, "Left Shift"},   {163, "Right Control"}, {165, "Right Alt"},  {186, "Semi-colon"},
        {187, "Equals"},       {188, "Comma"},       {189, "Minus"},        {190, "Period"},
        {191, "Slash"},        {192, "Tilde"},       {219, "Bracket Open"}, {221, "Bracket Close"},
        {222, "Quote"},        {226, "Backslash"},   {19, "Pause"},         {47, "Help"},
        {144, "Num Lock"},     {145, "Scroll Lock"},
        // without a name
        {0, ""},               {108, ""},            {150, ""},             {220, ""},
        {255, ""},             {300, ""},            {-1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(keytostring(c.code), c.name) << "code " << c.code;
}

TEST(MenuArithmetic, WrapLimitToggleRound) {
    // Out-of-range values jump to the opposite end instead of clamping: -1 below 0 becomes the
    // top, 2, and 3 above 2 becomes the bottom, 0.
    EXPECT_EQ(wrapvalue(-1, 0, 2), 2);
    EXPECT_EQ(wrapvalue(3, 0, 2), 0);
    EXPECT_EQ(wrapvalue(5, 0, 2), 0);  // no modulo
    EXPECT_EQ(wrapvalue(1, 0, 2), 1);
    // However far below the range a value lies, it lands on the top: -7 with the range 1 to 16
    // gives 16.
    EXPECT_EQ(wrapvalue(-7, 1, 16), 16);
    // limitvalue clamps instead, and passes a value already inside the range through unchanged,
    // fractions included.
    EXPECT_EQ(limitvalue(3, 0, 2), 2);
    EXPECT_EQ(limitvalue(-1, 0, 2), 0);
    EXPECT_EQ(limitvalue(1.5f, 0, 2), 1.5f);
    // toggle gives 1 only for 0; any other value, -3 included, gives 0.
    EXPECT_EQ(toggle(0), 1);
    EXPECT_EQ(toggle(1), 0);
    EXPECT_EQ(toggle(-3), 0);
    // The Round cases all match adding 0.5 and truncating toward zero: 2.49 gives 2.99 and so 2,
    // -1.7 gives -1.2 and so -1, and -2.5 gives -2.0 and so -2.
    EXPECT_EQ(Round(2.5), 3);
    EXPECT_EQ(Round(2.49), 2);
    EXPECT_EQ(Round(-1.7), -1);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(0.0), 0);
}

using gametest::GameTest;

// A down followed at once by an up leaves one pending hit with the key not held, so readers of the
// held state see it released.
void press(int vk) {
    plat::PostKey(vk, true);
    plat::PostKey(vk, false);
}

class InputTest : public GameTest {
protected:
    // Installs a headless backend with one joystick and stores the count in joyon, which the input
    // functions check before reading any joystick; a failing ASSERT here ends only this helper,
    // not the test.
    void withjoystick() {
        plat::HeadlessConfig config;
        config.joysticks = 1;
        install(config);
        joyon = plat::JoyCount();
        ASSERT_EQ(joyon, 1);
    }
};

TEST_F(InputTest, OneCursorPressMovesTheMenuOneStep) {
    press(40);
    EXPECT_EQ(menumove(), 1);  // KeyHit(40) took the press; the binding query sees 0
    EXPECT_EQ(menumove(), 0);
    // Key 38 is the other cursor direction and gives -1.
    press(38);
    EXPECT_EQ(menumove(), -1);
}

// menumove adds up every source in one call instead of stopping at the first: one cursor hit plus
// two hits on the bound key give 3, and hits in opposite directions cancel.
TEST_F(InputTest, MenuMoveAddsCursorAndBoundKeys) {
    control_up = 87;    // W
    control_down = 83;  // S
    press(40);
    press(83);
    press(83);
    EXPECT_EQ(menumove(), 3);
    press(38);
    press(40);
    EXPECT_EQ(menumove(), 0);
    press(87);
    EXPECT_EQ(menumove(), -1);
}

// Codes below 0 or above 255 are read as not pressed, for steering, jumping and the menu alike.
TEST_F(InputTest, BindingsOutsideTheKeyTableReadNothing) {
    control_left = 300;
    control_right = -5;
    control_jump = 1000;
    control_up = 256;
    EXPECT_EQ(controlx(), 0);
    EXPECT_EQ(controljump(), 0);
    EXPECT_EQ(menumove(), 0);
}

// Keys give 1 per direction and the stick adds 1 only at full deflection: right plus a stick at
// 1.0 gives 2, at 0.99 only 1, and a stick at -1.0 cancels the key. On y the stick's sign flips:
// +1.0 gives -1, and -1.0 adds to the up key for 2.
TEST_F(InputTest, SteeringWithKeysAndStick) {
    withjoystick();
    struct Case {
        bool right, left, up, down;
        float jx, jy;
        int x, y;
    };
    const Case cases[] = {
        {true, false, false, false, 1.0f, 0, 2, 0},     {true, false, false, false, -1.0f, 0, 0, 0},
        {true, false, false, false, 0.99f, 0, 1, 0},    {false, true, false, false, 0, 0, -1, 0},
        {false, false, true, false, 0, 0, 0, 1},        {false, false, false, true, 0, 0, 0, -1},
        {false, false, false, false, 0, 1.0f, 0, -1},   {false, false, true, false, 0, -1.0f, 0, 2},
        {true, true, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Every binding and axis is posted in each round, so no state carries over from the
        // previous case.
        plat::PostKey(control_right, c.right);
        plat::PostKey(control_left, c.left);
        plat::PostKey(control_up, c.up);
        plat::PostKey(control_down, c.down);
        plat::PostJoyAxis(0, c.jx);
        plat::PostJoyAxis(1, c.jy);
        EXPECT_EQ(controlx(), c.x);
        EXPECT_EQ(controly(), c.y);
    }
}

// 2 marks the first call after a fresh press, 1 each later call while the key stays down, and 0
// once it is released.
TEST_F(InputTest, JumpIsPressedThenHeld) {
    plat::PostKey(control_jump, true);
    EXPECT_EQ(controljump(), 2);
    EXPECT_EQ(controljump(), 1);
    plat::PostKey(control_jump, true, true);  // auto-repeat is not a press
    EXPECT_EQ(controljump(), 1);
    plat::PostKey(control_jump, false);
    EXPECT_EQ(controljump(), 0);
}

TEST_F(InputTest, JoystickJumpOutranksTheKey) {
    withjoystick();
    // With the joystick button down, controljump answers from the button and returns before
    // reading the jump key.
    plat::PostJoyButton(0, true);
    press(control_jump);
    EXPECT_EQ(controljump(), 2);
    // The key press was not asked for and is still counted.
    plat::PostJoyButton(0, false);
    // The button is up now, so the key's pending hit answers 2; press already released the key, so
    // the next call gives 0.
    EXPECT_EQ(controljump(), 2);
    EXPECT_EQ(controljump(), 0);
}

// controlshoot counts fresh hits, so a key kept down answers only once.
TEST_F(InputTest, ShootCountsPressesOnly) {
    plat::PostKey(control_shoot, true);
    EXPECT_EQ(controlshoot(), 1);
    EXPECT_EQ(controlshoot(), 0);  // held is not enough
}

TEST_F(InputTest, MenuEnterStopsAtTheFirstInputThatAnswers) {
    // menuenter checks the shoot binding before the jump binding and Return, and returns at the
    // first that answers, leaving the other hits pending.
    press(control_shoot);
    press(control_jump);
    press(13);
    EXPECT_EQ(menuenter(), 1);
    // Neither the jump key nor Return was asked for.
    EXPECT_EQ(controljump(), 2);
    EXPECT_EQ(plat::KeyHit(13), 1);

    // With only Return pending it answers once and then has nothing left.
    press(13);
    EXPECT_EQ(menuenter(), 1);
    EXPECT_EQ(menuenter(), 0);
}

TEST_F(InputTest, MenuEscapeFromKeyOrJoystickBackButton) {
    press(27);
    EXPECT_EQ(menuescape(), 1);
    EXPECT_EQ(menuescape(), 0);
    // Button 2 is ignored while joyon is still 0 from the fixture; after withjoystick the same
    // button answers.
    plat::PostJoyButton(2, true);
    EXPECT_EQ(menuescape(), 0);  // no joystick was found
    withjoystick();
    plat::PostJoyButton(2, true);
    EXPECT_EQ(menuescape(), 1);
}

// While the stick is held at full deflection, joycheck counts calls and a step comes out on every
// 16th call, at calls 16 and 32 here.
TEST_F(InputTest, JoystickMenuStepRepeatsEverySixteenCalls) {
    withjoystick();
    plat::PostJoyAxis(1, 1.0f);  // held from the start: joycheck starts at 0
    std::vector<int> steps;
    for (int i = 0; i < 40; ++i) steps.push_back(menumove());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(steps[i], (i == 15 || i == 31) ? 1 : 0) << "call " << i + 1;

    plat::PostJoyAxis(1, 0);
    EXPECT_EQ(menumove(), 0);
    // Releasing leaves joycheck at 16, so the next full deflection steps at once and then waits
    // another 16 calls.
    EXPECT_EQ(joycheck, 16);
    plat::PostJoyAxis(1, -1.0f);
    EXPECT_EQ(menumove(), -1);  // at once after a rest
    for (int i = 0; i < 15; ++i) EXPECT_EQ(menumove(), 0);
    EXPECT_EQ(menumove(), -1);

    // Partly deflected: no step, but the count restarts.
    plat::PostJoyAxis(1, 0);
    menumove();
    plat::PostJoyAxis(1, 0.5f);
    // From 0, a later full push needs 16 calls before its first step.
    EXPECT_EQ(menumove(), 0);
    EXPECT_EQ(joycheck, 0);
}

// With joyon 0, menumove neither reads the axis nor touches joycheck, which keeps the 5 set here.
TEST_F(InputTest, NoJoystickCallsWithoutAJoystick) {
    joyon = 0;
    joycheck = 5;
    plat::PostJoyAxis(1, 1.0f);
    EXPECT_EQ(menumove(), 0);
    EXPECT_EQ(joycheck, 5);
}

TEST_F(InputTest, AnyKeyStopsAtTheFirstPressedCode) {
    // anykey stops at the first pressed code and consumes only that hit: 70 is taken, and 80 stays
    // pending until KeyHit reads it.
    press(70);
    press(80);
    EXPECT_EQ(anykey(), 1);
    EXPECT_EQ(plat::KeyHit(70), 0);
    EXPECT_EQ(plat::KeyHit(80), 1);
    EXPECT_EQ(anykey(), 0);
}

// keyhold drops pending hits, ignores a key already down when it starts, and returns the code of
// the next fresh press: 66 counts only after the release and press scheduled 2 and 4 ms ahead.
TEST_F(InputTest, KeyHoldTakesTheNextFreshPress) {
    press(65);                    // before the call: flushed
    plat::PostKey(66, true);      // held through the call
    const int64_t now = backend->now() / 60;  // in microseconds
    backend->key_up(0, 66, now + 2000);
    backend->key_down(0, 66, now + 4000);
    EXPECT_EQ(keyhold(), 66);
    EXPECT_EQ(plat::KeyHit(65), 0);

    // A tap scheduled 2 ms ahead ends the next call with its code.
    backend->tap(0, 27, backend->now() / 60 + 2000);
    EXPECT_EQ(keyhold(), 27);  // Escape can be captured too
}

// wait takes seconds: 0.05 lasts at least 50 ms, and a space tap scheduled 5 ms ahead cuts a
// 10-second wait to under one second.
TEST_F(InputTest, WaitEndsOnTimeOrKey) {
    const int32_t start = plat::MilliSecs();
    wait(0.05f);
    EXPECT_GE(plat::MilliSecs() - start, 50);

    backend->tap(0, 32, backend->now() / 60 + 5000);
    const int32_t second = plat::MilliSecs();
    wait(10.0f);
    EXPECT_LT(plat::MilliSecs() - second, 1000);
}

}  // namespace
