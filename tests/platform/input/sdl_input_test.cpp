// The real backend's input: SDL events, pushed into SDL's own queue or
// coming from a virtual game pad, reach the key and joystick state.
#include <gtest/gtest.h>

#include <filesystem>

#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "sdl/sdl_backend.hpp"

namespace {

// Installs the SDL backend on SDL's dummy drivers and keeps a pointer to it, so tests can run its
// event pump themselves; TearDown puts a headless backend back.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::filesystem::current_path();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        auto backend = std::make_unique<plat::SdlBackend>();
        // The raw pointer is taken before ownership moves and stays usable until TearDown replaces
        // the backend.
        backend_ = backend.get();
        plat::InstallBackend(std::move(backend));
    }
    void TearDown() override {
        plat::InstallHeadless();
        SDL_ResetHints();
        std::filesystem::current_path(cwd_);
    }

    // The scancode and keycode are set separately, so a test can give them different keys, as a
    // non-US layout does.
    static void PushKey(bool down, SDL_Scancode scancode, SDL_Keycode keycode, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = keycode;
        // ASSERT in a void helper returns only from the helper; the calling test still records the
        // failure.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // What Flip and WaitTimer do after their wait.
    void Pump() { backend_->pump_events(); }

    plat::SdlBackend* backend_ = nullptr;
    std::filesystem::path cwd_;
};

TEST_F(SdlInput, KeyEventsBecomeVirtualKeyPressesAndHolds) {
    PushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, /*repeat=*/true);
    PushKey(true, SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    // The expected codes show the keycode deciding the virtual key: 'a' gives 65, and the US
    // letter of the Q scancode, 81, stays untouched.
    PushKey(true, SDL_SCANCODE_Q, 'a');  // a layout with A where US has Q
    // The right shift key is expected as its own code 161, with the generic shift code 16 left at
    // 0.
    PushKey(true, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT);
    Pump();
    // The two repeated Return events add nothing, so the count is 1.
    EXPECT_EQ(plat::KeyHit(13), 1);
    EXPECT_EQ(plat::KeyDown(13), 1);
    EXPECT_EQ(plat::KeyHit(65), 1);
    EXPECT_EQ(plat::KeyHit(81), 0);
    EXPECT_EQ(plat::KeyHit(161), 1);
    EXPECT_EQ(plat::KeyHit(16), 0);
    PushKey(false, SDL_SCANCODE_RETURN, SDLK_RETURN);
    Pump();
    EXPECT_EQ(plat::KeyDown(13), 0);
    // Releasing Return leaves right shift down.
    EXPECT_EQ(plat::KeyDown(161), 1);
}

TEST_F(SdlInput, KeysWithoutACodeLeaveTheTableAlone) {
    // A key with no virtual-key code must leave all 256 counts at 0.
    PushKey(true, SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP);
    Pump();
    for (int vk = 0; vk < 256; ++vk) ASSERT_EQ(plat::KeyHit(vk), 0) << vk;
}

TEST_F(SdlInput, NoPadMeansNoJoystick) {
    EXPECT_EQ(plat::JoyCount(), 0);
    EXPECT_EQ(plat::JoyHit(0), 0);
    EXPECT_EQ(plat::JoyX(), 0.0f);
}

TEST_F(SdlInput, WindowCloseEndsTheProgramWithStatusZero) {
    // The threadsafe style re-runs the test binary for the child instead of only forking, which
    // SDL's threads can need.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            backend_->pump_events();
            std::exit(3);  // not reached when the quit ends the program
        },
        ::testing::ExitedWithCode(0), "");
}

// A virtual pad that SDL knows as a game controller.
class SdlPad : public SdlInput {
protected:
    void SetUp() override {
        SdlInput::SetUp();
        // Virtual joysticks need the joystick subsystem, and the game-controller one lets SDL
        // treat the pad as a mapped controller.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // A controller-type virtual pad with every controller axis and button and no hats.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        // The platform's joystick count must see the pad before the test opens its own handle to
        // set values.
        ASSERT_EQ(plat::JoyCount(), 1);
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The test's handle is closed before the base TearDown replaces the backend.
        if (pad_) SDL_JoystickClose(pad_);
        SdlInput::TearDown();
    }
    // Each change is pumped at once, so the state read right after it already includes the change.
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
        Pump();
    }
    void Axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(pad_, a, v);
        Pump();
    }
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(SdlPad, FaceButtonsSouthEastWestAreButtonsZeroOneTwo) {
    struct Case {
        SDL_GameControllerButton button;
        int want;
    };
    for (Case c : {Case{SDL_CONTROLLER_BUTTON_A, 0}, Case{SDL_CONTROLLER_BUTTON_B, 1}, Case{SDL_CONTROLLER_BUTTON_X, 2}}) {
        SCOPED_TRACE(c.want);
        Button(c.button, true);
        EXPECT_EQ(plat::JoyDown(c.want), 1);
        // Only the button pressed in this round shows a hit; the previous rounds' hits were
        // consumed by their own queries.
        for (int b = 0; b < 3; ++b) EXPECT_EQ(plat::JoyHit(b), b == c.want ? 1 : 0) << b;
        Button(c.button, false);
        EXPECT_EQ(plat::JoyDown(c.want), 0);
    }
}

