// The draws of a frame may be held and drawn when the back buffer is looked
// at, skipping what later draws cover. Whatever the display does, a frame
// must come out as the plain blitter draws it, every call at once and pixel
// by pixel. Each scene below is played twice through the public calls,
// once with the plain blitter, and every look at the back buffer (mid-frame
// reads, each Flip, each presented frame) must agree pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/draw/held_draws.hpp"
#include "plat/blitter_paths.hpp"
#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/scratch_dir.hpp"
#include "support/seeded_random.hpp"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr uint32_t kBlack = 0xFF000000u;

using Random = testing_support::SeededRandom;

// ---- pictures ---------------------------------------------------------------

// How to make one image afresh for each play: its pixels, load flags and
// handle. Full-screen backdrops share their pixels between scenes.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> own;
    const std::vector<uint32_t>* shared = nullptr;
    int flags = plat::DEFAULT_FLAGS;
    bool mid_handle = false;
    bool backdrop = false;

    const std::vector<uint32_t>& pixels() const { return shared ? *shared : own; }
};

Picture Filled(int w, int h, uint32_t argb) {
    Picture p;
    p.w = w;
    p.h = h;
    p.own.assign(static_cast<size_t>(w) * h, argb);
    return p;
}

// Every texel distinct and opaque.
Picture Gradient(int w, int h, uint32_t blue = 0x80) {
    Picture p;
    p.w = w;
    p.h = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.own.push_back(kBlack | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | blue);
    return p;
}

// Rows of runs of opaque, fully transparent and partly transparent texels;
// the partial alphas include those on either side of one half.
std::vector<uint32_t> RunsOf(Random& rnd, int w, int h, int opaque_percent, int clear_percent) {
    std::vector<uint32_t> px;
    px.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            const int kind = rnd.Int(0, 99);
            const int run = rnd.Chance(25) ? 1 : rnd.Int(1, 20);
            const uint32_t rgb = rnd.Bits() & 0x00FFFFFFu;
            for (int k = 0; k < run && x < w; ++k, ++x) {
                uint32_t alpha;
                if (kind < opaque_percent) alpha = 255;
                else if (kind < opaque_percent + clear_percent) alpha = 0;
                else alpha = rnd.Chance(50) ? rnd.Pick<uint32_t>({1, 127, 128, 254}) : rnd.Int(1, 254);
                px.push_back(alpha << 24 | ((rgb + uint32_t(k) * 0x030507u) & 0x00FFFFFFu));
            }
        }
    }
    return px;
}

enum class Backdrop { kOpaque, kHills, kHoled };

// 640 x 480 pictures: fully opaque; transparent sky over opaque hills with
// a partly transparent edge and specks; opaque with transparent and
// half-transparent windows.
const std::vector<uint32_t>& BackdropPixels(Backdrop kind) {
    static const std::vector<std::vector<uint32_t>> made = [] {
        std::vector<std::vector<uint32_t>> all(3, std::vector<uint32_t>(kWidth * kHeight));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                const uint32_t rgb = uint32_t((x * 3 + y) & 255) << 16 | uint32_t((y * 5 + x / 7) & 255) << 8 |
                                     uint32_t((x ^ y) & 255);
                all[0][i] = kBlack | rgb;

                const int edge = 220 + (x * 13) % 61 + (x / 50 % 3) * 25;
                uint32_t a = 255;
                if (y < edge - 5) a = (x * 7 + y * 11) % 89 == 0 ? 200u : 0u;
                else if (y < edge) a = static_cast<uint32_t>(50 * (y - edge + 5) + 5);
                all[1][i] = a << 24 | (rgb ^ 0x00406080u);

                uint32_t b = 255;
                if ((x / 80 + y / 60) % 3 == 0 && x % 80 >= 16 && y % 60 >= 12) b = (x / 80) % 2 ? 0u : 127u;
                if (x % 97 == 5) b = 128;
                all[2][i] = b << 24 | (rgb ^ 0x00A05020u);
            }
        }
        return all;
    }();
    return made[static_cast<size_t>(kind)];
}

