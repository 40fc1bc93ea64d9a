// The blitter's faster paths (opacity spans, copied runs, stepped rows and
// columns, the clear that rows pay on first use) against its plain
// per-pixel path, on random pictures, paints and placements: every pixel
// must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/draw/blit.hpp"
#include "core/shared/image_data.hpp"
#include "plat/blitter_paths.hpp"
#include "support/seeded_random.hpp"

namespace {

using plat::detail::Clip;
using plat::detail::Paint;
using plat::detail::Placement;
using plat::detail::Target;

// The fixed size of both targets; pictures and placements are chosen so draws run partly or wholly
// off each edge.
constexpr int kWidth = 96;
constexpr int kHeight = 64;
// Opaque black, the colour an owed row is cleared to; Fill keeps every target pixel at alpha 255,
// so only the draws can change alpha.
constexpr uint32_t kBlack = 0xFF000000u;

using Random = testing_support::SeededRandom;

// Rows of runs of opaque, fully transparent and partly transparent texels,
// with the alphas that sit on the rules' edges among the partial ones.
plat::Pixmap RandomPicture(Random& rnd) {
    // Some pictures are 65 to 140 texels wide, up to past the 96-pixel target, so spans and runs
    // can cross both edges; the rest are 1 to 40 wide.
    const int w = rnd.Chance(20) ? rnd.Int(65, 140) : rnd.Int(1, 40);
    const int h = rnd.Int(1, 40);
    plat::Pixmap pm = plat::detail::NewPixmap(w, h);
    // These are per-picture percentages: opaque lies in 0..100 and clear in 0..100-opaque, so
    // opaque+clear never passes 100, and any kind at or above it gives partial alpha. For example,
    // opaque 60 and clear 30 leave kinds 90..99 partly transparent.
    const int opaque = rnd.Int(0, 100), clear = rnd.Int(0, 100 - opaque);
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            const int kind = rnd.Int(0, 99);
            // Runs of length 1 are picked often, so single texels of one kind sit between runs of
            // another.
            const int run = rnd.Chance(30) ? 1 : rnd.Int(1, 24);
            for (int k = 0; k < run && x < w; ++k, ++x) {
                uint32_t alpha;
                if (kind < opaque) alpha = 255;
                else if (kind < opaque + clear) alpha = 0;
                else alpha = rnd.Chance(50) ? rnd.Pick<uint32_t>({1, 127, 128, 159, 160, 254}) : rnd.Int(1, 254);
                // Alpha goes in the top byte and a random colour in the low 24 bits.
                pm->row(y)[x] = alpha << 24 | (rnd.Bits() & 0x00FFFFFFu);
            }
        }
    }
    // Bumping version after writing the pixels marks the picture as changed; the last case depends
    // on this to make the fast path rework its spans.
    ++pm->version;
    return pm;
}

Paint RandomPaint(Random& rnd) {
    Paint p;
    // The repeats in the list weight the pick toward modes 3 and 1, and 0 and 7 are compared as
    // well.
    p.blend = rnd.Pick({1, 2, 3, 3, 1, 0, 7});
    if (rnd.Chance(40)) {
        // Red includes 300 and -5, outside 0..255, so both paths must treat an out-of-range tint
        // the same way.
        p.r = rnd.Pick({0, 64, 128, 255, 300, -5});
        p.g = rnd.Int(0, 255);
        p.b = rnd.Pick({0, 64, 255});
    }
    // Full alpha is common; the other values sit at and around 0.5 and 1, outside 0..1, at NaN,
    // and at a random thousandth, so both paths must round them alike.
    p.alpha = rnd.Chance(40) ? 1.0f
                             : rnd.Pick<float>({0.0f, 0.25f, 0.49f, 0.5f, 0.502f, 0.8f, 0.999f, 1.5f, -0.2f,
                                                std::numeric_limits<float>::quiet_NaN(),
                                                static_cast<float>(rnd.Int(0, 1000)) / 1000.0f});
    return p;
}

