// Input timing around Flip on the headless backend: a frame's queries all
// see the same events, and a busy loop after a Flip takes in keys pressed
// while it runs.
#include <gtest/gtest.h>

#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace {

int CaptureKey() {
    plat::FlushKeys();
    for (;;)
        for (int vk = 0; vk < 256; ++vk)
            if (plat::KeyHit(vk) > 0) return vk;
}

void Flips(int n) {
    for (int i = 0; i < n; ++i) plat::Flip(-1);
}

TEST(FlipInput, EventsOfAFrameArriveAtItsFlip) {
    auto& hb = plat::InstallHeadless();
    hb.load_script("3 tap 40\n3+2 down 88\n");
    plat::Graphics(640, 480, 0, 60, 0);
    Flips(3);
    EXPECT_EQ(plat::KeyHit(40), 1);
    // An ordinary frame's few hundred queries take no time: the key due
    // 2 ms into the frame waits for the next Flip.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(plat::KeyDown(88), 0) << i;
    plat::Flip(-1);
    EXPECT_EQ(plat::KeyDown(88), 1);
    EXPECT_EQ(plat::KeyDown(40), 0);  // the tap's release came with it
}

TEST(FlipInput, KeyCaptureStartedAfterAFlipGetsTheKeyPressedDuringIt) {
    auto& hb = plat::InstallHeadless({.max_polls = 1'000'000});
    // Enter picks the menu item at frame 10; the capture then waits, and
    // Escape comes 5 ms later, during its scan.
    hb.load_script("10 tap 13\n10+5 tap 27\n");
    plat::Graphics(640, 480, 0, 60, 0);
    Flips(10);
    ASSERT_EQ(plat::KeyHit(13), 1);
    EXPECT_EQ(CaptureKey(), 27);
    EXPECT_EQ(hb.frames(), 10);
    EXPECT_GE(hb.now() - 10 * 1'000'000, 5 * plat::kUnitsPerMs);
}

TEST(FlipInput, SoundCallsAreDatedByTheFramesPresented) {
    plat::InstallHeadless();
    plat::Graphics(640, 480, 0, 60, 0);
    Flips(2);
    plat::PlaySound(nullptr);
    plat::Flip(-1);
    plat::StopChannel(nullptr);
    const auto& audio = plat::GetJournal().audio;
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0].frame, 2);
    EXPECT_EQ(audio[1].frame, 3);
}

}  // namespace
