// One typical frame of play drawn two ways: by our software blitter
// through the platform's drawing calls, and the same scene through SDL2's
// own software renderer onto a surface. The scene: three 640 x 480
// backdrops (the back one opaque, the other two with masked-out sky,
// placed as a scrolled level places them), two full layers of 32 x 32
// tiles alpha-blended as the map drawing does, and 300 masked 32 x 32
// sprites, half of them mirrored.
//
// Then real frames: the draw calls of frames of several shipped levels,
// taken from the draw journal while the game plays them (with the blend
// mode, colour, alpha, scale and viewport in force at each call), replayed
// through both renderers.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/shared/image_data.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"
#include "game/state.hpp"
#include "plat/blitter_paths.hpp"
#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace {

// Its alpha byte is 0 in ARGB order, so SDL's blend mode leaves these pixels out.
constexpr uint32_t kClear = 0x00FF00FFu;  // masked out: transparent magenta

// Small deterministic generator, so both renderers get the same scene.
struct Lcg {
    uint32_t s;
    // One linear congruential step; the fixed seed gives both renderers the same sequence.
    uint32_t next() { return s = s * 1664525u + 1013904223u; }
    // Takes bits from 8 up, since the low bits of this generator repeat with short periods.
    int below(int n) { return static_cast<int>((next() >> 8) % static_cast<uint32_t>(n)); }
};

// ARGB pixels in rows, w * h of them.
struct Picture {
    int w, h;
    std::vector<uint32_t> px;
};

// Kind 0 is fully opaque; kinds 1 and 2 clear the sky above a horizon that rises and falls with x.
// For kind 1 at x = 0 the horizon is 260 + (90 - 80) / 2 = 265, so rows 0 to 264 of that column
// are cleared.
Picture Backdrop(int kind) {
    Picture p{640, 480, std::vector<uint32_t>(640 * 480)};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint32_t v = 0xFF000000u | uint32_t(x * 3 + kind * 50) % 256 << 16 | uint32_t(y / 2 + kind * 40) % 256 << 8 |
                         uint32_t(x ^ y) % 256;
            // Hills: sky above a wavy horizon is masked out.
            const int horizon = 200 + kind * 60 + ((x * 7 + kind * 90) % 160 - 80) / 2;
            if (kind > 0 && y < horizon) v = kClear;
            p.px[y * 640 + x] = v;
        }
    return p;
}

// With holes, pixels more than 15 from (16, 16) are cleared, leaving a disc. The base colour's top
// byte is zeroed by the shift and then set to full alpha, so only the cleared pixels are
// transparent.
Picture Cell(Lcg& rng, bool holes) {
    Picture p{32, 32, std::vector<uint32_t>(32 * 32)};
    const uint32_t base = 0xFF000000u | rng.next() >> 8;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            const bool clear = holes && dx * dx + dy * dy > 15 * 15;  // round shape
            p.px[y * 32 + x] = clear ? kClear : base ^ uint32_t(x * 8) ^ uint32_t(y * 8) << 8;
        }
    return p;
}

// Built once from seed 12345: 16 tiles (every third with holes), 8 disc sprites, two tile layers
// and 300 actors.
struct Scene {
    Picture back = Backdrop(0), middle = Backdrop(1), front = Backdrop(2);
    std::vector<Picture> tiles, sprites;
    struct Placed {
        int image;
        float x, y;
        bool mirrored;
    };
    std::vector<Placed> layer0, layer2, actors;
    float mid_x[2], mid_y, front_x[2], front_y;
    int map_x = 1000, map_y = 341;  // the camera, not on a tile boundary

