// Pictures decoded ahead on worker threads: a load after a prefetch gives
// exactly what a load without one gives, also when the file changed in
// between or cannot be used, and an animation's frames cut ahead draw as
// the frames a plain load cuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/png_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using testing_support::PngFromArgb;
using testing_support::ScratchDir;

std::vector<uint32_t> Pixels(plat::Image image) {
    std::vector<uint32_t> out;
    for (int f = 0; f < plat::ImageFrames(image); ++f) {
        plat::Pixmap pm = plat::LockImage(image, f);
        for (int y = 0; y < plat::ImageHeight(image); ++y)
            for (int x = 0; x < plat::ImageWidth(image); ++x) out.push_back(plat::ReadPixel(pm, x, y));
    }
    return out;
}

std::vector<uint32_t> Picture(int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>((i * 2654435761u) ^ seed) | 0xFF000000u;
    px[3] = 0xFFFF00FFu;  // the mask colour, cleared in files without alpha
    return px;
}

TEST(PrefetchImages, ALoadAfterAPrefetchGivesWhatAPlainLoadGives) {
    ScratchDir dir;
    plat::InstallHeadless({.root = dir.str()});
    plat::SetMaskColor(255, 0, 255);
    dir.write("media/a.png", PngFromArgb(64, 32, Picture(64, 32, 1), false));
    dir.write("media/b.png", PngFromArgb(40, 20, Picture(40, 20, 2), true));
    dir.write("media/changed.png", PngFromArgb(8, 8, Picture(8, 8, 3), false));
    dir.write("media/broken.png", "not a picture");
    const std::vector<uint32_t> a = Pixels(plat::LoadImage("media\\a.png"));
    const std::vector<uint32_t> b = Pixels(plat::LoadAnimImage("media\\b.png", 10, 10, 0, 8));
    ASSERT_EQ(a.size(), 64u * 32u);
    EXPECT_EQ(a[3] >> 24, 0u) << "masked";

    plat::PrefetchImages({"media\\a.png", "media\\b.png", "media\\changed.png", "media\\broken.png",
                          "media\\missing.png"});
    dir.write("media/changed.png", PngFromArgb(8, 8, Picture(8, 8, 4), false));  // after the prefetch
    EXPECT_EQ(Pixels(plat::LoadImage("media\\a.png")), a);
    EXPECT_EQ(Pixels(plat::LoadAnimImage("media\\b.png", 10, 10, 0, 8)), b);
    plat::Image changed = plat::LoadImage("media\\changed.png");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(Pixels(changed), Pixels(plat::LoadImage("media\\changed.png"))) << "the file as it is now";
    std::vector<uint32_t> now = Picture(8, 8, 4);
    now[3] &= 0x00FFFFFFu;
    EXPECT_EQ(Pixels(changed), now);
    EXPECT_EQ(plat::LoadImage("media\\broken.png"), nullptr);
    EXPECT_EQ(plat::LoadImage("media\\missing.png"), nullptr);
}

// Texels of every kind of alpha, so that the spans worked out for drawing
// hold opaque, blended and empty runs.
std::vector<uint32_t> Sheet(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint32_t alpha[] = {0x00u, 0xFFu, 0xFFu, 0x80u, 0xFFu, 0x00u, 0x00u};
        px[i] = alpha[(i / 3) % 7] << 24 | (static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu);
    }
    return px;
}

// Every frame drawn side by side, masked and blended.
std::vector<uint32_t> Drawn(const plat::Image& image) {
    std::vector<uint32_t> out;
    for (int blend : {plat::BLEND_MASK, plat::BLEND_ALPHA}) {
        plat::Cls();
        plat::SetBlend(blend);
        for (int f = 0; f < plat::ImageFrames(image); ++f)
            plat::DrawImage(image, static_cast<float>(f * plat::ImageWidth(image)), 0, f);
        for (int y = 0; y < plat::ImageHeight(image); ++y)
            for (int x = 0; x < plat::ImageFrames(image) * plat::ImageWidth(image); ++x)
                out.push_back(plat::BackBufferView().pixel(x, y));
    }
    return out;
}