Placement RandomPlacement(Random& rnd, const plat::PixmapData& pm) {
    Placement at;
    auto coordinate = [&](int size, int screen) {
        // A whole position runs from fully off the low side (-size-4) to past the far side
        // (screen+4). Some positions then get a fraction on or near a pixel-centre edge, such as
        // .5 or .4999.
        const double whole = rnd.Int(-size - 4, screen + 4);
        return rnd.Chance(50) ? whole : whole + rnd.Pick({0.5, 0.25, 0.75, 0.4999, 0.001});
    };
    at.x = coordinate(pm.width, kWidth);
    at.y = coordinate(pm.height, kHeight);
    // The handle goes at the picture's centre, at a random whole texel, or stays at its default.
    if (rnd.Chance(40)) {
        at.hx = pm.width * 0.5;
        at.hy = pm.height * 0.5;
    } else if (rnd.Chance(20)) {
        at.hx = rnd.Int(0, pm.width);
        at.hy = rnd.Int(0, pm.height);
    }
    // Most scales are ±1, which favours the copied and stepped paths; the rest mirror, enlarge or
    // shrink. sy is often left at 1.
    auto scale = [&] { return rnd.Chance(75) ? rnd.Pick({1.0, -1.0}) : rnd.Pick({2.0, -2.0, 0.5, 1.5, -0.75, 3.0}); };
    at.sx = scale();
    at.sy = rnd.Chance(70) ? 1.0 : scale();
    at.filtered = rnd.Chance(50);
    return at;
}

Clip RandomClip(Random& rnd) {
    // The clip is either the whole target or any x0<=x1, y0<=y1 inside it, which includes empty
    // clips where the two are equal.
    if (rnd.Chance(40)) return Clip{0, 0, kWidth, kHeight};
    Clip c;
    c.x0 = rnd.Int(0, kWidth);
    c.x1 = rnd.Int(c.x0, kWidth);
    c.y0 = rnd.Int(0, kHeight);
    c.y1 = rnd.Int(c.y0, kHeight);
    return c;
}

// The same picture drawn on two targets, once by each path. The fast
// target also owes a clear on some rows, as the back buffer does after
// Cls; the plain one has those rows cleared at once.
struct Pair {
    std::vector<uint32_t> plain = std::vector<uint32_t>(kWidth * kHeight);
    std::vector<uint32_t> fast = std::vector<uint32_t>(kWidth * kHeight);
    std::vector<uint8_t> owed = std::vector<uint8_t>(kHeight, 0);

    void Fill(Random& rnd) {
        // Both targets start from the same random opaque colours.
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = fast[i] = kBlack | (rnd.Bits() & 0x00FFFFFFu);
        for (int y = 0; y < kHeight; ++y) {
            owed[y] = rnd.Chance(50) ? 1 : 0;
            if (!owed[y]) continue;
            std::fill(plain.begin() + y * kWidth, plain.begin() + (y + 1) * kWidth, kBlack);
            // The stale colour shows up in the comparison if the fast path marks a row as paid
            // without clearing or covering all of it.
            std::fill(fast.begin() + y * kWidth, fast.begin() + (y + 1) * kWidth, 0xFF123456u);  // stale
        }
    }
    Target Plain() { return Target{plain.data(), kWidth, kHeight}; }
    Target Fast() {
        Target t{fast.data(), kWidth, kHeight};
        // The target points at owed itself, so any row the blitter marks as paid is skipped by
        // Settle.
        t.pending_rows = owed.data();
        t.pending_colour = kBlack;
        return t;
    }
    // Pays what the fast target still owes, as the display does before
    // anyone looks.
    void Settle() {
        for (int y = 0; y < kHeight; ++y) {
            // Rows still owed get the black the plain target received in Fill, and then nothing is
            // owed until the next Fill.
            if (owed[y]) std::fill(fast.begin() + y * kWidth, fast.begin() + (y + 1) * kWidth, kBlack);
            owed[y] = 0;
        }
    }
};

struct PlainBlitter {
    // The blitter uses its plain path for this object's lifetime, so each plain draw is scoped by
    // a block.
    PlainBlitter() { plat::UsePlainBlitter(true); }
    ~PlainBlitter() { plat::UsePlainBlitter(false); }
};