    Scene() {
        Lcg rng{12345};
        for (int k = 0; k < 16; ++k) tiles.push_back(Cell(rng, k % 3 == 0));
        for (int k = 0; k < 8; ++k) sprites.push_back(Cell(rng, true));
        // Backdrops placed as the level renderer places them for this camera.
        const float yr = 0.5f;
        // Each backdrop is drawn twice, 640 apart, to cover the view. For map_x 1000 the middle
        // pair starts at -250 and 390, the front pair at -500 and 140.
        for (int i = 0; i < 2; ++i) {
            mid_x[i] = float((-map_x / 4) % 640 + 640 * i);
            front_x[i] = float((-map_x / 2) % 640 + 640 * i);
        }
        mid_y = 240 - yr * 240;
        front_y = 480 - yr * 480;
        // Two layers over the whole view, as the map walk covers it.
        for (int py = -(map_y % 32); py < 480; py += 32)
            for (int px = -(map_x % 32); px < 640; px += 32) {
                layer0.push_back({rng.below(16), float(px), float(py), false});
                layer2.push_back({rng.below(16), float(px), float(py), false});
            }
        // Odd-numbered actors are mirrored, so exactly 150 of the 300 are.
        for (int k = 0; k < 300; ++k)
            actors.push_back({rng.below(8), float(rng.below(640)), float(rng.below(480)), k % 2 == 1});
    }
};

// A local static: built on first use and shared by every benchmark, so both renderers draw the
// same scene.
const Scene& TheScene() {
    static const Scene scene;
    return scene;
}

// ---- ours ------------------------------------------------------------------

plat::Image ImageOf(const Picture& p) {
    // Writes the picture into a pixmap one pixel at a time and makes an image of it.
    plat::Pixmap pm = plat::CreatePixmap(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) plat::WritePixel(pm, x, y, p.px[y * p.w + x]);
    return plat::LoadImage(pm);
}

void BM_FramePlatformBlitter(benchmark::State& state) {
    const Scene& s = TheScene();
    // The draw journal is off so recording calls adds no time to the frame being measured.
    plat::InstallHeadless({.journal = false});
    plat::Graphics(640, 480, 0, 60, 0);
    const plat::Image back = ImageOf(s.back), middle = ImageOf(s.middle), front = ImageOf(s.front);
    std::vector<plat::Image> tiles, sprites;
    for (const Picture& p : s.tiles) tiles.push_back(ImageOf(p));
    for (const Picture& p : s.sprites) {
        sprites.push_back(ImageOf(p));
        // Sprites get a centred handle; the SDL version shifts its destination by 16 to place them
        // the same way.
        plat::MidHandleImage(sprites.back());
    }
    for (auto _ : state) {
        // Draw order matches the SDL version: opaque back, middle and front backdrops, tile layer
        // 0, masked actors, then tile layer 2.
        plat::Cls();
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::DrawImage(back, 0, 0);
        for (int i = 0; i < 2; ++i) plat::DrawImage(middle, s.mid_x[i], s.mid_y);
        for (int i = 0; i < 2; ++i) plat::DrawImage(front, s.front_x[i], s.front_y);
        for (const auto& t : s.layer0) plat::DrawImage(tiles[t.image], t.x, t.y);
        plat::SetBlend(plat::BLEND_MASK);
        for (const auto& a : s.actors) {
            // A horizontal scale of -1 mirrors the sprite; the scale is set back to 1 before layer
            // 2.
            plat::SetScale(a.mirrored ? -1.0f : 1.0f, 1);
            plat::DrawImage(sprites[a.image], a.x, a.y);
        }
        plat::SetScale(1, 1);
        plat::SetBlend(plat::BLEND_ALPHA);
        for (const auto& t : s.layer2) plat::DrawImage(tiles[t.image], t.x, t.y);
        // Reading a back-buffer pixel inside the loop keeps all of the frame's drawing in the
        // timed iteration.
        benchmark::DoNotOptimize(plat::BackBufferView().pixel(320, 240));
        benchmark::ClobberMemory();
    }
    // A rate counter over iterations reports frames drawn per second.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    plat::EndGraphics();
}
BENCHMARK(BM_FramePlatformBlitter)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- SDL2's software renderer ------------------------------------------------

SDL_Texture* TextureOf(SDL_Renderer* r, const Picture& p, bool blend) {
    // ARGB8888 has the same layout as Picture's pixels, so the rows upload directly with a pitch
    // of 4 bytes per pixel.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    SDL_UpdateTexture(t, nullptr, p.px.data(), p.w * 4);
    // Only the back backdrop is copied without blending, matching the opaque first draw in ours.
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return t;
}

