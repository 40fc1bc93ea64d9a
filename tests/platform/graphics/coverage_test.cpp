// Which pixels a draw covers and which texel each one shows.
#include <cmath>

#include "gfx_fixture.hpp"

namespace {

using gfx_test::Drawing;
using gfx_test::GradientImage;
using gfx_test::SolidImage;
using Box = std::array<int, 4>;

TEST_F(Drawing, MidHandledCellAt100CoversExactly84To115) {
    plat::Image cell = SolidImage(32, 32, 0xFFFFFFFFu);
    plat::MidHandleImage(cell);
    plat::DrawImage(cell, 100, 100);
    EXPECT_EQ(PaintedBox(), (Box{84, 84, 115, 115}));
    EXPECT_EQ(PaintedCount(), 32 * 32);
    // The same on the presented frame.
    plat::Flip();
    EXPECT_EQ(backend->pixel(84, 84), 0xFFFFFFFFu);
    EXPECT_EQ(backend->pixel(115, 115), 0xFFFFFFFFu);
    EXPECT_EQ(backend->pixel(83, 100), 0xFF000000u);
    EXPECT_EQ(backend->pixel(116, 100), 0xFF000000u);
}

TEST_F(Drawing, EachPixelShowsItsOwnTexelAtIntegerAndHalfHandles) {
    struct Case {
        int size;
        float x, y;
        int left, top;  // expected top-left pixel
    };
    const Case cases[] = {
        {32, 100, 100, 84, 84},       // handle 16, 16
        {31, 100, 100, 84, 84},       // handle 15.5: 84.5 .. 115.5 -> 84 .. 114
        {31, 100.5f, 100.5f, 85, 85}, // 85 .. 116 -> 85 .. 115
        {5, 10, 20, 7, 17},           // handle 2.5: 7.5 .. 12.5 -> 7 .. 11
    };
    for (const Case& c : cases) {
        plat::Cls();
        plat::Image img = GradientImage(c.size, c.size);
        plat::MidHandleImage(img);
        plat::DrawImage(img, c.x, c.y);
        SCOPED_TRACE(c.size);
        EXPECT_EQ(PaintedBox(), (Box{c.left, c.top, c.left + c.size - 1, c.top + c.size - 1}));
        // No blur, nothing skipped or doubled: texel (u, v) lands at left + u, top + v.
        for (int v = 0; v < c.size; ++v)
            for (int u = 0; u < c.size; ++u)
                ASSERT_EQ(Px(c.left + u, c.top + v), 0xFF000080u | uint32_t(u) << 16 | uint32_t(v) << 8)
                    << "texel " << u << "," << v;
    }
}

TEST_F(Drawing, FractionalPositionsRoundToTheNearestPixelCentre) {
    // Left edge at x: the first pixel is the one whose centre lies at or right of x.
    struct Case {
        float x;
        int first;
    };
    const Case cases[] = {{100.0f, 100}, {100.49f, 100}, {100.5f, 100}, {100.51f, 101},
                          {99.5f, 99},   {-0.5f, -1},    {-0.49f, 0}};
    plat::Image img = GradientImage(4, 1);
    for (const Case& c : cases) {
        plat::Cls();
        plat::DrawImage(img, c.x, 10);
        SCOPED_TRACE(c.x);
        for (int u = 0; u < 4; ++u) {
            const int px = c.first + u;
            if (px >= 0) {
                EXPECT_EQ(Px(px, 10) >> 16 & 255, uint32_t(u));
            }
        }
        EXPECT_EQ(Px(c.first + 4, 10), 0xFF000000u);
        if (c.first > 0) {
            EXPECT_EQ(Px(c.first - 1, 10), 0xFF000000u);
        }
    }
}

TEST_F(Drawing, TilesAtIntegerPositionsMeetWithoutGapsOrOverlap) {
    // Each tile a distinct opaque colour; every pixel of a 3 x 3 block of
    // tiles must belong to exactly the tile that owns it.
    std::vector<plat::Image> tiles;
    for (int k = 0; k < 9; ++k) tiles.push_back(SolidImage(32, 32, 0xFF000000u | uint32_t(k + 1) * 0x101010u));
    for (int k = 0; k < 9; ++k) plat::DrawImage(tiles[k], float(-10 + 32 * (k % 3)), float(-10 + 32 * (k / 3)));
    for (int y = 0; y < 86; ++y)
        for (int x = 0; x < 86; ++x) {
            const int k = (x + 10) / 32 + 3 * ((y + 10) / 32);
            ASSERT_EQ(Px(x, y), 0xFF000000u | uint32_t(k + 1) * 0x101010u) << x << "," << y;
        }
    EXPECT_EQ(Px(86, 0), 0xFF000000u);
}

TEST_F(Drawing, NegativeScaleMirrorsAboutTheHandle) {
    plat::Image img = GradientImage(8, 4);
    // Horizontal mirror, handle at the top left: the image flips onto the left side of x.
    plat::SetScale(-1, 1);
    plat::DrawImage(img, 100, 50);
    EXPECT_EQ(PaintedBox(), (Box{92, 50, 99, 53}));
    for (int u = 0; u < 8; ++u) EXPECT_EQ(Px(99 - u, 50) >> 16 & 255, uint32_t(u)) << u;

    // Both ways about a centre handle: same square, both axes reversed.
    plat::Cls();
    plat::MidHandleImage(img);
    plat::SetScale(-1, -1);
    plat::DrawImage(img, 100, 50);
    EXPECT_EQ(PaintedBox(), (Box{96, 48, 103, 51}));
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 8; ++u)
            EXPECT_EQ(Px(103 - u, 51 - v), 0xFF000080u | uint32_t(u) << 16 | uint32_t(v) << 8) << u << "," << v;