Picture BackdropPicture(Backdrop kind) {
    Picture p;
    p.w = kWidth;
    p.h = kHeight;
    p.shared = &BackdropPixels(kind);
    p.backdrop = true;
    return p;
}

// ---- scenes -----------------------------------------------------------------

enum class Op { kCls, kViewport, kBlend, kAlpha, kColor, kScale, kDraw, kRect, kWrite, kLook, kFlip, kReopen };

// One call (or, for kWrite, a block of WritePixel calls) of a scene.
struct Step {
    Op op = Op::kLook;
    int image = -1;
    float x = 0, y = 0, w = 0, h = 0;  // position and size, viewport, scale or alpha
    int r = 0, g = 0, b = 0;           // colour, blend mode
    uint32_t argb = 0;                 // written pixels
    bool flag = false;                 // write through LockImage; close before reopening

    std::string describe() const {
        std::ostringstream s;
        switch (op) {
            case Op::kCls: s << "Cls"; break;
            case Op::kViewport: s << "SetViewport " << x << "," << y << " " << w << "x" << h; break;
            case Op::kBlend: s << "SetBlend " << r; break;
            case Op::kAlpha: s << "SetAlpha " << x; break;
            case Op::kColor: s << "SetColor " << r << "," << g << "," << b; break;
            case Op::kScale: s << "SetScale " << x << "," << y; break;
            case Op::kDraw: s << "DrawImage #" << image << " at " << x << "," << y; break;
            case Op::kRect: s << "DrawRect " << x << "," << y << " " << w << "x" << h; break;
            case Op::kWrite:
                s << "WritePixel into #" << image << " at " << x << "," << y << " " << w << "x" << h;
                break;
            case Op::kLook: s << "BackBufferView"; break;
            case Op::kFlip: s << "Flip"; break;
            case Op::kReopen: s << (flag ? "EndGraphics and Graphics" : "Graphics"); break;
        }
        return s.str();
    }
};

struct Scene {
    std::vector<Picture> pictures;
    std::vector<Step> steps;

    int add(Picture p) {
        pictures.push_back(std::move(p));
        return static_cast<int>(pictures.size()) - 1;
    }
    Scene& then(Step s) {
        steps.push_back(s);
        return *this;
    }
    Scene& draw(int image, float x, float y) { return then({.op = Op::kDraw, .image = image, .x = x, .y = y}); }
    Scene& rect(float x, float y, float w, float h) { return then({.op = Op::kRect, .x = x, .y = y, .w = w, .h = h}); }
    Scene& viewport(int x, int y, int w, int h) {
        return then({.op = Op::kViewport, .x = float(x), .y = float(y), .w = float(w), .h = float(h)});
    }
    Scene& blend(int mode) { return then({.op = Op::kBlend, .r = mode}); }
    Scene& alpha(float a) { return then({.op = Op::kAlpha, .x = a}); }
    Scene& scale(float sx, float sy) { return then({.op = Op::kScale, .x = sx, .y = sy}); }
    Scene& write(int image, int x, int y, int w, int h, uint32_t argb) {
        return then({.op = Op::kWrite, .image = image, .x = float(x), .y = float(y), .w = float(w), .h = float(h),
                     .argb = argb});
    }
    Scene& cls() { return then({.op = Op::kCls}); }
    Scene& look() { return then({.op = Op::kLook}); }
    Scene& flip() { return then({.op = Op::kFlip}); }
};

// What one look at the picture showed.
struct Look {
    size_t step = 0;
    std::string what;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
};

std::vector<uint32_t> Copy(const plat::FrameView& v) {
    if (v.empty()) return {};
    return std::vector<uint32_t>(v.pixels, v.pixels + static_cast<size_t>(v.width) * v.height);
}

// Shown every look at the picture as it is taken: the step, what was
// looked at and the picture.
using Observer = std::function<void(size_t step, const char* what, const plat::FrameView& view)>;

