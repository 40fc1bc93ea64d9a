// Pixel images: a packed 0xAARRGGBB array that images share as their frames.

#include <algorithm>
#include <new>
#include <string>

#include "core/draw/held_draws.hpp"
#include "core/shared/image_data.hpp"
#include "core/shared/prefetch.hpp"

namespace plat {
namespace detail {

namespace {
// Large enough for any picture of the game, small enough that a corrupt
// size cannot exhaust memory.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{64} * 1024 * 1024;
}  // namespace

Pixmap NewPixmap(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    if (static_cast<int64_t>(width) * height > kMaxPixels) return nullptr;
    try {
        auto pm = std::make_shared<PixmapData>();
        pm->width = width;
        pm->height = height;
        pm->pixels.assign(static_cast<std::size_t>(width) * height, 0u);
        return pm;
    } catch (const std::bad_alloc&) {
        return nullptr;  // reported by the caller like any picture it cannot make
    }
}

bool HoldsCells(const PixmapData& sheet, const Cells& cells) {
    const int64_t held = static_cast<int64_t>(sheet.width / cells.width) * (sheet.height / cells.height);
    return static_cast<int64_t>(cells.first) + cells.count <= held;
}

std::vector<Pixmap> CutCells(const PixmapData& sheet, const Cells& cells, std::string* error, bool for_load) {
    const int across = sheet.width / cells.width;
    std::vector<Pixmap> frames;
    const int64_t bytes = int64_t{cells.width} * cells.height * cells.count * 4;
    MediaClaim claim;
    if (!(for_load ? ClaimForLoad(claim, bytes) : claim.Add(bytes))) {
        if (error) *error = OverMediaBudget(bytes);
        return frames;
    }
    frames.reserve(static_cast<std::size_t>(cells.count));
    for (int k = 0; k < cells.count; ++k) {
        const int cell = cells.first + k;
        const int cx = (cell % across) * cells.width, cy = (cell / across) * cells.height;
        Pixmap frame = NewPixmap(cells.width, cells.height);
        if (!frame) {
            if (error) *error = "cannot be copied: out of memory";
            return {};
        }
        frame->claim = claim.Split(int64_t{cells.width} * cells.height * 4);
        for (int y = 0; y < cells.height; ++y) {
            const uint32_t* src = sheet.row(cy + y) + cx;
            std::copy(src, src + cells.width, frame->row(y));
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace detail

// Every format is held as 32-bit RGBA; the row alignment is not observable.
Pixmap CreatePixmap(int w, int h, int /*format*/, int /*align*/) { return detail::NewPixmap(w, h); }

int PixmapWidth(const Pixmap& pixmap) { return pixmap ? pixmap->width : 0; }
int PixmapHeight(const Pixmap& pixmap) { return pixmap ? pixmap->height : 0; }

uint32_t ReadPixel(const Pixmap& pixmap, int x, int y) {
    if (!pixmap || x < 0 || y < 0 || x >= pixmap->width || y >= pixmap->height) return 0;
    return pixmap->row(y)[x];
}

void WritePixel(const Pixmap& pixmap, int x, int y, uint32_t argb) {
    if (!pixmap || x < 0 || y < 0 || x >= pixmap->width || y >= pixmap->height) return;
    detail::BeforePixmapChanges(*pixmap);
    pixmap->row(y)[x] = argb;
    ++pixmap->version;
}

// The frame itself, not a copy: writes through it show in later draws.
Pixmap LockImage(const Image& image, int frame, int /*read*/, int /*write*/) {
    if (!image || frame < 0 || frame >= static_cast<int>(image->frames.size())) return nullptr;
    return image->frames[static_cast<std::size_t>(frame)];
}

void UnlockImage(const Image& /*image*/, int /*frame*/) {}

}  // namespace plat