    // Vertical only.
    plat::Cls();
    plat::SetScale(1, -1);
    plat::DrawImage(img, 100, 50);
    EXPECT_EQ(PaintedBox(), (Box{96, 48, 103, 51}));
    EXPECT_EQ(Px(96, 48), 0xFF000080u | 0u << 16 | 3u << 8);
}

TEST_F(Drawing, MirroredDrawsShowEveryTexelOnceAlsoOnHalfPixelPositions) {
    // A pixel centre falling exactly on a texel edge must not show one
    // texel twice and drop another when the draw is mirrored.
    struct Case {
        int size;
        float pos, handle;
    };
    const Case cases[] = {{38, 379.5f, 19}, {8, 100.5f, 0}, {7, 100.5f, 3.5f}, {8, 100.25f, 4}, {5, 10, 2.5f},
                          {6, -0.5f, 3}};
    for (const Case& c : cases) {
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.size << " at " << c.pos << (vertical ? " vertical" : ""));
            plat::Cls();
            plat::Image img = vertical ? GradientImage(1, c.size) : GradientImage(c.size, 1);
            vertical ? plat::SetImageHandle(img, 0, c.handle) : plat::SetImageHandle(img, c.handle, 0);
            plat::SetScale(vertical ? 1 : -1, vertical ? -1 : 1);
            plat::DrawImage(img, vertical ? 300 : c.pos + 20, vertical ? c.pos + 20 : 300);
            std::vector<int> shown;
            for (int k = 0; k < (vertical ? 480 : 640); ++k) {
                const uint32_t v = vertical ? Px(300, k) : Px(k, 300);
                if (v != 0xFF000000u) shown.push_back(int(vertical ? (v >> 8 & 255) : (v >> 16 & 255)));
            }
            std::vector<int> expected;
            for (int t = c.size - 1; t >= 0; --t) expected.push_back(t);
            EXPECT_EQ(shown, expected);
        }
    }
}

TEST_F(Drawing, MirroredCellStaysInPlaceAndMirrorsWhenClippedByTheViewport) {
    // A mid-handled 32 x 32 cell mirrored at (100, 100) still covers 84..115,
    // also when only part of it lies in the viewport.
    plat::Image img = GradientImage(32, 32);
    plat::MidHandleImage(img);
    plat::SetScale(-1, 1);
    plat::SetViewport(90, 0, 640, 480);
    plat::DrawImage(img, 100, 100);
    EXPECT_EQ(PaintedBox(), (Box{90, 84, 115, 115}));
    for (int x = 90; x <= 115; ++x) EXPECT_EQ(Px(x, 84) >> 16 & 255, uint32_t(115 - x)) << x;
}

TEST_F(Drawing, ScaleSizesAboutTheHandle) {
    plat::Image img = GradientImage(4, 4);
    plat::SetScale(2, 3);
    plat::DrawImage(img, 10, 10);
    EXPECT_EQ(PaintedBox(), (Box{10, 10, 17, 21}));
    // Mid handle: 4 x 4 at scale 2 centred on (50, 50) covers 46..53.
    plat::Cls();
    plat::MidHandleImage(img);
    plat::SetScale(2, 2);
    plat::DrawImage(img, 50, 50);
    EXPECT_EQ(PaintedBox(), (Box{46, 46, 53, 53}));
    // A zero scale draws nothing.
    plat::Cls();
    plat::SetScale(0, 1);
    plat::DrawImage(img, 50, 50);
    EXPECT_EQ(PaintedCount(), 0);
}