// Plays the scene on a fresh headless display, drawn in the given number
// of bands of rows side by side (0: as the display chooses).
void Play(const Scene& scene, bool plain, int bands, const std::string& root, const Observer& observe) {
    plat::HeadlessBackend& backend = plat::InstallHeadless({.root = root});
    plat::UsePlainBlitter(plain);  // after installing, which switches both off
    plat::UseDrawBands(bands);
    if (plat::Graphics(kWidth, kHeight, 0, 60, 0) != 1) {
        ADD_FAILURE() << "no display";
        return;
    }
    std::vector<plat::Image> images;
    std::vector<plat::Pixmap> pixmaps;
    for (const Picture& p : scene.pictures) {
        plat::Pixmap pm = plat::CreatePixmap(p.w, p.h);
        const std::vector<uint32_t>& px = p.pixels();
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) plat::WritePixel(pm, x, y, px[static_cast<size_t>(y) * p.w + x]);
        images.push_back(plat::LoadImage(pm, p.flags));
        if (p.mid_handle) plat::MidHandleImage(images.back());
        pixmaps.push_back(pm);
    }
    for (size_t i = 0; i < scene.steps.size(); ++i) {
        const Step& s = scene.steps[i];
        switch (s.op) {
            case Op::kCls: plat::Cls(); break;
            case Op::kViewport: plat::SetViewport(int(s.x), int(s.y), int(s.w), int(s.h)); break;
            case Op::kBlend: plat::SetBlend(s.r); break;
            case Op::kAlpha: plat::SetAlpha(s.x); break;
            case Op::kColor: plat::SetColor(s.r, s.g, s.b); break;
            case Op::kScale: plat::SetScale(s.x, s.y); break;
            case Op::kDraw: plat::DrawImage(images[static_cast<size_t>(s.image)], s.x, s.y); break;
            case Op::kRect: plat::DrawRect(s.x, s.y, s.w, s.h); break;
            case Op::kWrite: {
                const plat::Image& image = images[static_cast<size_t>(s.image)];
                const plat::Pixmap pm = s.flag ? plat::LockImage(image) : pixmaps[static_cast<size_t>(s.image)];
                for (int y = int(s.y); y < int(s.y + s.h); ++y)
                    for (int x = int(s.x); x < int(s.x + s.w); ++x) plat::WritePixel(pm, x, y, s.argb);
                if (s.flag) plat::UnlockImage(image);
                break;
            }
            case Op::kLook: observe(i, "back buffer", plat::BackBufferView()); break;
            case Op::kFlip:
                plat::Flip();
                observe(i, "presented frame", plat::FrameView(backend.last_frame()));
                observe(i, "back buffer after Flip", plat::BackBufferView());
                break;
            case Op::kReopen:
                if (s.flag) plat::EndGraphics();
                plat::Graphics(kWidth, kHeight, 0, 60, 0);
                observe(i, "back buffer after Graphics", plat::BackBufferView());
                break;
        }
    }
    plat::UsePlainBlitter(false);
    plat::UseDrawBands(0);
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

class DrawOrder : public ::testing::Test {
protected:
    // Plays the scene with the plain blitter, then as the display draws by
    // default, comparing each look with the plain one as it is taken; the
    // first difference fails the test with its step and pixel. Returns the
    // looks of the second play when asked to keep them.
    std::vector<Look> PlayBoth(const Scene& scene, const std::string& label, bool keep = true, int bands = 0) {
        std::vector<Look> plain;
        Play(scene, true, 0, dir.str(), [&](size_t step, const char* what, const plat::FrameView& v) {
            plain.push_back({step, what, Copy(v)});
        });
        std::vector<Look> kept;
        size_t k = 0;
        bool differed = false;
        Play(scene, false, bands, dir.str(), [&](size_t step, const char* what, const plat::FrameView& v) {
            if (keep) kept.push_back({step, what, Copy(v)});
            if (differed) return;
            differed = !Same(scene, label, k < plain.size() ? &plain[k] : nullptr, step, what, v);
            ++k;
        });
        if (!differed) {
            EXPECT_EQ(k, plain.size()) << label << ": fewer looks than the plain play";
        }
        return kept;
    }

