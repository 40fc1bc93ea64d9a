// Held draws: see held_draws.hpp.
#include "held_draws.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bit_rows.hpp"
#include "display_internal.hpp"
#include "internal.hpp"

namespace plat::detail {
namespace {

// More than a frame ever draws; beyond it the batch is drawn out so that
// a program that never presents does not hold memory without end.
constexpr std::size_t kMostHeld = 8192;
// Only draws this large are worth looking for hidden pixels in; smaller
// ones are drawn whole, though they still hide what lies under them.
constexpr int64_t kWorthCulling = 128 * 128;
// Hidden gaps narrower than this are drawn over rather than split around.
constexpr int kNarrowGap = 32;

struct HeldDraw {
    Pixmap pixels;  // keeps the picture alive; null for a rectangle
    BlitPlan blit;
    RectPlan rect;
    bool culled = false;     // drawn only where visible
    uint32_t first_row = 0;  // where its rows' visible runs start in Held::row_first

    bool picture() const { return pixels != nullptr; }
    int i0() const { return picture() ? blit.i0 : rect.i0; }
    int i1() const { return picture() ? blit.i1 : rect.i1; }
    int j0() const { return picture() ? blit.j0 : rect.j0; }
    int j1() const { return picture() ? blit.j1 : rect.j1; }
    bool large() const { return int64_t{i1() - i0()} * (j1() - j0()) >= kWorthCulling; }
};

// One bit a pixel: set where a later draw of the batch replaces the pixel.
class CoverMap {
public:
    void Reset(int width, int height) {
        words_ = BitWords(width);
        bits_.assign(static_cast<std::size_t>(words_) * height, 0);
    }
    uint64_t* data() { return bits_.data(); }
    int words() const { return words_; }
    uint64_t* Row(int j) { return bits_.data() + static_cast<std::size_t>(j) * words_; }
    // Appends the runs of [a, b) in row j whose bits are clear, joining
    // runs that only a gap narrower than `join` separates.
    void AppendClear(int j, int a, int b, int join, std::vector<Run>& out) const {
        const uint64_t* row = Row(j);
        const std::size_t first = out.size();
        auto add = [&](int start, int end) {
            if (out.size() > first && start - out.back().b < join) out.back().b = static_cast<uint16_t>(end);
            else out.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(end)});
        };
        int open = -1;  // where the clear run being read began, or -1
        const int wa = a >> 6, wb = (b - 1) >> 6;
        for (int w = wa; w <= wb; ++w) {
            uint64_t inside = ~uint64_t{0};
            if (w == wa) inside &= ~uint64_t{0} << (a & 63);
            if (w == wb) inside &= LowBits(b - wb * 64);
            const uint64_t clear = ~row[w] & inside;
            if (open >= 0 ? clear == inside : clear == 0) continue;  // the run goes on, or none starts
            uint64_t ahead = inside;  // the bits of this word still to read
            for (;;) {
                const uint64_t next = (open < 0 ? clear : ~clear) & ahead;
                if (!next) break;
                const int x = __builtin_ctzll(next);
                if (open < 0) {
                    open = w * 64 + x;
                } else {
                    add(open, w * 64 + x);
                    open = -1;
                }
                ahead &= ~uint64_t{0} << x;
            }
        }
        if (open >= 0) add(open, b);
    }

private:
    const uint64_t* Row(int j) const { return bits_.data() + static_cast<std::size_t>(j) * words_; }
    int words_ = 0;
    std::vector<uint64_t> bits_;
};

struct Held {
    std::vector<HeldDraw> draws;
    uint64_t batch = 1;  // never 0, which marks pixels no batch uses
    // Scratch kept between frames.
    CoverMap covered;
    std::vector<uint32_t> row_first;
    std::vector<Run> runs;
    std::vector<Run> replaced;
};

Held& TheHeld() {
    static Held held;
    return held;
}

const ResetHook reset_hook([] {
    Held& h = TheHeld();
    h.draws.clear();
    ++h.batch;
});

