#include "image_prefetch.hpp"

#include <memory>
#include <optional>

#include "core/shared/image_data.hpp"
#include "core/shared/prefetch.hpp"

namespace plat {
namespace {

// One picture file decoded ahead.
struct PrefetchedPicture {
    detail::DecodedPng png;
    bool ok = false;
    std::string error;
    detail::Cells cells;         // asked for by a prefetch of an animation
    std::vector<Pixmap> frames;  // those cells, when the picture holds them
};

detail::Prefetches<PrefetchedPicture>& Table() {
    static auto& table = *new detail::Prefetches<PrefetchedPicture>;
    return table;
}

void Prefetch(const std::string& path, const detail::Cells& cells) {
    Table().start(path, [path, cells](const std::string& bytes) -> std::optional<PrefetchedPicture> {
        PrefetchedPicture p;
        p.cells = cells;
        p.ok = detail::DecodeBytes(path, bytes, p.png, p.error);
        if (p.png.over_budget) return std::nullopt;  // left for the load
        // What the blitter draws by (the spans of the picture, or of each
        // frame of an animation), worked out here rather than by the load
        // or on the first frame that shows it.
        if (p.ok && cells.count > 0) {
            if (detail::HoldsCells(*p.png.pixels, cells)) p.frames = detail::CutCells(*p.png.pixels, cells);
            for (const Pixmap& frame : p.frames) detail::Summarise(*frame);
        } else if (p.ok) {
            detail::Summarise(*p.png.pixels);
        }
        return p;
    });
}

}  // namespace

void PrefetchImages(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) Prefetch(path, {});
}

void PrefetchAnimImage(const std::string& path, int cellw, int cellh, int first, int count) {
    // Cells LoadAnimImage would refuse are not cut; the picture still decodes.
    const bool valid = cellw > 0 && cellh > 0 && first >= 0 && count > 0;
    Prefetch(path, valid ? detail::Cells{cellw, cellh, first, count} : detail::Cells{});
}

namespace detail {

bool DecodeBytes(const std::string& path, const std::string& bytes, DecodedPng& out, std::string& error) {
    Decoding(path);
    return DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

bool TakePrefetchedPicture(const std::string& path, const Stream& stream, DecodedPng& out, bool& ok,
                           std::string& error, const Cells& cells, std::vector<Pixmap>* frames) {
    const std::shared_ptr<PrefetchedPicture> p = Table().take(path, stream);
    if (!p) return false;
    out = std::move(p->png);
    ok = p->ok;
    error = std::move(p->error);
    if (frames && p->cells == cells) *frames = std::move(p->frames);
    return true;
}

void DropPrefetchedPicture(const std::string& path) { Table().drop(path); }

}  // namespace detail
}  // namespace plat