    // Reports the first differing pixel of a look.
    static bool Same(const Scene& scene, const std::string& label, const Look* plain, size_t step, const char* what,
                     const plat::FrameView& v) {
        const std::string where =
            label + ", step " + std::to_string(step) + " (" + scene.steps[step].describe() + "), " + what;
        if (!plain || plain->step != step) {
            ADD_FAILURE() << where << ": not looked at in the plain play";
            return false;
        }
        if (v.width != kWidth || v.height != kHeight || plain->pixels.size() != size_t(kWidth) * kHeight) {
            ADD_FAILURE() << where << ": " << v.width << " x " << v.height << " picture";
            return false;
        }
        const uint32_t* want = plain->pixels.data();
        const size_t n = plain->pixels.size();
        if (std::equal(want, want + n, v.pixels)) return true;
        size_t first = n;
        int64_t differing = 0;
        for (size_t i = 0; i < n; ++i) {
            if (want[i] == v.pixels[i]) continue;
            if (first == n) first = i;
            ++differing;
        }
        ADD_FAILURE() << where << ": first differing pixel (" << first % kWidth << ", " << first / kWidth
                      << ") drawn at once " << Hex(want[first]) << ", held " << Hex(v.pixels[first]) << "; "
                      << differing << " pixels differ";
        return false;
    }

    testing_support::ScratchDir dir;
};

// ---- random scenes ----------------------------------------------------------

Picture RandomPicture(Random& rnd) {
    Picture p;
    const int kind = rnd.Int(0, 9);
    if (kind < 3) {  // a 32 x 32 tile
        p.w = p.h = 32;
        p.own = rnd.Chance(50) ? RunsOf(rnd, 32, 32, 100, 0) : RunsOf(rnd, 32, 32, 60, 30);
    } else if (kind < 5) {  // opaque, of any size
        p.w = rnd.Int(1, 160);
        p.h = rnd.Int(1, 120);
        p.own = RunsOf(rnd, p.w, p.h, 100, 0);
    } else {  // a sprite
        p.w = rnd.Chance(15) ? rnd.Int(200, 400) : rnd.Int(1, 120);
        p.h = rnd.Int(1, 100);
        const int opaque = rnd.Int(0, 100);
        p.own = RunsOf(rnd, p.w, p.h, opaque, rnd.Int(0, 100 - opaque));
    }
    p.flags = rnd.Pick({plat::DEFAULT_FLAGS, plat::DEFAULT_FLAGS, 0, 1, 2});
    p.mid_handle = rnd.Chance(30);
    return p;
}

float Coordinate(Random& rnd, int lo, int hi) {
    const float whole = static_cast<float>(rnd.Int(lo, hi));
    return rnd.Chance(60) ? whole : whole + rnd.Pick({0.5f, 0.25f, 0.75f, 0.4999f});
}

Step RandomDraw(Random& rnd, const Scene& scene, int image) {
    const Picture& p = scene.pictures[static_cast<size_t>(image)];
    Step s{.op = Op::kDraw, .image = image};
    if (p.backdrop && rnd.Chance(50)) return s;  // at the origin, as backdrops usually are
    s.x = Coordinate(rnd, -p.w - 4, kWidth + 4);
    s.y = Coordinate(rnd, -p.h - 4, kHeight + 4);
    if (p.backdrop) {
        s.x = Coordinate(rnd, -kWidth / 2, kWidth / 2);
        s.y = Coordinate(rnd, -kHeight / 2, kHeight / 2);
    }
    return s;
}

