// Blend modes, tint and alpha arithmetic, rectangles and the viewport.
#include <cmath>

#include "gfx_fixture.hpp"

namespace {

using gfx_test::Drawing;
using gfx_test::ImageOf;
using gfx_test::SolidImage;
using Box = std::array<int, 4>;

uint32_t Round255(double v) { return static_cast<uint32_t>(std::lround(v / 255.0)); }

TEST_F(Drawing, MaskModeSkipsAlphaBelowHalfAndDrawsTheRestOpaque) {
    // Texels of alpha A over a grey background, blend 1, global alpha g.
    struct Case {
        uint32_t texel_alpha;
        float alpha;
        bool drawn;
    };
    const Case cases[] = {
        {0, 1, false},    {127, 1, false},   {128, 1, true},    {255, 1, true},
        // alpha 0.8 -> 204: 159 * 204 / 255 = 127.2 (skip), 160 -> 128 (drawn)
        {159, 0.8f, false}, {160, 0.8f, true}, {255, 0.8f, true},
        // alpha 0.5 -> 128: an opaque texel sits exactly on the threshold
        {255, 0.5f, true}, {254, 0.5f, false}, {255, 0.49f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A=" << c.texel_alpha << " alpha=" << c.alpha);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetAlpha(1);
        plat::SetColor(50, 50, 50);
        plat::DrawRect(0, 0, 4, 4);
        plat::SetColor(255, 255, 255);
        plat::SetBlend(plat::BLEND_MASK);
        plat::SetAlpha(c.alpha);
        plat::DrawImage(SolidImage(2, 2, c.texel_alpha << 24 | 0x00C08040u), 1, 1);
        // Drawn pixels take the texel's colour, opaque, unblended.
        EXPECT_EQ(Px(1, 1), c.drawn ? 0xFFC08040u : 0xFF323232u);
        EXPECT_EQ(Px(0, 0), 0xFF323232u);
    }
}

TEST_F(Drawing, SolidModeCopiesTransparentTexelsWithTheirColour) {
    plat::SetBlend(plat::BLEND_SOLID);
    plat::SetAlpha(0.25f);  // ignored in solid mode
    plat::DrawImage(ImageOf(3, 1, {0x00FF00FFu, 0x80123456u, 0xFFFFFFFFu}), 10, 10);
    EXPECT_EQ(Px(10, 10), 0xFFFF00FFu);
    EXPECT_EQ(Px(11, 10), 0xFF123456u);
    EXPECT_EQ(Px(12, 10), 0xFFFFFFFFu);
    // Mirrored (and at alpha 1, which takes another path), the same texels
    // in reverse order.
    plat::SetAlpha(1);
    plat::SetScale(-1, 1);
    plat::DrawImage(ImageOf(3, 1, {0x00FF00FFu, 0x80123456u, 0xFFFFFFFFu}), 10, 20);
    EXPECT_EQ(Px(9, 20), 0xFFFF00FFu);
    EXPECT_EQ(Px(8, 20), 0xFF123456u);
    EXPECT_EQ(Px(7, 20), 0xFFFFFFFFu);
}

TEST_F(Drawing, AlphaModeBlendsWithRoundedIntegers) {
    // Destination (d, d, d); texel (c, c, c) of alpha A; global alpha g.
    struct Case {
        uint32_t d, c, A;
        float g;
    };
    const Case cases[] = {{0, 255, 0, 1},     {77, 255, 0, 1},   {77, 200, 255, 1}, {0, 255, 128, 1},
                          {100, 0, 128, 1},   {10, 250, 77, 1},  {255, 0, 1, 1},    {30, 220, 255, 0.8f},
                          {30, 220, 255, 0.25f}, {200, 13, 99, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d=" << c.d << " c=" << c.c << " A=" << c.A << " g=" << c.g);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetAlpha(1);
        plat::SetColor(int(c.d), int(c.d), int(c.d));
        plat::DrawRect(0, 0, 2, 2);
        plat::SetColor(255, 255, 255);
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(c.g);
        plat::DrawImage(SolidImage(1, 1, c.A << 24 | c.c * 0x010101u), 0, 0);
        const uint32_t g8 = static_cast<uint32_t>(std::lround(double(c.g) * 255));
        const uint32_t a = Round255(c.A * g8);
        const uint32_t v = Round255(c.c * a + c.d * (255 - a));
        EXPECT_EQ(Px(0, 0), 0xFF000000u | v * 0x010101u);
    }
}

TEST_F(Drawing, TintRoundsEveryChannelProductToTheNearest) {
    // Every texel value against every tint: row t holds texels 0..255
    // tinted by (t, 255 - t, t / 2).
    std::vector<uint32_t> ramp;
    for (uint32_t x = 0; x < 256; ++x) ramp.push_back(0xFF000000u | x * 0x010101u);
    plat::Image img = ImageOf(256, 1, ramp);
    for (int t = 0; t < 256; ++t) {
        plat::SetColor(t, 255 - t, t / 2);
        plat::DrawImage(img, 0, float(t));
    }
    for (uint32_t t = 0; t < 256; ++t)
        for (uint32_t x = 0; x < 256; ++x) {
            const uint32_t expect =
                0xFF000000u | Round255(x * t) << 16 | Round255(x * (255 - t)) << 8 | Round255(x * (t / 2));
            ASSERT_EQ(Px(int(x), int(t)), expect) << "texel " << x << " tint " << t;
        }
}

TEST_F(Drawing, TintAndAlphaClampOutOfRangeValuesWhenDrawing) {
    plat::SetColor(-20, 300, 128);
    plat::DrawImage(SolidImage(1, 1, 0xFFFFFFFFu), 0, 0);
    EXPECT_EQ(Px(0, 0), 0xFF00FF80u);
    // Alpha above 1 is 1, below 0 (and no number at all) is 0.
    plat::SetColor(255, 255, 255);
    plat::SetBlend(plat::BLEND_ALPHA);
    const float alphas[] = {1.5f, -0.5f, NAN};
    const uint32_t expect[] = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u};
    for (int k = 0; k < 3; ++k) {
        plat::SetAlpha(alphas[k]);
        plat::DrawRect(float(10 + k), 0, 1, 1);
        EXPECT_EQ(Px(10 + k, 0), expect[k]) << k;
    }
}

TEST_F(Drawing, AlphaIsRoundedToEighthBitSteps) {
    // White at alpha g over black in alpha mode leaves round(g * 255).
    struct Case {
        float alpha;
        uint32_t level;
    };
    const Case cases[] = {{1, 255}, {0.8f, 204}, {0.5f, 128}, {0.25f, 64}, {0.002f, 1}, {0.0019f, 0}, {0, 0}};
    plat::SetBlend(plat::BLEND_ALPHA);
    int x = 0;
    for (const Case& c : cases) {
        plat::SetAlpha(c.alpha);
        plat::DrawRect(float(x), 0, 1, 1);
        EXPECT_EQ(Px(x, 0), 0xFF000000u | c.level * 0x010101u) << c.alpha;
        ++x;
    }
}

TEST_F(Drawing, RectangleWidthsCoverWholeColumnsByPixelCentre) {
    struct Case {
        float x, w;
        int first, last;  // -1, -1: nothing
    };
    const Case cases[] = {
        {0, 0.5f * 640, 0, 319},  // the fade at 0.5: exactly the left half
        {0, 320.4f, 0, 319},    {0, 320.5f, 0, 319},   {0, 320.6f, 0, 320},
        {0, 640, 0, 639},       {0, 0, -1, -1},        {0, 0.4f, -1, -1},
        {10.5f, 1, 10, 10},     {10.6f, 1, 11, 11},    {0, 10000, 0, 639},
        {20, -5, 15, 19},       // a negative width extends to the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " + " << c.w);
        plat::Cls();
        plat::DrawRect(c.x, 5, c.w, 2);
        if (c.first < 0) {
            EXPECT_EQ(PaintedCount(), 0);
        } else {
            EXPECT_EQ(PaintedBox(), (Box{c.first, 5, c.last, 6}));
        }
    }
}

TEST_F(Drawing, FadeWipeAtHalfBlackensExactlyTheLeft320Columns) {
    plat::SetBlend(plat::BLEND_SOLID);
    plat::DrawRect(0, 0, 640, 480);  // white screen
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetColor(0, 0, 0);
    const float fade = 0.5f;
    plat::DrawRect(0, 0, fade * 640, 480);
    plat::Flip();
    for (int y : {0, 240, 479}) {
        EXPECT_EQ(backend->pixel(0, y), 0xFF000000u);
        EXPECT_EQ(backend->pixel(319, y), 0xFF000000u);
        EXPECT_EQ(backend->pixel(320, y), 0xFFFFFFFFu);
        EXPECT_EQ(backend->pixel(639, y), 0xFFFFFFFFu);
    }
}

TEST_F(Drawing, RectanglesFollowTheBlendModes) {
    plat::SetBlend(plat::BLEND_SOLID);
    plat::SetColor(100, 100, 100);
    plat::DrawRect(0, 0, 10, 1);
    plat::SetColor(255, 0, 0);
    plat::SetAlpha(0.4f);  // 102
    plat::SetBlend(plat::BLEND_MASK);
    plat::DrawRect(0, 0, 1, 1);  // below the threshold: skipped
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::DrawRect(1, 0, 1, 1);
    plat::SetBlend(plat::BLEND_SOLID);
    plat::DrawRect(2, 0, 1, 1);
    plat::SetAlpha(0.6f);  // 153
    plat::SetBlend(plat::BLEND_MASK);
    plat::DrawRect(3, 0, 1, 1);
    EXPECT_EQ(Px(0, 0), 0xFF646464u);
    EXPECT_EQ(Px(1, 0), 0xFF000000u | Round255(255 * 102 + 100 * 153) << 16 | Round255(100 * 153) * 0x0101u);
    EXPECT_EQ(Px(2, 0), 0xFFFF0000u);
    EXPECT_EQ(Px(3, 0), 0xFFFF0000u);
}

TEST_F(Drawing, UnknownBlendModesBlendLikeAlphaAndAreReportedBack) {
    plat::SetBlend(7);
    EXPECT_EQ(plat::GetBlend(), 7);
    plat::SetAlpha(0.5f);
    plat::DrawRect(0, 0, 1, 1);
    EXPECT_EQ(Px(0, 0), 0xFF808080u);
}

TEST_F(Drawing, ViewportClipsWithoutMovingTheOriginAndIsRestorable) {
    plat::Image tile = gfx_test::GradientImage(32, 32);
    // The right half of a tile at (84, 50) shown through (100, 50, 16, 32).
    plat::SetViewport(100, 50, 16, 32);
    plat::DrawImage(tile, 84, 50);
    EXPECT_EQ(PaintedBox(), (Box{100, 50, 115, 81}));
    EXPECT_EQ(Px(100, 50) >> 16 & 255, 16u);  // texel 16 of the tile, not texel 0
    EXPECT_EQ(Px(115, 81), 0xFF000080u | 31u << 16 | 31u << 8);
    // Rectangles are clipped too, Cls is not.
    plat::DrawRect(0, 0, 640, 480);
    EXPECT_EQ(PaintedBox(), (Box{100, 50, 115, 81}));
    // Back to the whole screen: nothing clips any more.
    plat::SetViewport(0, 0, 640, 480);
    plat::DrawImage(tile, 600, 460);
    EXPECT_EQ(PaintedBox(), (Box{100, 50, 631, 479}));
    plat::SetViewport(100, 100, 10, 10);
    plat::Cls();
    EXPECT_EQ(PaintedCount(), 0);
}

TEST_F(Drawing, ViewportsOutsideOrInsideOutDrawNothing) {
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {{0, 0, 0, 480}, {0, 0, -10, 480}, {700, 0, 100, 100}, {-200, -200, 100, 100},
                          {2147483647, 0, 2147483647, 480}, {-2147483647 - 1, 0, 100, 480}};
    for (const Case& c : cases) {
        plat::SetViewport(c.x, c.y, c.w, c.h);
        plat::DrawRect(0, 0, 640, 480);
        plat::DrawImage(SolidImage(8, 8, 0xFFFFFFFFu), 0, 0);
    }
    EXPECT_EQ(PaintedCount(), 0);
    // A viewport larger than the screen is clipped to it.
    plat::SetViewport(-100, -100, 10000, 10000);
    plat::DrawRect(-5, -5, 1000, 1000);
    EXPECT_EQ(PaintedCount(), 640 * 480);
}

}  // namespace