void ExpectSame(Pair& pair, const std::string& what) {
    // Settle comes first, or rows still owed would compare with their stale colour.
    pair.Settle();
    int differing = 0, first = -1;
    for (size_t i = 0; i < pair.plain.size(); ++i) {
        if (pair.plain[i] == pair.fast[i]) continue;
        if (first < 0) first = static_cast<int>(i);
        ++differing;
    }
    // The flat index of the first difference is split into x and y; at width 96, index 200 is (8,
    // 2).
    ASSERT_EQ(differing, 0) << what << ": first at (" << first % kWidth << ", " << first / kWidth << ") plain "
                            << std::hex << pair.plain[first] << " fast " << pair.fast[first];
}

std::string Describe(int trial, const plat::PixmapData& pm, const Placement& at, const Paint& p, const Clip& c) {
    std::ostringstream s;
    s << "trial " << trial << ": " << pm.width << "x" << pm.height << " at (" << at.x << ", " << at.y << ") handle ("
      << at.hx << ", " << at.hy << ") scale (" << at.sx << ", " << at.sy << ")" << (at.filtered ? " filtered" : "")
      << " blend " << p.blend << " colour " << p.r << "," << p.g << "," << p.b << " alpha " << p.alpha << " clip "
      << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
    return s.str();
}

class FastPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { plat::detail::AllowAvx2(GetParam()); }
    // AVX2 is allowed again so that later tests run with the default.
    void TearDown() override { plat::detail::AllowAvx2(true); }
};

