// What images and pixel images are inside the core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media_budget.hpp"
#include "plat/platform.hpp"

namespace plat {

// Pixels are 0xAARRGGBB, row by row, no padding. The layout the program
// asked for (RGBA bytes, rows aligned to 4) is never observable, so one
// packed form serves every purpose.
struct PixmapData {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Bumped by every write, so the blitter knows when its summary of the
    // pixels has gone stale.
    uint64_t version = 0;
    // The batch of held draws that last used these pixels (0: none), so a
    // write can draw them out first.
    mutable uint64_t held_batch = 0;

    // Where the pixels are opaque, partly transparent or fully transparent,
    // so the blitter can copy, blend or skip whole runs; rebuilt on demand.
    struct Span {
        uint16_t start = 0, end = 0;  // texels [start, end) of one row
        bool opaque = false;          // every alpha 255; else any alphas, blended texel by texel
    };
    struct Summary {
        uint64_t version = ~uint64_t{0};
        bool usable = false;  // false for frames too wide for the spans, or with no room for them
        // Row y's spans are spans[row_start[y] .. row_start[y + 1]), left to
        // right; the texels between them are fully transparent.
        std::vector<uint32_t> row_start;
        std::vector<Span> spans;
        // One bit a texel, set where the alpha is 255: row y starts at
        // word 1 + y * (words + 1), words = (width + 63) / 64; the words
        // between rows and at both ends are zero.
        std::vector<uint64_t> opaque_bits;
        // The share of the media budget the vectors above hold, as reserved.
        detail::MediaClaim claim;
    };
    mutable Summary summary;
    // The share of the media budget the pixels of a picture from a file hold.
    detail::MediaClaim claim;

    uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

namespace detail {
// Image flag bits; -1, the default, sets them all.
constexpr int kImageFiltered = 1;
constexpr int kImageMasked = 2;
}  // namespace detail

struct ImageData {
    std::vector<Pixmap> frames;  // every frame has the image's cell size
    int width = 0;
    int height = 0;
    float handle_x = 0;
    float handle_y = 0;
    int flags = DEFAULT_FLAGS;
    std::string source;  // the file it came from; "" for pixel images
};

namespace detail {
// Brings the pixmap's summary up to date and returns it.
const PixmapData::Summary& Summarise(const PixmapData& pixmap);
// A zeroed pixmap, or null when the size is not positive or too large.
Pixmap NewPixmap(int width, int height);
// Cells of width x height, numbered row by row from the top left: count of
// them from first.
struct Cells {
    int width = 0, height = 0, first = 0, count = 0;
    bool operator==(const Cells&) const = default;
};
// Whether the sheet holds the cells (their sizes already known positive).
bool HoldsCells(const PixmapData& sheet, const Cells& cells);
// Copies of the cells the sheet holds, one pixmap each, each holding its
// share of the media budget; none, with `error` set, when they would pass it
// or cannot be made. For a load, the prefetches give way when there is no
// room otherwise.
std::vector<Pixmap> CutCells(const PixmapData& sheet, const Cells& cells, std::string* error = nullptr,
                             bool for_load = false);
}  // namespace detail

}  // namespace plat
