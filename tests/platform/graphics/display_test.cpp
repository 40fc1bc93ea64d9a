// Opening and closing the display, the drawing state and its reset,
// presenting, and what the journal records.
#include <cmath>

#include "gfx_fixture.hpp"
#include "plat/journal.hpp"

namespace {

using gfx_test::Drawing;
using gfx_test::SolidImage;
using V3 = std::array<int, 3>;
using V4 = std::array<int, 4>;

TEST_F(Drawing, GettersReturnExactlyWhatWasSet) {
    struct Case {
        int r, g, b;
        float alpha;
        int blend;
        float sx, sy;
        int vx, vy, vw, vh;
    };
    // The cases include out-of-range colours, alpha above 1, blend 9, negative scales and a
    // zero-sized viewport; each comes back unchanged.
    const Case cases[] = {
        {0, 128, 255, 0.5f, 1, 1, 1, 0, 0, 100, 100},
        {0, 0, 64, 0.8f, 3, -1, 1, 16, 32, 48, 64},
        {-5, 300, 7, 0.25f, 2, -1, -1, -10, -20, 700, 500},
        {255, 255, 255, 1.7f, 9, 0.7f, 2.5f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        plat::SetColor(c.r, c.g, c.b);
        plat::SetAlpha(c.alpha);
        plat::SetBlend(c.blend);
        plat::SetScale(c.sx, c.sy);
        plat::SetViewport(c.vx, c.vy, c.vw, c.vh);
        int r, g, b, vx, vy, vw, vh;
        float sx, sy;
        plat::GetColor(r, g, b);
        plat::GetScale(sx, sy);
        plat::GetViewport(vx, vy, vw, vh);
        EXPECT_EQ((V3{r, g, b}), (V3{c.r, c.g, c.b}));
        EXPECT_EQ(plat::GetAlpha(), c.alpha);  // the same float, bit for bit
        EXPECT_EQ(plat::GetBlend(), c.blend);
        EXPECT_EQ(sx, c.sx);
        EXPECT_EQ(sy, c.sy);
        EXPECT_EQ((V4{vx, vy, vw, vh}), (V4{c.vx, c.vy, c.vw, c.vh}));
    }
}

TEST_F(Drawing, OpeningTheDisplayResetsTheStateButNotTheMaskColour) {
    plat::SetColor(0, 128, 255);
    plat::SetAlpha(0.25f);
    plat::SetBlend(3);
    plat::SetScale(-1, 2);
    plat::SetViewport(10, 10, 100, 100);
    plat::SetMaskColor(255, 0, 255);
    // This rectangle must not survive into the new back buffer.
    plat::DrawRect(20, 20, 5, 5);
    plat::EndGraphics();
    // Graphics returns 1 when it opens; a non-zero depth such as 32 opens fullscreen.
    ASSERT_EQ(plat::Graphics(640, 480, 32, 60, 0), 1);
    int r, g, b, vx, vy, vw, vh;
    float sx, sy;
    plat::GetColor(r, g, b);
    plat::GetScale(sx, sy);
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ((V3{r, g, b}), (V3{255, 255, 255}));
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    // After reopening, the blend is BLEND_MASK, while the mask colour set above is kept.
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_MASK);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(sy, 1.0f);
    EXPECT_EQ((V4{vx, vy, vw, vh}), (V4{0, 0, 640, 480}));
    plat::GetMaskColor(r, g, b);
    EXPECT_EQ((V3{r, g, b}), (V3{255, 0, 255}));
    EXPECT_EQ(PaintedCount(), 0) << "the back buffer starts black";
    EXPECT_TRUE(backend->fullscreen());
}

TEST_F(Drawing, ImagesStayValidAndDrawableAcrossReopening) {
    plat::Image img = SolidImage(4, 4, 0xFF123456u);
    plat::MidHandleImage(img);
    // Depth 0 opens a window and 32 opens fullscreen; the mid-handled 4x4 image at (10,10) covers
    // 8..11 on every opening.
    for (int depth : {32, 0, 32}) {
        plat::EndGraphics();
        EXPECT_EQ(plat::GraphicsOpen(), 0);
        ASSERT_EQ(plat::Graphics(640, 480, depth, 60, 0), 1);
        EXPECT_EQ(plat::GraphicsOpen(), 1);
        EXPECT_EQ(backend->fullscreen(), depth != 0);
        plat::DrawImage(img, 10, 10);
        plat::Flip();
        EXPECT_EQ(backend->pixel(8, 8), 0xFF123456u);
        EXPECT_EQ(backend->pixel(11, 11), 0xFF123456u);
        EXPECT_EQ(backend->pixel(12, 12), 0xFF000000u);
    }
}

TEST_F(Drawing, TheWindowShowsTheApplicationTitle) {
    // A title set before reopening appears on the new window.
    plat::SetAppTitle("Brackenwyn");
    plat::EndGraphics();
    plat::Graphics(640, 480, 0, 60, 0);
    EXPECT_EQ(backend->window_title(), "Brackenwyn");
}

TEST_F(Drawing, PointerSettingIsKeptAcrossReopening) {
    // The hidden pointer stays hidden across EndGraphics and reopening, and showing it also lasts.
    plat::HideMouse();
    plat::EndGraphics();
    EXPECT_FALSE(backend->cursor_visible());
    plat::Graphics(640, 480, 32, 60, 0);
    EXPECT_FALSE(backend->cursor_visible());
    plat::ShowMouse();
    plat::EndGraphics();
    plat::Graphics(640, 480, 0, 60, 0);
    EXPECT_TRUE(backend->cursor_visible());
}

TEST_F(Drawing, EndGraphicsWithoutADisplayDoesNothing) {
    plat::EndGraphics();
    EXPECT_FALSE(backend->display_open());
    plat::EndGraphics();
    EXPECT_FALSE(backend->display_open());
    EXPECT_EQ(plat::GraphicsOpen(), 0);
}

TEST_F(Drawing, InvalidDisplaySizesAreRefused) {
    plat::EndGraphics();
    // A zero width, a negative height and an oversized width each return 0 and leave no display
    // open.
    EXPECT_EQ(plat::Graphics(0, 480, 0, 60, 0), 0);
    EXPECT_EQ(plat::Graphics(640, -1, 0, 60, 0), 0);
    EXPECT_EQ(plat::Graphics(1 << 20, 480, 0, 60, 0), 0);
    EXPECT_FALSE(backend->display_open());
}

TEST_F(Drawing, FlipPresentsAndKeepsTheBackBufferUntilCls) {
    plat::DrawRect(0, 0, 10, 10);
    plat::Flip();
    EXPECT_EQ(backend->pixel(5, 5), 0xFFFFFFFFu);
    // Drawing accumulates over the last frame.
    plat::SetColor(255, 0, 0);
    plat::DrawRect(20, 0, 10, 10);
    plat::Flip();
    EXPECT_EQ(backend->pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(backend->pixel(25, 5), 0xFFFF0000u);
    plat::Cls();
    plat::Flip();
    EXPECT_EQ(backend->pixel(5, 5), 0xFF000000u);
    // Three Flips give three frames, and Cls took effect only on the last.
    EXPECT_EQ(backend->frames(), 3);
}

TEST_F(Drawing, FlipHoldsTheFrameRateGivenToGraphics) {
    const int64_t start = backend->now();
    for (int k = 0; k < 60; ++k) plat::Flip();
    // Sixty Flips at rate 60 move the backend clock exactly one second; after reopening at 30,
    // thirty Flips take one second.
    EXPECT_EQ(backend->now() - start, plat::kUnitsPerSecond);
    plat::EndGraphics();
    plat::Graphics(640, 480, 0, 30, 0);
    const int64_t reopened = backend->now();
    for (int k = 0; k < 30; ++k) plat::Flip();
    EXPECT_EQ(backend->now() - reopened, plat::kUnitsPerSecond);
}

TEST_F(Drawing, JournalRecordsDisplayCallsAndEachFramesDraws) {
    // The journal is emptied first so that only the calls below are counted.
    plat::GetJournal().files.clear();
    plat::GetJournal().frames.clear();
    plat::HideMouse();
    plat::EndGraphics();
    plat::Graphics(640, 480, 32, 60, 0);
    const std::vector<plat::FileEvent>& files = plat::GetJournal().files;
    // File events are kept in call order, and Graphics records its size and depth as its argument.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].op, "HideMouse");
    EXPECT_EQ(files[1].op, "EndGraphics");
    EXPECT_EQ(files[2].op, "Graphics");
    EXPECT_EQ(files[2].arg, "640x480x32");

    plat::Image img = SolidImage(2, 2, 0xFFFFFFFFu);
    plat::Cls();
    plat::SetColor(0, 128, 255);
    plat::SetScale(-1, 1);
    plat::DrawImage(img, 10.5f, 20, 0);
    plat::DrawImage(img, 10, 20, 3);  // no such frame: not drawn, not recorded
    plat::SetAlpha(0.25f);
    plat::SetBlend(3);
    plat::DrawRect(524, 16, 100, 62.5f);
    plat::Flip();
    plat::Flip();
    const auto& frames = plat::GetJournal().frames;
    ASSERT_EQ(frames.size(), 2u);
    // A Flip with no draws still records a frame, empty.
    EXPECT_TRUE(frames[1].empty());
    // The frame holds the Cls, the image and the rectangle, each with the state in force when it
    // was drawn.
    ASSERT_EQ(frames[0].size(), 3u);
    EXPECT_EQ(frames[0][0].kind, plat::DrawCall::kCls);
    const plat::DrawCall& d = frames[0][1];
    EXPECT_EQ(d.kind, plat::DrawCall::kImage);
    EXPECT_EQ(d.image, "");
    EXPECT_EQ(d.x, 10.5f);
    EXPECT_EQ(d.sx, -1.0f);
    EXPECT_EQ((V3{d.r, d.g, d.b}), (V3{0, 128, 255}));
    const plat::DrawCall& rect = frames[0][2];
    EXPECT_EQ(rect.kind, plat::DrawCall::kRect);
    EXPECT_EQ(rect.h, 62.5f);
    EXPECT_EQ(rect.alpha, 0.25f);
    EXPECT_EQ(rect.blend, 3);
    // After the Flips, no draws are left pending outside the recorded frames.
    EXPECT_TRUE(plat::GetJournal().draws.empty());
}

TEST_F(Drawing, InstallingABackendResetsTheDisplayAndMaskColour) {
    plat::SetMaskColor(255, 0, 255);
    plat::DrawRect(0, 0, 5, 5);
    plat::SetColor(1, 2, 3);
    // Installing a new headless backend closes the display, blanks the back buffer, and sets the
    // mask colour back to black, unlike reopening the display.
    backend = &plat::InstallHeadless({.root = dir.str()});
    EXPECT_EQ(plat::GraphicsOpen(), 0);
    EXPECT_EQ(PaintedCount(), 0);
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r, 255);
    plat::GetMaskColor(r, g, b);
    EXPECT_EQ((V3{r, g, b}), (V3{0, 0, 0}));
}

}  // namespace
