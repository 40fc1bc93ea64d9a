// Pixel images: exact round trips, and images that share their pixels.
#include "gfx_fixture.hpp"

namespace {

using gfx_test::Drawing;

// The values cover zero alpha with non-zero colour and alpha 0x80, so a read must give back
// exactly the written bits, never premultiplied or cleared.
TEST_F(Drawing, WrittenPixelsReadBackExactlyAlphaZeroIncluded) {
    plat::Pixmap pm = plat::CreatePixmap(3, 2, 6, 4);
    ASSERT_TRUE(pm);
    EXPECT_EQ(plat::PixmapWidth(pm), 3);
    EXPECT_EQ(plat::PixmapHeight(pm), 2);
    const uint32_t values[] = {0x00FF00FFu, 0xFFFFFFFFu, 0x00000000u, 0x80123456u, 0x01020304u, 0xFE000001u};
    // Index k fills the 3 x 2 grid row by row: k = 4 goes to x = 1, y = 1.
    for (int k = 0; k < 6; ++k) plat::WritePixel(pm, k % 3, k / 3, values[k]);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(plat::ReadPixel(pm, k % 3, k / 3), values[k]) << k;
}

TEST_F(Drawing, PixelsOutsideThePixmapReadZeroAndIgnoreWrites) {
    plat::Pixmap pm = plat::CreatePixmap(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(plat::ReadPixel(pm, x, y), 0u) << "new pixmaps are blank";
    // These include the largest and smallest int, so bounds checks must reject coordinates far
    // past either edge.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {2147483647, 0}, {0, -2147483647 - 1}};
    for (auto [x, y] : outside) {
        plat::WritePixel(pm, x, y, 0xFFFFFFFFu);
        EXPECT_EQ(plat::ReadPixel(pm, x, y), 0u);
    }
    // All four inside pixels are still zero, so no outside write landed inside the pixmap.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(plat::ReadPixel(pm, x, y), 0u);
    // A null pixmap ignores writes, reads 0 and has width 0.
    plat::WritePixel(nullptr, 0, 0, 1);
    EXPECT_EQ(plat::ReadPixel(nullptr, 0, 0), 0u);
    EXPECT_EQ(plat::PixmapWidth(nullptr), 0);
}

TEST_F(Drawing, BadPixmapSizesGiveNull) {
    // 16384 x 16384 is over 268 million pixels; it gives null just as zero, negative and too-wide
    // sizes do.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 4}, {4, 0}, {-1, 4}, {100000, 1}, {16384, 16384}})
        EXPECT_FALSE(plat::CreatePixmap(w, h)) << w << "x" << h;
    EXPECT_FALSE(plat::LoadImage(plat::Pixmap{}));
}

TEST_F(Drawing, AnImageOfAPixmapKeepsThatPixmapAsItsPixels) {
    plat::Pixmap pm = plat::CreatePixmap(2, 2);
    plat::WritePixel(pm, 0, 0, 0x00FF00FFu);  // magenta, transparent
    plat::WritePixel(pm, 1, 0, 0xFFFF00FFu);  // magenta, opaque: no mask colour applies
    plat::SetMaskColor(255, 0, 255);
    // Flags -1 with a matching mask colour still leave both pixels as written, because the image
    // uses the pixmap as it is.
    plat::Image img = plat::LoadImage(pm, -1);
    ASSERT_TRUE(img);
    EXPECT_EQ(plat::ImageFrames(img), 1);
    plat::Pixmap locked = plat::LockImage(img, 0, 1, 1);
    EXPECT_EQ(locked, pm) << "the same pixels, not a copy";
    EXPECT_EQ(plat::ReadPixel(locked, 0, 0), 0x00FF00FFu);
    EXPECT_EQ(plat::ReadPixel(locked, 1, 0), 0xFFFF00FFu);
    plat::UnlockImage(img, 0);
    // A one-frame image has no frame 1.
    EXPECT_FALSE(plat::LockImage(img, 1));
    EXPECT_FALSE(plat::LockImage(nullptr));
    plat::UnlockImage(nullptr, 0);
}

TEST_F(Drawing, WritesAfterDrawingShowInTheNextDraw) {
    // Drawing may keep a summary of an image's pixels; a later write must
    // still be seen, whatever the first draw learnt about the alpha.
    plat::Pixmap pm = plat::CreatePixmap(2, 1);
    plat::WritePixel(pm, 0, 0, 0xFFFFFFFFu);
    plat::WritePixel(pm, 1, 0, 0x00FFFFFFu);
    plat::Image img = plat::LoadImage(pm);
    for (int blend : {plat::BLEND_MASK, plat::BLEND_ALPHA}) {
        SCOPED_TRACE(blend);
        plat::SetBlend(blend);
        plat::Cls();
        plat::DrawImage(img, 0, 0);
        EXPECT_EQ(Px(1, 0), 0xFF000000u);
        // Writing through the locked pixmap must reach the next draw.
        plat::WritePixel(plat::LockImage(img), 1, 0, 0xFF00FF00u);
        plat::Cls();
        plat::DrawImage(img, 0, 0);
        EXPECT_EQ(Px(1, 0), 0xFF00FF00u);
        plat::WritePixel(pm, 1, 0, 0x8000FF00u);  // now neither opaque nor clear
        plat::Cls();
        plat::DrawImage(img, 0, 0);
        // Mask mode draws any non-zero alpha fully; alpha blending gives 0x80 of green over black,
        // so green 0xFF becomes 0x80.
        EXPECT_EQ(Px(1, 0), blend == plat::BLEND_MASK ? 0xFF00FF00u : 0xFF008000u);
        // Clearing the pixel again starts the next blend mode from the same pixels.
        plat::WritePixel(pm, 1, 0, 0x00FFFFFFu);
    }
}

}  // namespace