TEST_F(SdlPad, LeftStickReadsZeroAtRestAndExactlyOneAtFullDeflection) {
    struct Case {
        Sint16 raw;
        float want;
    };
    // Small values such as 1500 and -7000 fall in the rest zone and read 0, while -32768 and
    // -32767 both read exactly -1, like 32767 reads 1.
    for (Case c : {Case{0, 0}, Case{1500, 0}, Case{-7000, 0}, Case{32767, 1}, Case{-32768, -1}, Case{-32767, -1}}) {
        SCOPED_TRACE(c.raw);
        Axis(SDL_CONTROLLER_AXIS_LEFTX, c.raw);
        Axis(SDL_CONTROLLER_AXIS_LEFTY, c.raw);
        EXPECT_EQ(plat::JoyX(), c.want);
        EXPECT_EQ(plat::JoyY(), c.want);
    }
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 16384);
    // 16384 is about half the range and must read between 0.4 and 1.
    EXPECT_GT(plat::JoyY(), 0.4f);
    EXPECT_LT(plat::JoyY(), 1.0f);  // part way is not a full push
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the other stick is not read
    // X is still -1 from the last case, because the right stick is not read.
    EXPECT_EQ(plat::JoyX(), -1.0f);
}

TEST_F(SdlPad, DpadIsAFullPushOfTheAxes) {
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    // With the left stick at rest, the d-pad sets the axes to a full push.
    EXPECT_EQ(plat::JoyY(), 1.0f);
    EXPECT_EQ(plat::JoyX(), 0.0f);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(plat::JoyX(), -1.0f);
    Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(plat::JoyX(), 0.0f);
    EXPECT_EQ(plat::JoyY(), 0.0f);
    // D-pad presses move the axes only and are not counted as button hits.
    for (int b = 0; b < 32; ++b) EXPECT_EQ(plat::JoyHit(b), 0) << b;  // no button presses
}

}  // namespace

// A virtual stick SDL has no controller mapping for: read raw.
class SdlRawStick : public SdlInput {
protected:
    void SetUp() override {
        SdlInput::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // An unknown-type stick with 3 axes, 6 buttons and 1 hat, which SDL has no controller
        // mapping for.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 6, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        // Makes sure the raw path is tested and not the controller mapping.
        ASSERT_FALSE(SDL_IsGameController(index));
        ASSERT_EQ(plat::JoyCount(), 1);
        stick_ = SDL_JoystickOpen(index);
        ASSERT_NE(stick_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (stick_) SDL_JoystickClose(stick_);
        SdlInput::TearDown();
    }
    SDL_Joystick* stick_ = nullptr;
};

TEST_F(SdlRawStick, ButtonsKeepTheirNumbers) {
    // Unmapped buttons keep SDL's own numbers, 5 and 2.
    SDL_JoystickSetVirtualButton(stick_, 5, 1);
    SDL_JoystickSetVirtualButton(stick_, 2, 1);
    Pump();
    EXPECT_EQ(plat::JoyHit(5), 1);
    EXPECT_EQ(plat::JoyHit(2), 1);
    EXPECT_EQ(plat::JoyHit(0), 0);
    SDL_JoystickSetVirtualButton(stick_, 5, 0);
    Pump();
    EXPECT_EQ(plat::JoyDown(5), 0);
    EXPECT_EQ(plat::JoyDown(2), 1);
}

TEST_F(SdlRawStick, FirstTwoAxesAndTheHatSteer) {
    SDL_JoystickSetVirtualAxis(stick_, 0, 32767);
    SDL_JoystickSetVirtualAxis(stick_, 1, 3000);  // inside the rest zone
    SDL_JoystickSetVirtualAxis(stick_, 2, -32768);  // a third axis is not read
    Pump();
    EXPECT_EQ(plat::JoyX(), 1.0f);
    EXPECT_EQ(plat::JoyY(), 0.0f);
    // A pushed hat overrides the stick: left-up reads -1 on both axes.
    SDL_JoystickSetVirtualHat(stick_, 0, SDL_HAT_LEFTUP);
    Pump();
    EXPECT_EQ(plat::JoyX(), -1.0f);
    EXPECT_EQ(plat::JoyY(), -1.0f);
    SDL_JoystickSetVirtualHat(stick_, 0, SDL_HAT_CENTERED);
    Pump();
    // Once the hat is centred, the stick's values show again: X at full push, Y in the rest zone.
    EXPECT_EQ(plat::JoyX(), 1.0f);  // back to the stick
    EXPECT_EQ(plat::JoyY(), 0.0f);
}

TEST_F(SdlRawStick, UnpluggingReleasesEverything) {
    SDL_JoystickSetVirtualButton(stick_, 1, 1);
    SDL_JoystickSetVirtualAxis(stick_, 1, 32767);
    Pump();
    ASSERT_EQ(plat::JoyDown(1), 1);
    ASSERT_EQ(plat::JoyY(), 1.0f);
    SDL_JoystickClose(stick_);
    stick_ = nullptr;
    // Index 0 is the only virtual stick; after detaching it the held button and the full axis must
    // both be released.
    SDL_JoystickDetachVirtual(0);
    Pump();
    EXPECT_EQ(plat::JoyDown(1), 0);
    EXPECT_EQ(plat::JoyY(), 0.0f);
}