INSTANTIATE_TEST_SUITE_P(Avx2AndSse2, FastPaths, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WidestVectors" : "Sse2Only"; });

TEST_P(FastPaths, DrawThePixelsOfThePlainPath) {
    Random rnd(20240611);
    Pair pair;
    for (int trial = 0; trial < 4000; ++trial) {
        // Owed rows exist only on trials that begin with Fill, such as 0, 6 and 12, because the
        // check on every third trial settles them. Between fills, draws pile up over the same
        // buffers.
        if (trial % 6 == 0) pair.Fill(rnd);
        plat::Pixmap pm = RandomPicture(rnd);
        const Placement at = RandomPlacement(rnd, *pm);
        const Paint paint = RandomPaint(rnd);
        const Clip clip = RandomClip(rnd);
        {
            PlainBlitter plain;
            plat::detail::BlitFrame(pair.Plain(), clip, *pm, at, paint);
        }
        plat::detail::BlitFrame(pair.Fast(), clip, *pm, at, paint);
        if (trial % 3 == 0) ExpectSame(pair, Describe(trial, *pm, at, paint, clip));
        // The ASSERT inside ExpectSame returns only from that helper; this stops the loop at the
        // first mismatch.
        if (HasFatalFailure()) return;
    }
    // This final check covers the draws made after the last every-third check.
    ExpectSame(pair, "the end");
}

TEST(BlitterPaths, WholeRowsOverAnOwedClearMatchThePlainPath) {
    // Full-width draws are where a row's clear may be skipped: opaque and
    // partly transparent rows, every mode, at full and partial alpha.
    Random rnd(77);
    for (int trial = 0; trial < 600; ++trial) {
        Pair pair;
        pair.Fill(rnd);
        // The picture is 96 to 116 wide and 1 to 64 tall, so at scale ±1 each drawn row spans the
        // target's full width.
        plat::Pixmap pm = plat::detail::NewPixmap(kWidth + rnd.Int(0, 20), rnd.Int(1, kHeight));
        for (int y = 0; y < pm->height; ++y) {
            const bool holey = rnd.Chance(30);
            for (int x = 0; x < pm->width; ++x) {
                const uint32_t alpha = holey && rnd.Chance(10) ? rnd.Pick<uint32_t>({0, 1, 200}) : 255;
                pm->row(y)[x] = alpha << 24 | (rnd.Bits() & 0x00FFFFFFu);
            }
        }
        ++pm->version;
        Placement at;
        // x lies in -(width-96)..0, so the picture covers columns 0..95; width 110 gives -14..0. A
        // mirrored draw shifts x by the width, since mirroring flips the picture onto the left of
        // x.
        at.x = -rnd.Int(0, pm->width - kWidth);
        at.y = rnd.Int(-10, 10);
        at.sx = rnd.Chance(30) ? -1 : 1;
        if (at.sx < 0) at.x += pm->width;
        at.sy = rnd.Chance(30) ? -1 : 1;
        if (at.sy < 0) at.y += pm->height;
        Paint paint = RandomPaint(rnd);
        // Half the trials draw opaque white at alpha 1 in modes 1 to 3.
        if (rnd.Chance(50)) paint = Paint{255, 255, 255, 1.0f, rnd.Pick({1, 2, 3})};
        const Clip clip{0, 0, kWidth, kHeight};
        {
            PlainBlitter plain;
            plat::detail::BlitFrame(pair.Plain(), clip, *pm, at, paint);
            // A full-width rectangle with a fractional height is also filled over rows that may
            // still be owed.
            plat::detail::FillRect(pair.Plain(), clip, 0, 40, kWidth, 3.5, paint);
        }
        plat::detail::BlitFrame(pair.Fast(), clip, *pm, at, paint);
        plat::detail::FillRect(pair.Fast(), clip, 0, 40, kWidth, 3.5, paint);
        ExpectSame(pair, "trial " + std::to_string(trial));
        if (HasFatalFailure()) return;
    }
}

TEST(BlitterPaths, RectanglesMatchThePlainPath) {
    Random rnd(4242);
    Pair pair;
    pair.Fill(rnd);
    for (int trial = 0; trial < 1500; ++trial) {
        // Positions and sizes include negatives and fractions, so empty, inverted and edge-rounded
        // rectangles are compared too.
        const double x = rnd.Int(-20, kWidth + 5) + rnd.Pick({0.0, 0.5, 0.25});
        const double y = rnd.Int(-20, kHeight + 5) + rnd.Pick({0.0, 0.5, 0.75});
        const double w = rnd.Int(-30, kWidth + 30) + rnd.Pick({0.0, 0.5});
        const double h = rnd.Int(-30, kHeight + 30) + rnd.Pick({0.0, 0.5});
        const Paint paint = RandomPaint(rnd);
        const Clip clip = RandomClip(rnd);
        {
            PlainBlitter plain;
            plat::detail::FillRect(pair.Plain(), clip, x, y, w, h, paint);
        }
        plat::detail::FillRect(pair.Fast(), clip, x, y, w, h, paint);
        if (trial % 5 == 0) ExpectSame(pair, "rectangle " + std::to_string(trial));
        // The refill falls after that trial's check, since every multiple of 50 is also a multiple
        // of 5, and it renews the owed rows.
        if (trial % 50 == 0) pair.Fill(rnd);
        if (HasFatalFailure()) return;
    }
}

TEST(BlitterPaths, APictureRewrittenAfterDrawingIsDrawnAsItIsNow) {
    // The spans are worked out once; a write to the pixels must renew them.
    Random rnd(9);
    Pair pair;
    pair.Fill(rnd);
    plat::Pixmap pm = plat::detail::NewPixmap(30, 10);
    for (uint32_t& p : pm->pixels) p = 0xFF00FF00u;
    ++pm->version;
    Placement at;
    at.x = 5;
    at.y = 5;
    const Paint paint{255, 255, 255, 1.0f, 3};
    const Clip clip{0, 0, kWidth, kHeight};
    for (int round = 0; round < 20; ++round) {
        {
            PlainBlitter plain;
            plat::detail::BlitFrame(pair.Plain(), clip, *pm, at, paint);
        }
        plat::detail::BlitFrame(pair.Fast(), clip, *pm, at, paint);
        ExpectSame(pair, "round " + std::to_string(round));
        // Forty random writes of transparent, half-transparent white or opaque blue go into the
        // 300 pixels; the bump below is the only sign of the change.
        for (int k = 0; k < 40; ++k)
            pm->pixels[static_cast<size_t>(rnd.Int(0, 299))] = rnd.Pick<uint32_t>({0, 0x80FFFFFFu, 0xFF0000FFu});
        ++pm->version;
        // Moving one pixel per round puts each draw partly over the last one.
        at.x += 1;
    }
}

}  // namespace