Scene RandomScene(uint32_t seed) {
    Random rnd(seed);
    Scene scene;
    const int sprites = rnd.Int(3, 6);
    for (int k = 0; k < sprites; ++k) scene.add(RandomPicture(rnd));
    std::vector<int> backdrops;
    const int backdrop_count = rnd.Pick({0, 1, 1, 2});
    for (int k = 0; k < backdrop_count; ++k) {
        Picture p = BackdropPicture(rnd.Pick({Backdrop::kOpaque, Backdrop::kHills, Backdrop::kHoled}));
        p.flags = rnd.Pick({plat::DEFAULT_FLAGS, 2});
        backdrops.push_back(scene.add(std::move(p)));
    }

    auto pick_image = [&] {
        if (!backdrops.empty() && rnd.Chance(15)) return backdrops[static_cast<size_t>(rnd.Int(0, backdrop_count - 1))];
        return rnd.Int(0, sprites - 1);
    };
    std::vector<int> drawn_this_frame;
    const int length = rnd.Int(30, 70);
    for (int n = 0; n < length; ++n) {
        const int roll = rnd.Int(0, 99);
        if (roll < 38) {
            const int image = pick_image();
            scene.then(RandomDraw(rnd, scene, image));
            drawn_this_frame.push_back(image);
        } else if (roll < 46) {
            if (rnd.Chance(10)) {
                scene.rect(0, 0, kWidth, kHeight);
            } else {
                scene.rect(Coordinate(rnd, -60, kWidth + 10), Coordinate(rnd, -60, kHeight + 10),
                           Coordinate(rnd, -20, 300), Coordinate(rnd, -20, 200));
            }
        } else if (roll < 53) {
            scene.blend(rnd.Pick({1, 1, 3, 3, 2, 0, 7}));
        } else if (roll < 60) {
            scene.alpha(rnd.Chance(40) ? 1.0f : rnd.Pick({0.0f, 0.3f, 0.5f, 0.502f, 1.5f}));
        } else if (roll < 65) {
            Step s{.op = Op::kColor, .r = 255, .g = 255, .b = 255};
            if (rnd.Chance(50)) {
                s.r = rnd.Pick({255, 64, 0, 128, 300});
                s.g = rnd.Pick({128, 200, 0, 255});
                s.b = rnd.Pick({64, 255, 0, -5});
            }
            scene.then(s);
        } else if (roll < 71) {
            if (rnd.Chance(45)) scene.scale(1, 1);
            else {
                const int k = rnd.Int(0, 6);
                const float sx[] = {-1, 1, -1, 2, 0.5f, 2, -2};
                const float sy[] = {1, -1, -1, 2, 0.5f, 1, 0.5f};
                scene.scale(sx[k], sy[k]);
            }
        } else if (roll < 77) {
            const int kind = rnd.Int(0, 9);
            if (kind < 4) scene.viewport(0, 0, kWidth, kHeight);
            else if (kind < 8) {
                scene.viewport(rnd.Int(-100, 600), rnd.Int(-100, 440), rnd.Int(0, 400), rnd.Int(0, 300));
            } else if (kind < 9) {
                scene.viewport(rnd.Pick({700, -300, 100}), rnd.Pick({-250, 500, 40}), rnd.Int(0, 200), rnd.Int(0, 200));
            } else {
                scene.viewport(rnd.Int(0, 600), rnd.Int(0, 400), 0, rnd.Int(0, 50));
            }
        } else if (roll < 84) {
            // Rewrites part of a picture already drawn this frame, then
            // usually draws it again.
            const int image = drawn_this_frame.empty()
                                  ? pick_image()
                                  : drawn_this_frame[static_cast<size_t>(rnd.Int(0, int(drawn_this_frame.size()) - 1))];
            const Picture& p = scene.pictures[static_cast<size_t>(image)];
            const int bw = std::min(p.w, rnd.Int(1, p.backdrop ? 120 : 12));
            const int bh = std::min(p.h, rnd.Int(1, p.backdrop ? 90 : 12));
            const uint32_t alpha = rnd.Pick<uint32_t>({255, 255, 0, 128, 127, 200});
            scene.then({.op = Op::kWrite, .image = image, .x = float(rnd.Int(0, p.w - bw)),
                        .y = float(rnd.Int(0, p.h - bh)), .w = float(bw), .h = float(bh),
                        .argb = alpha << 24 | (rnd.Bits() & 0x00FFFFFFu), .flag = rnd.Chance(50)});
            if (rnd.Chance(70)) scene.then(RandomDraw(rnd, scene, image));
        } else if (roll < 89) {
            scene.look();
        } else if (roll < 93) {
            scene.cls();
        } else if (roll < 98) {
            scene.flip();
            drawn_this_frame.clear();
        } else {
            scene.then({.op = Op::kReopen, .flag = rnd.Chance(50)});
            drawn_this_frame.clear();
        }
    }
    scene.flip();
    return scene;
}