void DrawOne(const Target& target, const HeldDraw& d, const RowRuns* visible) {
    if (d.pixels) DrawBlit(target, d.blit, visible);
    else DrawRectPlan(target, d.rect, visible);
}

void Push(HeldDraw&& draw) {
    Held& h = TheHeld();
    if (h.draws.size() >= kMostHeld) DrawHeld();
    h.draws.push_back(std::move(draw));
}

}  // namespace

void HoldPicture(const Pixmap& pixels, const Target& target, const Clip& clip, const Placement& at,
                 const Paint& paint) {
    HeldDraw draw;
    if (!PlanBlit(target, clip, *pixels, at, paint, draw.blit)) return;
    pixels->held_batch = TheHeld().batch;
    draw.pixels = pixels;
    Push(std::move(draw));
}

void HoldRect(const Clip& clip, double x, double y, double w, double h, const Paint& paint) {
    HeldDraw draw;
    if (!PlanRect(clip, x, y, w, h, paint, draw.rect)) return;
    Push(std::move(draw));
}

void DropHeld() {
    Held& h = TheHeld();
    h.draws.clear();
    ++h.batch;
}

void BeforePixmapChanges(const PixmapData& pixmap) {
    if (pixmap.held_batch == TheHeld().batch) DrawHeld();
}

void DrawHeld() {
    Held& h = TheHeld();
    if (h.draws.empty()) return;
    const Target target = BackBufferTarget();
    if (h.draws.size() == 1) {
        DrawOne(target, h.draws.front(), nullptr);
        DropHeld();
        return;
    }

    // Last to first: what each large draw leaves visible is what no later
    // one replaces; then its own replaced pixels hide everything before it.
    std::size_t first_large = h.draws.size();
    for (std::size_t k = 0; k < h.draws.size() && first_large == h.draws.size(); ++k)
        if (h.draws[k].large()) first_large = k;
    h.covered.Reset(target.width, target.height);
    h.row_first.clear();
    h.runs.clear();
    for (std::size_t k = h.draws.size(); k-- > first_large;) {
        HeldDraw& d = h.draws[k];
        const int i0 = d.i0(), i1 = d.i1(), j0 = d.j0(), j1 = d.j1();
        d.culled = d.large();
        if (d.culled) {
            d.first_row = static_cast<uint32_t>(h.row_first.size());
            for (int j = j0; j < j1; ++j) {
                h.row_first.push_back(static_cast<uint32_t>(h.runs.size()));
                h.covered.AppendClear(j, i0, i1, kNarrowGap, h.runs);
            }
            h.row_first.push_back(static_cast<uint32_t>(h.runs.size()));
        }
        if (!d.picture()) {
            if (d.rect.overwrites)
                for (int j = j0; j < j1; ++j) SetBits(h.covered.Row(j), i0, i1);
            continue;
        }
        MarkReplaced(d.blit, h.covered.data(), h.covered.words());
    }
    // The map now holds what the draws from the first large one on
    // replace: enough to spare most of a clear still owed.

    // A clear still owed is needed only where no draw replaces the pixels.
    if (target.pending_rows) {
        for (int j = 0; j < target.height; ++j) {
            if (!target.pending_rows[j]) continue;
            target.pending_rows[j] = 0;
            h.replaced.clear();
            h.covered.AppendClear(j, 0, target.width, 0, h.replaced);
            uint32_t* row = target.pixels + static_cast<std::size_t>(j) * target.width;
            for (const Run& r : h.replaced) FillPixels(row + r.a, static_cast<std::size_t>(r.b - r.a), target.pending_colour);
        }
    }

    for (const HeldDraw& d : h.draws) {
        const RowRuns visible{d.j0(), h.row_first.data() + d.first_row, h.runs.data()};
        DrawOne(target, d, d.culled ? &visible : nullptr);
    }
    DropHeld();
}

}  // namespace plat::detail
