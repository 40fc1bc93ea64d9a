// Held draws: see held_draws.hpp.
#include "held_draws.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bit_rows.hpp"
#include "core/shared/internal.hpp"
#include "display_internal.hpp"
#include "draw_workers.hpp"
#include "plat/blitter_paths.hpp"

namespace plat::detail {
namespace {

// Only draws this large are worth looking for hidden pixels in; smaller
// ones are drawn whole, though they still hide what lies under them.
constexpr int64_t kWorthCulling = 128 * 128;
// Hidden gaps narrower than this are drawn over rather than split around.
constexpr int kNarrowGap = 32;

struct HeldDraw {
    Pixmap pixels;  // keeps the picture alive; null for a rectangle
    BlitPlan blit;
    RectPlan rect;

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
    // runs that only a narrow gap separates.
    void AppendClear(int j, int a, int b, std::vector<Run>& out) const {
        const uint64_t* row = Row(j);
        const std::size_t first = out.size();
        auto add = [&](int start, int end) {
            if (out.size() > first && start - out.back().b < kNarrowGap) out.back().b = static_cast<uint16_t>(end);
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

// What one band needs while it draws: its rows' cover map and the
// visible runs of its large draws.
struct BandScratch {
    CoverMap covered;
    std::vector<uint32_t> first_row;  // per draw: where its rows' offsets start in row_first
    std::vector<uint32_t> row_first;
    std::vector<Run> runs;
};

struct Held {
    std::vector<HeldDraw> draws;
    uint64_t batch = 1;  // never 0, which marks pixels no batch uses
    int forced_bands = 0;  // 0: as many as there are drawing threads
    std::vector<BandScratch> bands;  // kept between frames
};

Held& TheHeld() {
    static Held held;
    return held;
}

const ResetHook reset_hook([] {
    DropHeld();
    TheHeld().forced_bands = 0;
});

void DrawOne(const Target& target, const HeldDraw& d, const RowRuns* visible, Rows rows = {}) {
    if (d.pixels) DrawBlit(target, d.blit, visible, rows);
    else DrawRectPlan(target, d.rect, visible, rows);
}

void Push(HeldDraw&& draw) {
    Held& h = TheHeld();
    if (h.draws.size() >= kMostHeld) DrawHeld();
    h.draws.push_back(std::move(draw));
}

// Works out which runs of each large draw in the band are left visible
// by the draws after it: last to first, what a large draw leaves visible
// is what no later one replaces; then its own replaced pixels hide
// everything before it.
void CullBand(const Target& target, const std::vector<HeldDraw>& draws, std::size_t first_large, Rows rows,
              BandScratch& s) {
    s.covered.Reset(target.width, rows.hi - rows.lo);
    s.first_row.assign(draws.size(), 0);
    s.row_first.clear();
    s.runs.clear();
    for (std::size_t k = draws.size(); k-- > first_large;) {
        const HeldDraw& d = draws[k];
        const int i0 = d.i0(), i1 = d.i1();
        const int j0 = std::max(d.j0(), rows.lo), j1 = std::min(d.j1(), rows.hi);
        if (j0 >= j1) continue;
        if (d.large()) {
            s.first_row[k] = static_cast<uint32_t>(s.row_first.size());
            for (int j = j0; j < j1; ++j) {
                s.row_first.push_back(static_cast<uint32_t>(s.runs.size()));
                s.covered.AppendClear(j - rows.lo, i0, i1, s.runs);
            }
            s.row_first.push_back(static_cast<uint32_t>(s.runs.size()));
        }
        if (!d.picture()) {
            if (d.rect.overwrites)
                for (int j = j0; j < j1; ++j) SetBits(s.covered.Row(j - rows.lo), i0, i1);
            continue;
        }
        MarkReplaced(d.blit, s.covered.data(), s.covered.words(), rows);
    }
    // A row the draws replace whole owes no clear. Any other row keeps it
    // owed: the first draw into it pays it, or skips it when that draw
    // covers the whole row (what it leaves out, later draws replace).
    if (target.pending_rows) {
        for (int j = rows.lo; j < rows.hi; ++j)
            if (target.pending_rows[j] && NextBit(s.covered.Row(j - rows.lo), 0, target.width, false) == target.width)
                target.pending_rows[j] = 0;
    }
}

// Draws rows [lo, hi) of everything held.
void DrawBand(const Target& target, const std::vector<HeldDraw>& draws, std::size_t first_large, Rows rows,
              BandScratch& s) {
    if (first_large < draws.size()) CullBand(target, draws, first_large, rows, s);
    for (std::size_t k = 0; k < draws.size(); ++k) {
        const HeldDraw& d = draws[k];
        if (k < first_large || !d.large()) {
            DrawOne(target, d, nullptr, rows);
            continue;
        }
        const int j0 = std::max(d.j0(), rows.lo);
        if (j0 >= std::min(d.j1(), rows.hi)) continue;
        const RowRuns visible{j0, s.row_first.data() + s.first_row[k], s.runs.data()};
        DrawOne(target, d, &visible, rows);
    }
}

struct BandJob {
    Target target;
    const std::vector<HeldDraw>* draws;
    std::size_t first_large;
    int count;
    std::vector<BandScratch>* scratch;
};

void RunBand(void* context, int k) {
    BandJob& job = *static_cast<BandJob*>(context);
    const int height = job.target.height;
    const Rows rows{height * k / job.count, height * (k + 1) / job.count};
    if (rows.lo < rows.hi) DrawBand(job.target, *job.draws, job.first_large, rows, (*job.scratch)[k]);
}

// Bands of fewer rows than this cost more to hand out than they save.
constexpr int kFewestBandRows = 32;

}  // namespace

void HoldPicture(const Pixmap& pixels, const Target& target, const Clip& clip, const Placement& at,
                 const Paint& paint) {
    HeldDraw draw;
    if (!PlanBlit(target, clip, *pixels, at, paint, draw.blit)) return;
    draw.pixels = pixels;
    Push(std::move(draw));
    // Stamped after the push, which may have drawn out a full batch and
    // begun the one this draw is held in.
    pixels->held_batch = TheHeld().batch;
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

void UseDrawBands(int bands) {
    DrawHeld();
    TheHeld().forced_bands = std::max(bands, 0);
}

void DrawHeld() {
    Held& h = TheHeld();
    if (h.draws.empty()) return;
    const Target target = BackBufferTarget();
    if (h.draws.size() == 1 && h.forced_bands == 0) {
        DrawOne(target, h.draws.front(), nullptr);
        DropHeld();
        return;
    }
    std::size_t first_large = h.draws.size();
    int64_t area = 0;
    for (std::size_t k = 0; k < h.draws.size(); ++k) {
        const HeldDraw& d = h.draws[k];
        area += int64_t{d.i1() - d.i0()} * (d.j1() - d.j0());
        if (first_large == h.draws.size() && d.large()) first_large = k;
    }
    // Small batches are not worth waking the helpers for.
    int count = h.forced_bands;
    if (count == 0) count = area >= int64_t{target.width} * target.height ? DrawWorkerCount() : 1;
    count = std::clamp(count, 1, std::max(1, target.height / (h.forced_bands ? 1 : kFewestBandRows)));
    if (h.bands.size() < static_cast<std::size_t>(count)) h.bands.resize(static_cast<std::size_t>(count));
    BandJob job{target, &h.draws, first_large, count, &h.bands};
    try {
        RunBands(count, RunBand, &job);
    } catch (...) {
        DropHeld();  // partly drawn already: drawing it again would blend twice
        throw;
    }
    DropHeld();
}

}  // namespace plat::detail

namespace plat {
void UseDrawBands(int bands) { detail::UseDrawBands(bands); }

void UsePlainBlitter(bool plain) {
    detail::DrawHeld();  // drawn the way they were asked for
    detail::UsePlainBlitter(plain);
}
}  // namespace plat
