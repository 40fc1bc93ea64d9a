// Loading images from PNG files and pixel images, and drawing them.
#include <algorithm>

#include "core/draw/blit.hpp"
#include "core/draw/display_internal.hpp"
#include "core/draw/draw_state.hpp"
#include "core/draw/held_draws.hpp"
#include "core/shared/file_problems.hpp"
#include "core/shared/image_data.hpp"
#include "core/shared/internal.hpp"
#include "core/shared/prefetch.hpp"
#include "image_prefetch.hpp"
#include "plat/journal.hpp"
#include "png_io.hpp"

namespace plat {
namespace {

// Decodes the picture at a platform path and applies the mask colour when
// the flags ask for it. Reports a failure once, naming the file. `frames`,
// when given, receives the cells already cut by a prefetch of the same
// bytes and cells, while the mask left the pixels as they were.
Pixmap LoadPicture(const std::string& call, const std::string& path, int flags, const detail::Cells& cells = {},
                   std::vector<Pixmap>* frames = nullptr) {
    Stream stream = ReadFile(path);
    if (!stream) {
        detail::DropPrefetchedPicture(path);
        detail::ReportFileProblem(call + ": cannot open \"" + path + "\"");
        return nullptr;
    }
    detail::DecodedPng png;
    std::string error;
    bool ok = false;
    if (!detail::TakePrefetchedPicture(path, stream, png, ok, error, cells, frames)) {
        std::string bytes, why;
        detail::MediaClaim claim;  // for the file's bytes, while they decode
        const int64_t size = StreamSize(stream);
        if (size <= detail::kMostMediaFileBytes && !detail::ClaimForLoad(claim, size)) {
            CloseFile(stream);
            detail::ReportFileProblem(call + ": cannot read \"" + path + "\": the file " + detail::OverMediaBudget(size));
            return nullptr;
        }
        if (!detail::ReadWholeStream(stream, bytes, why)) {
            CloseFile(stream);
            detail::ReportFileProblem(call + ": cannot read \"" + path + "\": the file " + why);
            return nullptr;
        }
        ok = detail::DecodeBytes(path, bytes, png, error);
        if (!ok && png.over_budget) {
            detail::DropPrefetches();
            ok = detail::DecodeBytes(path, bytes, png, error);
        }
    }
    CloseFile(stream);
    if (!ok) {
        detail::ReportFileProblem(call + ": cannot read \"" + path + "\": " + error);
        return nullptr;
    }
    // The mask colour only stands in for the alpha a file does not have.
    const detail::MaskColour mask = detail::CurrentMaskColour();
    if ((flags & detail::kImageMasked) && mask.set && !png.has_alpha) {
        if (mask.r >= 0 && mask.r <= 255 && mask.g >= 0 && mask.g <= 255 && mask.b >= 0 && mask.b <= 255) {
            const uint32_t key = static_cast<uint32_t>(mask.r) << 16 | static_cast<uint32_t>(mask.g) << 8 |
                                 static_cast<uint32_t>(mask.b);
            bool changed = false;
            for (uint32_t& p : png.pixels->pixels) {
                if ((p & 0x00FFFFFFu) == key && (p >> 24) != 0) {
                    p &= 0x00FFFFFFu;
                    changed = true;
                }
            }
            if (changed) {
                ++png.pixels->version;  // any summary of the pixels is stale
                if (frames) frames->clear();  // cut before the mask
            }
        }
    }
    return png.pixels;
}

Image MakeImage(std::vector<Pixmap> frames, int width, int height, int flags, const std::string& source) {
    auto image = std::make_shared<ImageData>();
    image->frames = std::move(frames);
    image->width = width;
    image->height = height;
    image->flags = flags;
    image->source = source;
    // Pictures from files are drawn as loaded, so their spans are worked out
    // now rather than on the first frame that shows them.
    if (!source.empty()) {
        for (const Pixmap& frame : image->frames) detail::Summarise(*frame);
    }
    return image;
}

detail::Paint CurrentPaint() {
    const detail::DrawState& s = detail::CurrentDrawState();
    return detail::Paint{s.r, s.g, s.b, s.alpha, s.blend};
}

void Record(DrawCall::Kind kind, const Image& image, int frame, float x, float y, float w, float h) {
    Journal& journal = GetJournal();
    if (!journal.enabled) return;
    const detail::DrawState& s = detail::CurrentDrawState();
    DrawCall call;
    call.kind = kind;
    if (image) {
        call.image = image->source;
        call.handle = image;
    }
    call.frame = frame;
    call.x = x;
    call.y = y;
    call.w = w;
    call.h = h;
    call.sx = s.sx;
    call.sy = s.sy;
    call.r = s.r;
    call.g = s.g;
    call.b = s.b;
    call.alpha = s.alpha;
    call.blend = s.blend;
    call.vx = s.vx;
    call.vy = s.vy;
    call.vw = s.vw;
    call.vh = s.vh;
    journal.draws.push_back(std::move(call));
}

}  // namespace

Image LoadImage(const std::string& path, int flags) {
    Pixmap pixels = LoadPicture("LoadImage", path, flags);
    if (!pixels) return nullptr;
    const int w = pixels->width, h = pixels->height;
    return MakeImage({std::move(pixels)}, w, h, flags, path);
}

// The image keeps the pixmap itself as its frame; the mask colour does not
// apply, as a pixel image has alpha of its own.
Image LoadImage(const Pixmap& pixmap, int flags) {
    if (!pixmap || pixmap->width <= 0 || pixmap->height <= 0) return nullptr;
    return MakeImage({pixmap}, pixmap->width, pixmap->height, flags, "");
}

Image LoadAnimImage(const std::string& path, int cellw, int cellh, int first, int count, int flags) {
    if (cellw <= 0 || cellh <= 0 || first < 0 || count <= 0) {
        detail::ReportFileProblem("LoadAnimImage: \"" + path + "\": invalid cells (" + std::to_string(cellw) +
                                   " x " + std::to_string(cellh) + ", first " + std::to_string(first) +
                                   ", count " + std::to_string(count) + ")");
        return nullptr;
    }
    const detail::Cells cells{cellw, cellh, first, count};
    std::vector<Pixmap> frames;
    Pixmap sheet = LoadPicture("LoadAnimImage", path, flags, cells, &frames);
    if (!sheet) return nullptr;
    if (!detail::HoldsCells(*sheet, cells)) {
        const int64_t held = static_cast<int64_t>(sheet->width / cellw) * (sheet->height / cellh);
        detail::ReportFileProblem("LoadAnimImage: \"" + path + "\" holds " + std::to_string(held) + " cells of " +
                                   std::to_string(cellw) + " x " + std::to_string(cellh) + ", fewer than the " +
                                   std::to_string(static_cast<int64_t>(first) + count) + " asked for");
        return nullptr;
    }
    if (frames.size() != static_cast<std::size_t>(count)) {
        std::string error;
        frames = detail::CutCells(*sheet, cells, &error, /*for_load=*/true);
        if (frames.empty()) {
            detail::ReportFileProblem("LoadAnimImage: \"" + path + "\": its " + std::to_string(count) + " cells " + error);
            return nullptr;
        }
    }
    return MakeImage(std::move(frames), cellw, cellh, flags, path);
}

void MidHandleImage(const Image& image) {
    if (!image) return;
    image->handle_x = static_cast<float>(image->width) * 0.5f;
    image->handle_y = static_cast<float>(image->height) * 0.5f;
}

void SetImageHandle(const Image& image, float x, float y) {
    if (!image) return;
    image->handle_x = x;
    image->handle_y = y;
}

int ImageWidth(const Image& image) { return image ? image->width : 0; }
int ImageHeight(const Image& image) { return image ? image->height : 0; }
int ImageFrames(const Image& image) { return image ? static_cast<int>(image->frames.size()) : 0; }

void DrawImage(const Image& image, float x, float y, int frame) {
    if (!image || frame < 0 || frame >= static_cast<int>(image->frames.size())) return;
    const Pixmap& pixels = image->frames[static_cast<std::size_t>(frame)];
    if (!pixels) return;
    Record(DrawCall::kImage, image, frame, x, y, 0, 0);
    const detail::DrawState& s = detail::CurrentDrawState();
    const detail::Target target = detail::BackBufferTarget();
    detail::Placement at;
    at.x = x;
    at.y = y;
    at.hx = image->handle_x;
    at.hy = image->handle_y;
    at.sx = s.sx;
    at.sy = s.sy;
    at.filtered = (image->flags & detail::kImageFiltered) != 0;
    const detail::Clip clip = detail::ClipFor(s.vx, s.vy, s.vw, s.vh, target);
    if (detail::PlainBlitterInUse()) detail::BlitFrame(target, clip, *pixels, at, CurrentPaint());
    else detail::HoldPicture(pixels, target, clip, at, CurrentPaint());
}

// The scale sizes a rectangle from its corner, as it sizes an image from
// a top-left handle.
void DrawRect(float x, float y, float w, float h) {
    Record(DrawCall::kRect, nullptr, 0, x, y, w, h);
    const detail::DrawState& s = detail::CurrentDrawState();
    const detail::Target target = detail::BackBufferTarget();
    const detail::Clip clip = detail::ClipFor(s.vx, s.vy, s.vw, s.vh, target);
    const double width = static_cast<double>(w) * s.sx, height = static_cast<double>(h) * s.sy;
    if (detail::PlainBlitterInUse()) detail::FillRect(target, clip, x, y, width, height, CurrentPaint());
    else detail::HoldRect(clip, x, y, width, height, CurrentPaint());
}

}  // namespace plat