TEST(PrefetchImages, AnAnimationsFramesCutAheadAreTheFramesOfAPlainLoad) {
    ScratchDir dir;
    plat::InstallHeadless({.root = dir.str()});
    plat::Graphics(640, 480, 0, 60, 0);
    plat::SetMaskColor(255, 0, 255);
    dir.write("sheet.png", PngFromArgb(60, 40, Sheet(60, 40), true));
    struct Case {
        const char* what;
        int cellw, cellh, first, count;  // asked for by the prefetch
    };
    const Case cases[] = {
        {"the same cells", 20, 10, 1, 9},
        {"as many cells of another size", 10, 10, 1, 9},
        {"as many cells from another first", 20, 10, 0, 9},
        {"more cells than the sheet holds", 20, 10, 4, 9},
        {"no cells", 0, 10, 0, 9},
    };
    const plat::Image plain = plat::LoadAnimImage("sheet.png", 20, 10, 1, 9);
    ASSERT_NE(plain, nullptr);
    const std::vector<uint32_t> frames = Pixels(plain);
    const std::vector<uint32_t> drawn = Drawn(plain);
    for (const Case& c : cases) {
        plat::PrefetchAnimImage("sheet.png", c.cellw, c.cellh, c.first, c.count);
        const plat::Image ahead = plat::LoadAnimImage("sheet.png", 20, 10, 1, 9);
        ASSERT_NE(ahead, nullptr) << c.what;
        EXPECT_EQ(plat::ImageFrames(ahead), 9) << c.what;
        EXPECT_EQ(Pixels(ahead), frames) << c.what;
        EXPECT_EQ(Drawn(ahead), drawn) << c.what;
    }
    // Cells the sheet does not hold are refused as without a prefetch.
    plat::PrefetchAnimImage("sheet.png", 20, 10, 4, 9);
    EXPECT_EQ(plat::LoadAnimImage("sheet.png", 20, 10, 4, 9), nullptr);
}

TEST(PrefetchImages, AnAnimationCutAheadTakesTheMaskColourSetBeforeItsLoad) {
    ScratchDir dir;
    plat::InstallHeadless({.root = dir.str()});
    dir.write("p.png", PngFromArgb(16, 4, Picture(16, 4, 9), false));
    plat::PrefetchAnimImage("p.png", 8, 4, 0, 2);
    plat::SetMaskColor(255, 0, 255);  // set after the prefetch, before the load
    const std::vector<uint32_t> px = Pixels(plat::LoadAnimImage("p.png", 8, 4, 0, 2));
    ASSERT_EQ(px.size(), 64u);
    EXPECT_EQ(px[3] >> 24, 0u) << "the texel of the mask colour, in the first frame";
    EXPECT_EQ(px[2] >> 24, 255u);
}

TEST(PrefetchImages, TheMaskColourIsTheOneSetWhenTheLoadHappens) {
    ScratchDir dir;
    plat::InstallHeadless({.root = dir.str()});
    dir.write("p.png", PngFromArgb(16, 4, Picture(16, 4, 9), false));
    plat::PrefetchImages({"p.png"});
    plat::SetMaskColor(255, 0, 255);  // set after the prefetch, before the load
    plat::Image image = plat::LoadImage("p.png");
    const std::vector<uint32_t> px = Pixels(image);
    ASSERT_EQ(px.size(), 64u);
    EXPECT_EQ(px[3] >> 24, 0u);
    // Drawn, the cleared texel shows nothing in either blending mode.
    plat::Graphics(640, 480, 0, 60, 0);
    for (int blend : {plat::BLEND_MASK, plat::BLEND_ALPHA}) {
        plat::Cls();
        plat::SetBlend(blend);
        plat::DrawImage(image, 0, 0);
        EXPECT_EQ(plat::BackBufferView().pixel(3, 0), 0xFF000000u) << "blend " << blend;
        EXPECT_EQ(plat::BackBufferView().pixel(2, 0), px[2]) << "blend " << blend;
    }
}

}  // namespace
