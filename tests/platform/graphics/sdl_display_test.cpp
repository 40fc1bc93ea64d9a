// The real backend's window on SDL's dummy video driver: a titled,
// resizable 640 x 480 window, frames presented exactly, letterboxed
// scaling with the aspect kept, desktop full screen, no vsync.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "sdl/sdl_backend.hpp"

namespace {

class SdlDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::filesystem::current_path();
        // SDL_HINT_OVERRIDE makes the dummy drivers win over any driver named in the environment,
        // and both hints are set before the backend is installed, so every test runs without a
        // real display or sound device.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        plat::InstallBackend(std::make_unique<plat::SdlBackend>());
        // Window() finds the backend's window by this title, so the title is set before any test
        // opens graphics.
        plat::SetAppTitle(kTitle);
    }
    void TearDown() override {
        // The SDL backend is replaced by a headless one before the hints it was created under are
        // reset and the saved working directory is put back.
        plat::InstallHeadless();
        SDL_ResetHints();
        std::filesystem::current_path(cwd_);
    }

    // The backend's window, found by its title.
    static SDL_Window* Window() {
        // Window IDs start at 1, and an ID with no window returns null and is skipped; the scan
        // gives up at 9999.
        for (Uint32 id = 1; id < 10000; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            // Matching on the title keeps any other window out; after EndGraphics nothing matches,
            // which is how the first test checks that the window closed.
            if (w && std::string(SDL_GetWindowTitle(w)) == kTitle) return w;
        }
        return nullptr;
    }

    // A frame where every pixel differs from its neighbours.
    static void DrawKnownFrame() {
        // Each channel comes from a different mix of x and y, e.g. pixel (300, 10) is red
        // 300&255=44, green 10, blue (2100+130)&255=182, giving 0xFF2C0AB6.
        plat::Pixmap pm = plat::CreatePixmap(640, 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                plat::WritePixel(pm, x, y, 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 |
                                               uint32_t((x * 7 + y * 13) & 255));
        // The pixmap goes through LoadImage and DrawImage at 0,0, filling the whole 640 x 480 back
        // buffer the way game graphics reach it.
        plat::DrawImage(plat::LoadImage(pm), 0, 0);
    }

    // The window's pixels as the last present left them, 0xRRGGBB.
    static std::vector<uint32_t> WindowPixels(SDL_Window* window, int& w, int& h) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        std::vector<uint32_t> out;
        // With no surface the result is empty and w, h keep the caller's values, so the caller's
        // size asserts fail.
        if (!surface) return out;
        w = surface->w;
        h = surface->h;
        SDL_LockSurface(surface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Uint32 raw = 0;
                // Rows are stepped by pitch because they can be padded, and only BytesPerPixel
                // bytes are copied into the zeroed word, so formats narrower than 32 bits also
                // read.
                std::memcpy(&raw, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                                      x * surface->format->BytesPerPixel,
                            surface->format->BytesPerPixel);
                Uint8 r, g, b;
                // SDL_GetRGB unpacks by the surface's own format and drops alpha, so callers
                // compare against frame pixels masked to 0xFFFFFF.
                SDL_GetRGB(raw, surface->format, &r, &g, &b);
                out.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
            }
        SDL_UnlockSurface(surface);
        return out;
    }

    static constexpr const char* kTitle = "Brackenwyn display test";
    std::filesystem::path cwd_;
};

TEST_F(SdlDisplay, OpensATitledResizableWindowWithoutVsync) {
    // Graphics returns 1 on success; in these tests a depth of 0 gives a window and 32 gives
    // desktop full screen.
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    SDL_Window* window = Window();
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    const Uint32 flags = SDL_GetWindowFlags(window);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    // Without the vsync flag the renderer's presents do not wait for the display's refresh.
    EXPECT_FALSE(info.flags & SDL_RENDERER_PRESENTVSYNC);
    plat::EndGraphics();
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(SdlDisplay, PresentedFramesReadBackExactly) {
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    DrawKnownFrame();
    plat::Flip();
    SDL_Renderer* renderer = SDL_GetRenderer(Window());
    ASSERT_NE(renderer, nullptr);
    std::vector<uint32_t> read(640 * 480);
    // Read as ARGB8888 with a pitch of 640*4 bytes, one Uint32 per pixel, in the same layout as
    // the back buffer.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(), 640 * 4), 0)
        << SDL_GetError();
    const plat::FrameView frame = plat::BackBufferView();
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) differing += (read[y * 640 + x] | 0xFF000000u) != frame.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(SdlDisplay, AWiderWindowShowsThePictureBetweenBlackBars) {
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    SDL_Window* window = Window();
    // The resize is pumped before drawing so the backend knows the new size at the Flip.
    SDL_SetWindowSize(window, 800, 480);
    SDL_PumpEvents();
    DrawKnownFrame();
    plat::Flip();
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(window, w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 480);
    const plat::FrameView frame = plat::BackBufferView();
    int wrong_bars = 0, wrong_picture = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint32_t v = px[y * 800 + x];
            // At 800 x 480 the scale stays 1 because the height fits exactly, so the 640-wide
            // picture is centred with (800-640)/2 = 80 black columns on each side.
            if (x < 80 || x >= 720)
                wrong_bars += v != 0;
            else
                wrong_picture += v != (frame.pixel(x - 80, y) & 0xFFFFFFu);
        }
    EXPECT_EQ(wrong_bars, 0);
    EXPECT_EQ(wrong_picture, 0);
}

TEST_F(SdlDisplay, ADoubleSizedWindowShowsEachPixelAsATwoByTwoBlock) {
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    SDL_Window* window = Window();
    SDL_SetWindowSize(window, 1280, 1000);  // 20 spare rows: 10 above, 10 below
    SDL_PumpEvents();
    DrawKnownFrame();
    plat::Flip();
    int w = 0, h = 0;
    const std::vector<uint32_t> px = WindowPixels(window, w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 1000);
    const plat::FrameView frame = plat::BackBufferView();
    int wrong = 0;
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1280; ++x) {
            // The scale is min(1280/640, 1000/480) = 2, so the picture is 1280 x 960 and the 40
            // spare rows put it 20 rows down; rows 0..19 and 980..999 must be black.
            const int fy = y - 20;
            // Window pixel (101, 45) gives fy 25 and so frame pixel (50, 12).
            const uint32_t want = (fy < 0 || fy >= 960) ? 0u : frame.pixel(x / 2, fy / 2) & 0xFFFFFFu;
            wrong += px[y * 1280 + x] != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlDisplay, FullScreenCoversTheDesktopAndKeepsThePointerSetting) {
    // The pointer is hidden before any window exists, to check the setting is applied to the
    // window Graphics opens.
    plat::HideMouse();
    ASSERT_EQ(plat::Graphics(640, 480, 32, 60, 0), 1);
    SDL_Window* window = Window();
    ASSERT_NE(window, nullptr);
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the plain full-screen bit, so masking with it and
    // requiring both bits tells desktop full screen apart from an exclusive mode.
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    // SDL_QUERY reads the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    DrawKnownFrame();
    plat::Flip();
    // Back to a window: the pointer setting made before stays.
    plat::EndGraphics();
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    plat::ShowMouse();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
