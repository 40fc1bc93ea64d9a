// Key and joystick state: what a query reports and what it consumes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "plat/headless.hpp"
#include "plat/input_events.hpp"
#include "plat/platform.hpp"

namespace {

// A complete tap, press then release, posted straight into the input state with no frame or pump
// in between.
void Press(int vk) {
    plat::PostKey(vk, true);
    plat::PostKey(vk, false);
}

TEST(KeyHit, OnlyTheFirstOfTwoQueriesSeesThePress) {
    plat::InstallHeadless();
    Press(40);
    EXPECT_EQ(plat::KeyHit(40), 1);
    // KeyHit consumes the count it returns, so a second query without a new press reads 0.
    EXPECT_EQ(plat::KeyHit(40), 0);
    Press(40);
    EXPECT_EQ(plat::KeyHit(40), 1);
}

TEST(KeyHit, CountsEveryPressSinceTheLastQuery) {
    plat::InstallHeadless();
    Press(90);
    Press(90);
    plat::PostKey(90, true);  // still held at the query
    // Presses are counted, not releases: two taps plus one press still held give 3.
    EXPECT_EQ(plat::KeyHit(90), 3);
    EXPECT_EQ(plat::KeyDown(90), 1);
}

TEST(KeyHit, ATapBetweenQueriesCountsThoughTheKeyIsUpAgain) {
    plat::InstallHeadless();
    Press(13);
    // KeyDown reports the state right now, which is up after the tap, while the press count
    // survives for KeyHit.
    EXPECT_EQ(plat::KeyDown(13), 0);
    EXPECT_EQ(plat::KeyHit(13), 1);
}

TEST(KeyHit, AutoRepeatNeverCounts) {
    plat::InstallHeadless();
    plat::PostKey(38, true);
    // Only a press without the repeat flag adds to the count, so five repeats after one press
    // still give 1.
    for (int i = 0; i < 5; ++i) plat::PostKey(38, true, /*repeat=*/true);
    EXPECT_EQ(plat::KeyHit(38), 1);
    plat::PostKey(38, true, true);
    EXPECT_EQ(plat::KeyHit(38), 0);
    EXPECT_EQ(plat::KeyDown(38), 1);
}

TEST(KeyHit, EachCodeKeepsItsOwnCount) {
    plat::InstallHeadless();
    Press(37);
    EXPECT_EQ(plat::KeyHit(39), 0);
    EXPECT_EQ(plat::KeyHit(37), 1);
}

TEST(KeyHit, CodesOutsideTheTableReadZero) {
    plat::InstallHeadless();
    // Codes below 0 or above 255, down to the int extremes, are posted and queried, and both reads
    // must be 0.
    for (int vk : {-1, 256, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(vk);
        plat::PostKey(vk, true);
        EXPECT_EQ(plat::KeyHit(vk), 0);
        EXPECT_EQ(plat::KeyDown(vk), 0);
    }
    // ...and touch no code inside it.
    for (int vk = 0; vk < 256; ++vk) ASSERT_EQ(plat::KeyHit(vk), 0) << vk;
    Press(0);
    Press(255);
    EXPECT_EQ(plat::KeyHit(0), 1);
    EXPECT_EQ(plat::KeyHit(255), 1);
}

TEST(KeyDown, FollowsThePressAndTheRelease) {
    plat::InstallHeadless();
    EXPECT_EQ(plat::KeyDown(88), 0);
    plat::PostKey(88, true);
    EXPECT_EQ(plat::KeyDown(88), 1);
    // Unlike KeyHit, KeyDown consumes nothing.
    EXPECT_EQ(plat::KeyDown(88), 1);  // not consumed
    plat::PostKey(88, false);
    EXPECT_EQ(plat::KeyDown(88), 0);
}

TEST(FlushKeys, ClearsEveryCount) {
    plat::InstallHeadless();
    Press(27);
    Press(65);
    plat::FlushKeys();
    EXPECT_EQ(plat::KeyHit(27), 0);
    EXPECT_EQ(plat::KeyHit(65), 0);
}

TEST(FlushKeys, AKeyHeldThroughAFlushIsUpUntilPressedAgain) {
    plat::InstallHeadless();
    plat::PostKey(39, true);
    // A flush also forgets that 39 is held, and repeats of the held key do not bring it back; only
    // a release and a fresh press do.
    plat::FlushKeys();
    EXPECT_EQ(plat::KeyDown(39), 0);
    plat::PostKey(39, true, true);  // the held key repeats
    EXPECT_EQ(plat::KeyDown(39), 0);
    EXPECT_EQ(plat::KeyHit(39), 0);
    plat::PostKey(39, false);
    plat::PostKey(39, true);
    EXPECT_EQ(plat::KeyDown(39), 1);
    EXPECT_EQ(plat::KeyHit(39), 1);
}

TEST(FlushKeys, LeavesTheJoystickAlone) {
    // Button counts live apart from key counts, so FlushKeys leaves both JoyDown and JoyHit of
    // button 1 set.
    plat::InstallHeadless({.joysticks = 1});
    plat::PostJoyButton(1, true);
    plat::FlushKeys();
    EXPECT_EQ(plat::JoyDown(1), 1);
    EXPECT_EQ(plat::JoyHit(1), 1);
}

// Counts how often the platform layer asks the backend to scan for joysticks, passing each call on
// unchanged.
class CountingBackend : public plat::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    int open_joysticks() override {
        ++scans;
        return HeadlessBackend::open_joysticks();
    }
    int scans = 0;
};

TEST(Joystick, CountScansOnTheFirstCallOnly) {
    auto backend = std::make_unique<CountingBackend>(plat::HeadlessConfig{.joysticks = 2});
    // The reference is taken before ownership moves into InstallBackend and stays usable while
    // that backend is installed.
    CountingBackend& hb = *backend;
    plat::InstallBackend(std::move(backend));
    // Installing the backend does not scan; the scan waits for the first JoyCount, and the second
    // call uses the stored count.
    EXPECT_EQ(hb.scans, 0);
    EXPECT_EQ(plat::JoyCount(), 2);
    EXPECT_EQ(plat::JoyCount(), 2);
    EXPECT_EQ(hb.scans, 1);
}

TEST(Joystick, ButtonPressesAreConsumedLikeKeys) {
    plat::InstallHeadless({.joysticks = 1});
    plat::PostJoyButton(0, true);
    plat::PostJoyButton(0, false);
    plat::PostJoyButton(0, true);
    // Two presses since install; the query consumes them while the button stays down.
    EXPECT_EQ(plat::JoyHit(0), 2);
    EXPECT_EQ(plat::JoyHit(0), 0);
    EXPECT_EQ(plat::JoyDown(0), 1);
    EXPECT_EQ(plat::JoyHit(2), 0);
    plat::PostJoyButton(0, false);
    EXPECT_EQ(plat::JoyDown(0), 0);
}

TEST(Joystick, OnlyPortZeroAndKnownButtonsAnswer) {
    plat::InstallHeadless({.joysticks = 1});
    plat::PostJoyButton(1, true);
    plat::PostJoyAxis(0, 1.0f);
    // The second argument is the port: port 1 reads nothing, while button 1 on port 0 keeps its
    // press for the last check.
    EXPECT_EQ(plat::JoyDown(1, 1), 0);
    EXPECT_EQ(plat::JoyHit(1, 1), 0);
    // Axis 0 of port 0 was set to 1.0, yet port 1 reads 0.
    EXPECT_EQ(plat::JoyX(1), 0.0f);
    EXPECT_EQ(plat::JoyY(-1), 0.0f);
    // Buttons below 0 or from 32 up are dropped on post and read 0.
    for (int b : {-1, 32, INT_MAX}) {
        plat::PostJoyButton(b, true);
        EXPECT_EQ(plat::JoyHit(b), 0);
        EXPECT_EQ(plat::JoyDown(b), 0);
    }
    EXPECT_EQ(plat::JoyHit(1, 0), 1);
}

TEST(Joystick, AxesReadExactlyWhatCameInsideMinusOneToOne) {
    plat::InstallHeadless({.joysticks = 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, out;
    };
    EXPECT_EQ(plat::JoyX(), 0.0f);
    // Values inside -1..1 pass through exactly, values outside are clamped (1.5 to 1, -7 to -1),
    // and NaN reads 0.
    for (Case c : {Case{1, 1}, Case{-1, -1}, Case{0.99f, 0.99f}, Case{0, 0}, Case{1.5f, 1}, Case{-7, -1},
                   Case{nan, 0}}) {
        SCOPED_TRACE(c.in);
        plat::PostJoyAxis(0, c.in);
        // Y gets the negated input, so every case also checks that the sign is kept.
        plat::PostJoyAxis(1, -c.in);
        EXPECT_EQ(plat::JoyX(), c.out);
        EXPECT_EQ(plat::JoyY(), c.out == 0 ? 0.0f : -c.out);
    }
}

TEST(PostQuit, EndsTheProgram) {
    plat::InstallHeadless();
    // PostQuit throws ProgramEnded rather than exiting, so the test can catch it.
    EXPECT_THROW(plat::PostQuit(), plat::ProgramEnded);
}

TEST(InputReset, InstallingABackendForgetsKeysAndButtons) {
    plat::InstallHeadless({.joysticks = 1});
    plat::PostKey(13, true);
    plat::PostJoyButton(0, true);
    plat::PostJoyAxis(1, 1);
    // Installing a backend, even one of the same kind, clears held keys, button counts and axes.
    plat::InstallHeadless({.joysticks = 1});
    EXPECT_EQ(plat::KeyHit(13), 0);
    EXPECT_EQ(plat::KeyDown(13), 0);
    EXPECT_EQ(plat::JoyHit(0), 0);
    EXPECT_EQ(plat::JoyY(), 0.0f);
}

}  // namespace