class DrawOrderRandom : public DrawOrder, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DrawOrderRandom, HeldFramesMatchImmediateDrawing) {
    const uint32_t seed = GetParam();
    const Scene scene = RandomScene(seed);
    // The display splits large frames into bands of rows drawn side by
    // side; any split must draw the same, also bands of a row or two.
    const int bands[] = {0, 1, 2, 3, 7, 200, 480};
    const int split = bands[seed % std::size(bands)];
    PlayBoth(scene, "seed " + std::to_string(seed) + ", bands " + std::to_string(split), false, split);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawOrderRandom, ::testing::Range<uint32_t>(1, 41));

// ---- hand-made scenes -------------------------------------------------------

// An opaque full-screen picture, a half-transparent picture over part of
// it and an opaque tile over part of that: the half-transparent layer still
// shows over the backdrop wherever the tile does not cover it.
TEST_F(DrawOrder, LayersUnderAPartlyTransparentPictureStillShow) {
    Scene scene;
    const int back = scene.add(BackdropPicture(Backdrop::kOpaque));
    const int veil = scene.add(Filled(200, 150, 0x80F0F0F0u));
    const int tile = scene.add(Filled(32, 32, 0xFF2040C0u));
    for (const int mode : {plat::BLEND_MASK, plat::BLEND_ALPHA}) {
        scene.blend(mode).draw(back, 0, 0).draw(veil, 100, 100).draw(tile, 150, 120).look();
        scene.draw(back, 0, 0).blend(plat::BLEND_ALPHA).draw(veil, 100, 100).draw(tile, 150, 120).flip();
    }
    const std::vector<Look> looks = PlayBoth(scene, "layers");
    ASSERT_FALSE(testing::Test::HasFailure());
    const std::vector<uint32_t>& backdrop = BackdropPixels(Backdrop::kOpaque);
    ASSERT_EQ(looks.size(), 6u);
    for (const Look& l : looks) {
        EXPECT_EQ(l.at(160, 130), 0xFF2040C0u) << l.what;                   // tile
        EXPECT_EQ(l.at(50, 50), backdrop[50 * kWidth + 50]) << l.what;      // backdrop alone
        EXPECT_NE(l.at(120, 200), backdrop[200 * kWidth + 120]) << l.what;  // veil over backdrop
    }
    // Mask mode draws the half-transparent texels as opaque (alpha 128 is
    // at least one half); alpha mode mixes them with the backdrop.
    EXPECT_EQ(looks[0].at(120, 200), 0xFFF0F0F0u);
    for (size_t k = 1; k < looks.size(); ++k) EXPECT_NE(looks[k].at(120, 200), 0xFFF0F0F0u) << looks[k].what;
}

