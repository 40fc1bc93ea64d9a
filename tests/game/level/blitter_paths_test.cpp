// A level played twice from the same script, once with the blitter's faster
// paths and once with every pixel drawn by its plain per-pixel rules: every
// presented frame must be the same. The backdrops mix opaque, transparent
// and partly transparent runs, as drawn art does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"
#include "game/state.hpp"
#include "level_fixture.hpp"
#include "plat/blitter_paths.hpp"
#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/png_fixtures.hpp"

namespace leveltest {
namespace {

constexpr int kRight = 39;
constexpr int kFrames = 91 + 120;  // the intro and two seconds of play

// A 640 x 480 backdrop of hills: opaque below a wavy edge, fully
// transparent above it, with a band of partial alpha along the edge and
// some scattered partial texels, in the colours of `seed`.
std::vector<uint32_t> hills(uint32_t seed, bool alpha) {
    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int edge = 200 + static_cast<int>((x * seed) % 97) + (x / 40 % 3) * 30;
            const uint32_t rgb = ((x * 7 + y * 3 + seed) & 0xFF) << 16 | ((y * 5 + seed * 11) & 0xFF) << 8 |
                                 ((x ^ y) & 0xFF);
            uint32_t a = 255;
            if (alpha) {
                if (y < edge - 6) a = 0;
                else if (y < edge) a = static_cast<uint32_t>(40 * (y - edge + 6) + 10);
                else if ((x * 31 + y * 17) % 53 == 0) a = 128 + static_cast<uint32_t>(x % 100);
            }
            px[static_cast<size_t>(y) * 640 + x] = a << 24 | rgb;
        }
    }
    return px;
}

class BlitterPaths : public PlayTest {
protected:
    // Plays level 2 from a fresh start and returns the hash of every
    // presented frame.
    std::vector<uint64_t> play(bool plain) {
        game::ResetGlobals();
        plat::HeadlessBackend& b = install(headless_);
        plat::UsePlainBlitter(plain);
        game::startup();
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(1);
        plat::SetBlend(plat::BLEND_ALPHA);  // as text drawing leaves it
        plat::SetScale(1, 1);
        for (int level = 1; level <= 16; ++level) setlevel(level, -1);
        setlevel(2, 30, 1, 1, 1);  // timed: the countdown draws in alpha mode
        game::currentlives = 5;

        b.key_down(91, kRight);
        for (int f = 100; f < kFrames; f += 25) b.tap(f, 88);  // jump now and then
        std::vector<uint64_t> hashes;
        b.on_present = [&](int64_t) {
            hashes.push_back(plat::FrameHash(plat::FrameView(b.last_frame())));
            if (static_cast<int>(hashes.size()) >= kFrames) throw plat::StopRun{};
        };
        try {
            game::playlevel(2);
        } catch (const plat::StopRun&) {
        }
        b.on_present = nullptr;
        plat::UsePlainBlitter(false);
        return hashes;
    }
};

TEST_F(BlitterPaths, ALevelPlaysToTheSameFramesWithThePlainBlitter) {
    dir.write("media/backdrops/bg1.png", testing_support::PngFromArgb(640, 480, hills(3, false), false));
    dir.write("media/backdrops/mg1.png", testing_support::PngFromArgb(640, 480, hills(5, true), true));
    dir.write("media/backdrops/fg1.png", testing_support::PngFromArgb(640, 480, hills(9, true), true));
    MapLayout layout(80, 20);
    layout.terrainrows(18, 19, kSolid).terrain(12, 15, kLedge).terrain(13, 15, kLedge).object(3, 17, 1);
    for (int c = 10; c < 75; c += 9) layout.object(c, 17, 3 + c % 6);  // walking enemies
    for (int c = 0; c < 80; c += 7) layout.front(c, 10, kSolid);
    writemap(2, layout);

    const std::vector<uint64_t> fast = play(false);
    const std::vector<uint64_t> plain = play(true);
    ASSERT_EQ(fast.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(plain.size(), fast.size());
    for (size_t f = 0; f < fast.size(); ++f) ASSERT_EQ(fast[f], plain[f]) << "frame " << f + 1;
    // The picture moved: the run shows more than one frame.
    EXPECT_NE(fast.front(), fast.back());
}

}  // namespace
}  // namespace leveltest
