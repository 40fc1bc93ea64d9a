// Scripted input on the headless backend, end to end: events arrive at the
// frame waits and, in a busy loop that never waits, at the queries.
#include <gtest/gtest.h>

#include "plat/headless.hpp"
#include "plat/platform.hpp"

namespace {

constexpr int64_t kMs = 1000;  // script times are in microseconds

// Waits for a key the way a key-binding screen does: forget what is
// pending, then scan every code over and over without drawing or waiting.
int CaptureKey() {
    plat::FlushKeys();
    for (;;)
        for (int vk = 0; vk < 256; ++vk)
            if (plat::KeyHit(vk) > 0) return vk;
}

TEST(ScriptInput, ATapArrivesAtTheNextFrameWait) {
    auto& hb = plat::InstallHeadless();
    hb.tap(0, 40);
    plat::Timer frame = plat::CreateTimer(60);
    EXPECT_EQ(plat::KeyHit(40), 0);  // nothing has been taken in yet
    plat::WaitTimer(frame);
    EXPECT_EQ(plat::KeyHit(40), 1);
    EXPECT_EQ(plat::KeyHit(40), 0);
}

TEST(ScriptInput, BusyLoopCapturesTheFirstKeyPressedAfterItStarts) {
    struct Case {
        const char* name;
        const char* script;
        int want;
    };
    // Frame 0 ends 16.7 ms in: events before that come in with the frame
    // wait, later ones while the capture loop scans.
    const Case cases[] = {
        {"key held from before is flushed", "0 down 13\n0+20 tap 81\n", 81},
        {"held key released and pressed again counts", "0 down 13\n0+20 up 13\n0+25 down 13\n0+30 tap 81\n", 13},
        {"tap before the capture is forgotten", "0 tap 27\n0+30 tap 65\n", 65},
        {"two keys in one moment give the lower code", "0+20 tap 90\n0+20 tap 65\n", 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& hb = plat::InstallHeadless({.max_polls = 1'000'000});
        hb.load_script(c.script);
        plat::WaitTimer(plat::CreateTimer(60));
        EXPECT_EQ(CaptureKey(), c.want);
        EXPECT_GE(hb.now(), 20 * plat::kUnitsPerMs);
    }
}

TEST(ScriptInput, CaptureWithNoKeyStopsAtThePollLimit) {
    plat::InstallHeadless({.max_polls = 50'000});
    EXPECT_THROW(CaptureKey(), plat::RunLimitReached);
}

TEST(ScriptInput, JoystickButtonsAndAxesArriveByScript) {
    auto& hb = plat::InstallHeadless({.joysticks = 1});
    hb.joy_tap(0, 1);
    hb.joy_down(0, 0, 5 * kMs);
    hb.joy_axis(0, 1, 1.0f);
    hb.joy_axis(0, 0, -1.0f);
    plat::Timer frame = plat::CreateTimer(60);
    ASSERT_EQ(plat::JoyCount(), 1);
    plat::WaitTimer(frame);
    EXPECT_EQ(plat::JoyHit(1), 1);
    EXPECT_EQ(plat::JoyDown(0), 1);
    EXPECT_EQ(plat::JoyY(), 1.0f);
    EXPECT_EQ(plat::JoyX(), -1.0f);
}

TEST(ScriptInput, QuitEndsTheProgramAtTheFrameWait) {
    auto& hb = plat::InstallHeadless();
    hb.quit(0);
    plat::Timer frame = plat::CreateTimer(60);
    try {
        plat::WaitTimer(frame);
        FAIL() << "the program went on";
    } catch (const plat::ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
}

}  // namespace