// A picture drawn, its pixels rewritten, drawn again elsewhere in the same
// frame: the first place keeps the old pixels.
TEST_F(DrawOrder, RewritingAPictureLeavesItsEarlierDrawsAlone) {
    Scene scene;
    const int sprite = scene.add(Filled(40, 30, 0xFF30A050u));
    const int veil = scene.add(Filled(40, 30, 0xFFFFFFFFu));
    scene.draw(sprite, 10, 10)
        .write(sprite, 0, 0, 40, 30, 0xFFC02020u)
        .draw(sprite, 100, 10)
        .look()
        .draw(veil, 200, 10)
        .write(veil, 0, 0, 40, 15, 0x00000000u)  // a hole in what was already drawn whole
        .draw(sprite, 300, 10)
        .flip();
    scene.steps[1].flag = true;  // the first write goes through LockImage
    const std::vector<Look> looks = PlayBoth(scene, "rewrite");
    ASSERT_FALSE(testing::Test::HasFailure());
    for (const Look& l : looks) {
        EXPECT_EQ(l.at(10, 10), 0xFF30A050u) << l.what;
        EXPECT_EQ(l.at(49, 39), 0xFF30A050u) << l.what;
        EXPECT_EQ(l.at(100, 10), 0xFFC02020u) << l.what;
        EXPECT_EQ(l.at(139, 39), 0xFFC02020u) << l.what;
    }
    for (size_t k = 1; k < looks.size(); ++k) {
        EXPECT_EQ(looks[k].at(200, 10), 0xFFFFFFFFu) << looks[k].what;
        EXPECT_EQ(looks[k].at(300, 10), 0xFFC02020u) << looks[k].what;
    }
}

// Draws, then Cls with a small viewport, then one small draw: the rest is
// black, whatever the viewport.
TEST_F(DrawOrder, ClsDropsEverythingDrawnBefore) {
    Scene scene;
    const int back = scene.add(BackdropPicture(Backdrop::kHills));
    const int tile = scene.add(Gradient(32, 32));
    scene.draw(back, 0, 0).draw(tile, 300, 200).rect(10, 10, 100, 100).viewport(50, 50, 20, 20).cls();
    scene.viewport(0, 0, kWidth, kHeight).draw(tile, 400, 300).look().flip();
    scene.draw(back, 0, 0).cls().draw(tile, 0, 0).flip();
    const std::vector<Look> looks = PlayBoth(scene, "cls");
    ASSERT_FALSE(testing::Test::HasFailure());
    ASSERT_EQ(looks.size(), 5u);
    for (const Look& l : looks) {
        const int tx = l.step < 12 ? 400 : 0, ty = l.step < 12 ? 300 : 0;
        int64_t stray = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool in_tile = x >= tx && x < tx + 32 && y >= ty && y < ty + 32;
                if (in_tile) EXPECT_EQ(l.at(x, y), kBlack | uint32_t(x - tx) << 16 | uint32_t(y - ty) << 8 | 0x80u);
                else stray += l.at(x, y) != kBlack;
            }
        EXPECT_EQ(stray, 0) << l.what << " at step " << l.step;
    }
}

// An opaque picture clipped by a viewport covers only what it drew: what
// lies outside the viewport under it stays.
TEST_F(DrawOrder, ViewportsLimitWhatAnOpaqueDrawCovers) {
    Scene scene;
    const int back = scene.add(BackdropPicture(Backdrop::kOpaque));
    const int wall = scene.add(Filled(kWidth, kHeight, 0xFF506070u));
    const int tile = scene.add(Filled(64, 64, 0xFFE0C010u));
    scene.draw(back, 0, 0)
        .viewport(100, 100, 200, 150)
        .draw(wall, 0, 0)
        .viewport(250, 200, kWidth, kHeight)
        .draw(tile, 270, 220)
        .viewport(0, 0, kWidth, kHeight)
        .blend(plat::BLEND_SOLID)
        .draw(tile, 280, 230)
        .look()
        .viewport(-50, -50, 100, 100)
        .draw(wall, 0, 0)
        .viewport(700, 0, 50, 50)
        .draw(wall, 0, 0)
        .flip();
    const std::vector<Look> looks = PlayBoth(scene, "viewports");
    ASSERT_FALSE(testing::Test::HasFailure());
    const std::vector<uint32_t>& backdrop = BackdropPixels(Backdrop::kOpaque);
    for (const Look& l : looks) {
        EXPECT_EQ(l.at(99, 150), backdrop[150 * kWidth + 99]) << l.what;     // left of the viewport
        EXPECT_EQ(l.at(100, 100), 0xFF506070u) << l.what;                   // its corner
        EXPECT_EQ(l.at(299, 249), 0xFFE0C010u) << l.what;                   // tile over wall
        EXPECT_EQ(l.at(300, 260), 0xFFE0C010u) << l.what;                   // tile past the wall's viewport
        EXPECT_EQ(l.at(350, 300), backdrop[300 * kWidth + 350]) << l.what;  // past both tiles
        EXPECT_EQ(l.at(275, 225), 0xFFE0C010u) << l.what;                   // first tile alone
        EXPECT_EQ(l.at(200, 260), backdrop[260 * kWidth + 200]) << l.what;  // below the wall's viewport
    }
    EXPECT_EQ(looks[0].at(10, 10), backdrop[10 * kWidth + 10]);
    EXPECT_EQ(looks[1].at(10, 10), 0xFF506070u);
    EXPECT_EQ(looks[1].at(50, 10), backdrop[10 * kWidth + 50]);
}