void BM_FrameSdl2SoftwareRenderer(benchmark::State& state) {
    const Scene& s = TheScene();
    // A software renderer on a memory surface: no window or display is needed.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!r) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Texture* back = TextureOf(r, s.back, false);
    SDL_Texture* middle = TextureOf(r, s.middle, true);
    SDL_Texture* front = TextureOf(r, s.front, true);
    std::vector<SDL_Texture*> tiles, sprites;
    for (const Picture& p : s.tiles) tiles.push_back(TextureOf(r, p, true));
    for (const Picture& p : s.sprites) sprites.push_back(TextureOf(r, p, true));
    auto copy = [&](SDL_Texture* t, int w, int h, float x, float y) {
        // Positions are truncated to whole pixels, since SDL_Rect holds ints.
        const SDL_Rect dst{int(x), int(y), w, h};
        SDL_RenderCopy(r, t, nullptr, &dst);
    };
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        copy(back, 640, 480, 0, 0);
        for (int i = 0; i < 2; ++i) copy(middle, 640, 480, s.mid_x[i], s.mid_y);
        for (int i = 0; i < 2; ++i) copy(front, 640, 480, s.front_x[i], s.front_y);
        for (const auto& t : s.layer0) copy(tiles[t.image], 32, 32, t.x, t.y);
        for (const auto& a : s.actors) {
            // Offset by half the 32-pixel size, matching the centred handle in ours.
            const SDL_Rect dst{int(a.x) - 16, int(a.y) - 16, 32, 32};
            SDL_RenderCopyEx(r, sprites[a.image], nullptr, &dst, 0, nullptr,
                             a.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        for (const auto& t : s.layer2) copy(tiles[t.image], 32, 32, t.x, t.y);
        // Flushing makes SDL carry out any batched commands before the loop reads the surface.
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(static_cast<const uint32_t*>(target->pixels)[240 * 640 + 320]);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_FrameSdl2SoftwareRenderer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- real frames of shipped levels ---------------------------------------------

constexpr int kIntroFrames = 91;

// Draw lists of the frames taken, the levels they came from and the total number of calls, filled
// once before any benchmark runs.
struct CapturedFrames {
    std::vector<std::vector<plat::DrawCall>> frames;
    std::string levels;  // which levels they came from, for the report
    int64_t calls = 0;
};

CapturedFrames& Captured() {
    static CapturedFrames captured;
    return captured;
}

// Plays each level headless from the game's folder, running right and
// jumping, and keeps the draw calls of a few frames of play.
void CaptureLevelFrames() {
    namespace fs = std::filesystem;
    const fs::path dir = BRACKENWYN_GAME_DIR;
    if (!fs::exists(dir / "data" / "levels.dat")) return;
    CapturedFrames& out = Captured();
    // Four frames, 60 apart, from 20 frames after the intro.
    const int wanted[] = {kIntroFrames + 20, kIntroFrames + 80, kIntroFrames + 140, kIntroFrames + 200};
    for (int level : {1, 4, 7, 10, 13, 16}) {
        if (!fs::exists(dir / "data" / "levels" / (std::to_string(level) + ".fmp"))) continue;
        // Globals are reset and a new backend installed for each level so one level's state does
        // not reach the next.
        game::ResetGlobals();
        plat::HeadlessConfig config;
        config.root = dir.string();
        config.keep_frames = 0;
        config.max_frames = kIntroFrames + 400;
        plat::HeadlessBackend& backend = plat::InstallHeadless(config);
        game::startup();
        game::currentlives = 1000;
        plat::GetJournal().reset();
        // The journal is turned on here because the calls are taken from it.
        plat::GetJournal().enabled = true;
        backend.key_down(kIntroFrames, 39);
        for (int f = kIntroFrames + 30; f < kIntroFrames + 300; f += 60) backend.tap(f, 88);
        size_t taken = 0;
        backend.on_present = [&](int64_t frame) {
            plat::Journal& journal = plat::GetJournal();
            // Frame numbers must match exactly; a wanted frame that passes without a journal entry
            // is never taken.
            if (taken < std::size(wanted) && frame == wanted[taken] && !journal.frames.empty()) {
                out.frames.push_back(journal.frames.back());
                out.calls += static_cast<int64_t>(journal.frames.back().size());
                ++taken;
            }
            journal.frames.clear();
            // Stops once all four are taken; a level that reaches max_frames first ends with
            // RunLimitReached and keeps the frames it took.
            if (taken == std::size(wanted)) throw plat::StopRun{};
        };
        try {
            game::playlevel(level);
        } catch (const plat::StopRun&) {
        } catch (const plat::RunLimitReached&) {
        }
        backend.on_present = nullptr;
        // Lists only levels that gave at least one frame, e.g. "1,4,7".
        if (taken > 0) out.levels += (out.levels.empty() ? "" : ",") + std::to_string(level);
    }
    // Resets the journal and globals so the benchmarks start from a clean state.
    plat::GetJournal().reset();
    game::ResetGlobals();
}

void ReplayOurs(const std::vector<plat::DrawCall>& frame) {
    for (const plat::DrawCall& d : frame) {
        // Each call sets the full drawing state again, so a replayed frame does not depend on
        // state left by the frame before it.
        plat::SetViewport(d.vx, d.vy, d.vw, d.vh);
        if (d.kind == plat::DrawCall::kCls) {
            plat::Cls();
            continue;
        }
        plat::SetBlend(d.blend);
        plat::SetColor(d.r, d.g, d.b);
        plat::SetAlpha(d.alpha);
        plat::SetScale(d.sx, d.sy);
        if (d.kind == plat::DrawCall::kRect) plat::DrawRect(d.x, d.y, d.w, d.h);
        else plat::DrawImage(d.handle, d.x, d.y, d.frame);
    }
    // Looked at, as presenting it would: everything held is drawn now.
    benchmark::DoNotOptimize(plat::BackBufferView().pixel(320, 240));
}

// The frames through our renderer; with an argument of 1, on one core.
void BM_LevelFramesOurs(benchmark::State& state) {
    const CapturedFrames& c = Captured();
    if (c.frames.empty()) {
        state.SkipWithError("no shipped levels to take frames from");
        return;
    }
    plat::InstallHeadless({.journal = false});
    // The benchmark's argument: 0 or 1 as registered.
    plat::UseDrawBands(static_cast<int>(state.range(0)));
    plat::Graphics(640, 480, 0, 60, 0);
    for (auto _ : state) {
        for (const auto& frame : c.frames) ReplayOurs(frame);
        benchmark::DoNotOptimize(plat::BackBufferView().pixel(320, 240));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.frames.size()));
    // Inverting a per-second rate of frames gives time per frame; kIs1000 gives it units of 1000.
    state.counters["us/frame"] = benchmark::Counter(
        static_cast<double>(c.frames.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    state.SetLabel(std::to_string(c.frames.size()) + " frames of levels " + c.levels + ", " +
                   std::to_string(c.calls) + " calls");
    plat::EndGraphics();
}

// One SDL texture per frame of each image the frames draw.
class SdlImages {
public:
    // Holds textures made for this renderer; the destructor destroys each one.
    explicit SdlImages(SDL_Renderer* r) : r_(r) {}
    ~SdlImages() {
        for (auto& [key, t] : textures_) SDL_DestroyTexture(t);
    }
    SDL_Texture* get(const plat::Image& image, int frame) {
        // Keyed by the image's address and frame, so each frame of an image is converted once.
        const auto key = std::make_pair(image.get(), frame);
        auto it = textures_.find(key);
        if (it != textures_.end()) return it->second;
        SDL_Texture* t = nullptr;
        // If the image cannot be locked, null is stored too, so later calls return it at once and
        // ReplaySdl2 skips that draw.
        if (plat::Pixmap pm = plat::LockImage(image, frame)) {
            const int w = plat::ImageWidth(image), h = plat::ImageHeight(image);
            std::vector<uint32_t> px(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = plat::ReadPixel(pm, x, y);
            plat::UnlockImage(image, frame);
            t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (t) SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        }
        textures_[key] = t;
        return t;
    }

private:
    SDL_Renderer* r_;
    std::map<std::pair<const void*, int>, SDL_Texture*> textures_;
};

Uint8 Byte(int v) { return static_cast<Uint8>(std::clamp(v, 0, 255)); }
// Clamps to 0..1 and rounds, so an alpha of 0.5 becomes 128.
Uint8 AlphaByte(float a) { return static_cast<Uint8>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)); }

// The nearest SDL2 equivalent of each call: solid as no blending, mask and
// alpha as blending, colour and alpha as texture modulation, the scale as
// the destination size and flips, the viewport as the clip rectangle.
void ReplaySdl2(SDL_Renderer* r, SdlImages& images, const std::vector<plat::DrawCall>& frame) {
    for (const plat::DrawCall& d : frame) {
        if (d.kind == plat::DrawCall::kCls) {
            // The clear ignores the clip rectangle so it covers the whole target.
            SDL_RenderSetClipRect(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            continue;
        }
        const SDL_Rect clip{d.vx, d.vy, d.vw, d.vh};
        SDL_RenderSetClipRect(r, &clip);
        // A blend value of 2 is drawn without blending; every other value is blended.
        const SDL_BlendMode mode = d.blend == 2 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (d.kind == plat::DrawCall::kRect) {
            SDL_SetRenderDrawBlendMode(r, mode);
            SDL_SetRenderDrawColor(r, Byte(d.r), Byte(d.g), Byte(d.b), AlphaByte(d.alpha));
            // A negative scale flips the rectangle round its origin: x 100, w 20 and sx -1 give a
            // rectangle from 80, 20 wide.
            const float w = d.w * d.sx, h = d.h * d.sy;
            const SDL_FRect rect{std::min(d.x, d.x + w), std::min(d.y, d.y + h), std::fabs(w), std::fabs(h)};
            SDL_RenderFillRectF(r, &rect);
            continue;
        }
        SDL_Texture* t = images.get(d.handle, d.frame);
        if (!t) continue;
        SDL_SetTextureBlendMode(t, mode);
        SDL_SetTextureColorMod(t, Byte(d.r), Byte(d.g), Byte(d.b));
        SDL_SetTextureAlphaMod(t, AlphaByte(d.alpha));
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        const float hx = d.handle->handle_x, hy = d.handle->handle_y;
        // The handle is scaled along with the image. A 32-wide frame with handle 16 drawn at x 100
        // with sx -1 gives ax 116 and bx 84, so the destination starts at 84, is 32 wide and is
        // flipped horizontally.
        const float ax = d.x - hx * d.sx, ay = d.y - hy * d.sy;
        const float bx = ax + static_cast<float>(w) * d.sx, by = ay + static_cast<float>(h) * d.sy;
        const SDL_FRect dst{std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay)};
        const int flip = (d.sx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.sy < 0 ? SDL_FLIP_VERTICAL : 0);
        // The plain copy unless mirrored: SDL's mirroring path is its slower one.
        if (flip == 0) SDL_RenderCopyF(r, t, nullptr, &dst);
        else SDL_RenderCopyExF(r, t, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

void BM_LevelFramesSdl2(benchmark::State& state) {
    const CapturedFrames& c = Captured();
    if (c.frames.empty()) {
        state.SkipWithError("no shipped levels to take frames from");
        return;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!r) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        SdlImages images(r);
        // A pass outside the timed loop creates every texture first, so timing covers only
        // drawing.
        for (const auto& frame : c.frames) ReplaySdl2(r, images, frame);  // make every texture first
        SDL_RenderFlush(r);
        for (auto _ : state) {
            for (const auto& frame : c.frames) {
                ReplaySdl2(r, images, frame);
                // Flushing after each frame matches our replay, which ends each frame by reading
                // the back buffer.
                SDL_RenderFlush(r);
            }
            benchmark::DoNotOptimize(static_cast<const uint32_t*>(target->pixels)[240 * 640 + 320]);
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.frames.size()));
        state.counters["us/frame"] = benchmark::Counter(
            static_cast<double>(c.frames.size()),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// Wall-clock time: our frames are drawn on several threads.
BENCHMARK(BM_LevelFramesOurs)->Arg(0)->Arg(1)->ArgName("bands")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LevelFramesSdl2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Frames are captured before the benchmark library starts, so every frame benchmark sees the
    // same list.
    CaptureLevelFrames();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary is printed after the benchmarks' own report and only when frames were captured.
    if (!Captured().frames.empty()) {
        std::printf("real frames: %zu frames of levels %s, %lld draw calls\n", Captured().frames.size(),
                    Captured().levels.c_str(), static_cast<long long>(Captured().calls));
    }
    return 0;
}