TEST_F(Drawing, UnfilteredScaledDrawRepeatsTexels) {
    plat::Image img = gfx_test::ImageOf(2, 1, {0xFFFF0000u, 0xFF0000FFu}, 0);
    plat::SetScale(3, 1);
    plat::DrawImage(img, 0, 0);
    const uint32_t expected[] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(x, 0), expected[x]) << x;
    EXPECT_EQ(Px(6, 0), 0xFF000000u);
}

TEST_F(Drawing, FilteredImagesAreSmoothedOnlyWhenScaled) {
    const std::vector<uint32_t> px = {0xFFFF0000u, 0xFF0000FFu};
    plat::Image filtered = gfx_test::ImageOf(2, 1, px);  // default flags: filtered
    // Unscaled: an exact copy.
    plat::DrawImage(filtered, 0, 0);
    EXPECT_EQ(Px(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Px(1, 0), 0xFF0000FFu);
    // Scaled by 4: the middle pixels mix the two texels, the ends keep them.
    plat::SetScale(4, 1);
    plat::DrawImage(filtered, 0, 5);
    EXPECT_EQ(Px(0, 5), 0xFFFF0000u);
    EXPECT_EQ(Px(7, 5), 0xFF0000FFu);
    bool mixed = false;
    uint32_t last_red = 256;
    for (int x = 0; x < 8; ++x) {
        const uint32_t v = Px(x, 5), red = v >> 16 & 255, blue = v & 255;
        mixed |= red > 0 && blue > 0;
        EXPECT_LE(red, last_red) << "red falls steadily";
        last_red = red;
        EXPECT_EQ(red + blue, 255u) << x;
    }
    EXPECT_TRUE(mixed);
}

TEST_F(Drawing, SmoothingDoesNotBleedTheColourOfTransparentTexels) {
    // A masked-out magenta texel next to an opaque white one, scaled up and
    // alpha-blended over black: no pixel may turn pink.
    plat::Image img = gfx_test::ImageOf(2, 1, {0x00FF00FFu, 0xFFFFFFFFu});
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(8, 1);
    plat::DrawImage(img, 0, 0);
    for (int x = 0; x < 16; ++x) {
        const uint32_t v = Px(x, 0);
        EXPECT_EQ(v >> 16 & 255, v >> 8 & 255) << "grey at " << x;
    }
}

TEST_F(Drawing, NullImagesAndMissingFramesDrawNothing) {
    plat::Image img = GradientImage(4, 4);
    plat::DrawImage(nullptr, 10, 10);
    plat::DrawImage(img, 10, 10, 1);
    plat::DrawImage(img, 10, 10, -1);
    EXPECT_EQ(PaintedCount(), 0);
    plat::MidHandleImage(nullptr);
    plat::SetImageHandle(nullptr, 1, 1);
    EXPECT_EQ(plat::ImageWidth(nullptr), 0);
    EXPECT_EQ(plat::ImageFrames(nullptr), 0);
    // Positions and scales without a value draw nothing and do not crash.
    plat::DrawImage(img, NAN, 10);
    plat::DrawImage(img, INFINITY, 10);
    plat::DrawImage(img, -1e30f, 1e30f);
    plat::SetScale(NAN, 1);
    plat::DrawImage(img, 10, 10);
    plat::SetScale(INFINITY, 1);
    plat::DrawImage(img, 10, 10);
    plat::SetScale(1, 1);
    plat::DrawRect(NAN, 0, 10, 10);
    plat::DrawRect(0, 0, INFINITY, NAN);
    EXPECT_EQ(PaintedCount(), 0);
}

TEST_F(Drawing, HugeScalesAndPositionsAreClippedNotWrapped) {
    plat::Image img = GradientImage(4, 4);
    plat::SetScale(1e9f, 1e9f);
    plat::DrawImage(img, -1e9f, -1e9f);  // texel 1,1 blown up over the whole screen
    EXPECT_EQ(Px(0, 0), 0xFF010180u);
    EXPECT_EQ(Px(639, 479), 0xFF010180u);
}

}  // namespace