// A mirrored opaque draw over part of an earlier one: the earlier one shows
// only where the mirrored picture does not reach.
TEST_F(DrawOrder, MirroredDrawsCoverWhereTheyLand) {
    Scene scene;
    const int under = scene.add(Gradient(200, 100, 0x11));
    const int over = scene.add(Gradient(64, 48, 0xEE));
    scene.draw(under, 100, 100).scale(-1, 1).draw(over, 200, 120).look();
    scene.scale(1, -1).draw(over, 260, 180).scale(-1, -1).draw(under, 400, 260).draw(over, 380, 240).flip();
    const std::vector<Look> looks = PlayBoth(scene, "mirror");
    ASSERT_FALSE(testing::Test::HasFailure());
    for (const Look& l : looks) {
        // Mirrored across: the texel at column i lands at 199 - i.
        for (const int i : {0, 30, 63})
            EXPECT_EQ(l.at(199 - i, 130), kBlack | uint32_t(i) << 16 | 10u << 8 | 0xEEu) << l.what << " column " << i;
        EXPECT_EQ(l.at(135, 130), kBlack | 35u << 16 | 30u << 8 | 0x11u) << l.what;  // left of it
        EXPECT_EQ(l.at(200, 130), kBlack | 100u << 16 | 30u << 8 | 0x11u) << l.what;  // right of it
        EXPECT_EQ(l.at(150, 119), kBlack | 50u << 16 | 19u << 8 | 0x11u) << l.what;   // above it
    }
}

// A frame of more draws than a batch holds is drawn out part-way; the
// picture drawn by the call that fills a batch is held in the next one,
// and rewriting its pixels afterwards must not reach where it was drawn.
TEST_F(DrawOrder, APictureDrawnAsABatchFillsKeepsItsPixels) {
    constexpr int kBatch = static_cast<int>(plat::detail::kMostHeld);  // draws held before they are drawn out
    for (const int rects : {kBatch - 1, kBatch, kBatch + 1, 2 * kBatch}) {
        Scene scene;
        const int sprite = scene.add(Filled(16, 16, 0xFF00FF00u));
        for (int k = 0; k < rects; ++k) scene.rect(float(k % 64), float(300 + k / 64 % 64), 1, 1);
        scene.draw(sprite, 100, 10).write(sprite, 0, 0, 16, 16, 0xFFFF0000u).look().draw(sprite, 200, 10).flip();
        const std::string label = std::to_string(rects) + " rectangles first";
        const std::vector<Look> looks = PlayBoth(scene, label);
        ASSERT_FALSE(testing::Test::HasFailure()) << label;
        for (const Look& l : looks) {
            EXPECT_EQ(l.at(100, 10), 0xFF00FF00u) << label << ", " << l.what;
            EXPECT_EQ(l.at(115, 25), 0xFF00FF00u) << label << ", " << l.what;
        }
        EXPECT_EQ(looks.back().at(200, 10), 0xFFFF0000u) << label;
    }
}

}  // namespace
