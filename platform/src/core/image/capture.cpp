// Frame capture helpers for tests and for people looking at a picture.
#include "plat/capture.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/shared/internal.hpp"
#include "png_io.hpp"

namespace plat {
namespace {

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // Directory creation errors are ignored here; if the folder could not be made, the open below
    // fails and reports it.
    std::error_code ec;
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        SetError(error, "cannot write " + path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        SetError(error, "cannot write " + path);
        return false;
    }
    return true;
}

uint32_t Dim(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    // Weights total 256, so the shift divides by 1024: white (255, 255, 255) gives 255*256 >> 10 =
    // 63.
    const uint32_t grey = (r * 77 + g * 150 + b * 29) >> 10;  // a quarter of the luma
    return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

}  // namespace

// If any argument is unusable, no member is set and the view keeps its defaults.
FrameView::FrameView(const uint32_t* p, int w, int h) {
    if (p && w > 0 && h > 0) {
        pixels = p;
        width = w;
        height = h;
    }
}

// The vector must hold exactly w*h pixels; a 10 x 10 view over 99 entries stays unset.
FrameView::FrameView(const std::vector<uint32_t>& frame, int w, int h) {
    if (w > 0 && h > 0 && frame.size() == static_cast<std::size_t>(w) * h) {
        pixels = frame.data();
        width = w;
        height = h;
    }
}

uint32_t FrameView::pixel(int x, int y) const {
    // Reads outside the picture, or from an unset view, give 0 rather than failing.
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * width + x];
}

FrameView BackBufferView() {
    return FrameView(detail::BackBuffer(), detail::BackBufferWidth(), detail::BackBufferHeight());
}

// An empty view hashes to 0. Otherwise each pixel adds its four bytes, lowest first, each xored in
// and then multiplied, so the result depends on pixel order as well as values.
uint64_t FrameHash(const FrameView& frame) {
    if (frame.empty()) return 0;
    uint64_t h = 14695981039346656037ull;
    const std::size_t n = static_cast<std::size_t>(frame.width) * frame.height;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t v = frame.pixels[i];
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (v >> shift) & 255;
            h *= 1099511628211ull;
        }
    }
    return h;
}

bool SaveFramePng(const FrameView& frame, const std::string& path, std::string* error) {
    if (frame.empty()) {
        SetError(error, "empty picture");
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(frame.width) * frame.height;
    // The PNG carries an alpha channel only when some pixel is not fully opaque.
    const bool alpha = std::any_of(frame.pixels, frame.pixels + n, [](uint32_t v) { return (v >> 24) != 255; });
    std::vector<uint8_t> bytes;
    std::string why;
    if (!detail::EncodePng(frame.pixels, frame.width, frame.height, alpha, bytes, why)) {
        SetError(error, path + ": " + why);
        return false;
    }
    return WriteBytes(path, bytes, error);
}

bool LoadFramePng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
                  std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return false;
    }
    // The whole file is read into memory before decoding.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    detail::DecodedPng png;
    std::string why;
    if (!detail::DecodePng(bytes.data(), bytes.size(), png, why)) {
        SetError(error, path + ": " + why);
        return false;
    }
    // The decoded pixels are moved into the caller's vector rather than copied.
    width = png.pixels->width;
    height = png.pixels->height;
    pixels = std::move(png.pixels->pixels);
    return true;
}

FrameComparison CompareFramePng(const FrameView& frame, const std::string& reference_path,
                                const std::string& output_dir, const std::string& name) {
    FrameComparison result;
    if (frame.empty()) {
        result.message = "no picture to compare";
        return result;
    }
    std::vector<uint32_t> ref;
    int rw = 0, rh = 0;
    std::string why;
    // On failure, `why` keeps the reason for the message below.
    const bool have_ref = LoadFramePng(reference_path, ref, rw, rh, &why);
    // std::equal runs only after the sizes match, so it never reads past the frame.
    if (have_ref && rw == frame.width && rh == frame.height &&
        std::equal(ref.begin(), ref.end(), frame.pixels)) {
        result.same = true;
        return result;
    }

    const std::string base = output_dir + "/" + name;
    result.actual_path = base + ".actual.png";
    std::string write_error;
    // The actual picture is written whenever the two differ. A failed write clears the path, and
    // its error is appended to the message.
    if (!SaveFramePng(frame, result.actual_path, &write_error)) result.actual_path.clear();
    if (!have_ref) {
        // With no usable reference, every pixel of the frame counts as differing.
        result.differing = static_cast<int64_t>(frame.width) * frame.height;
        result.message = "reference unreadable: " + why;
    } else {
        // The diff covers both sizes at once. Example: frame 100 x 50 against reference 80 x 60
        // gives a 100 x 60 diff. The 6000 - 4000 = 2000 pixels outside the 80 x 50 overlap are
        // marked and counted. Overlap pixels that match are shown dimmed, and those that differ
        // get a second fixed colour.
        const int w = std::max(rw, frame.width), h = std::max(rh, frame.height);
        std::vector<uint32_t> diff(static_cast<std::size_t>(w) * h);
        int64_t differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint32_t& d = diff[static_cast<std::size_t>(y) * w + x];
                const bool in_frame = x < frame.width && y < frame.height;
                const bool in_ref = x < rw && y < rh;
                if (!in_frame || !in_ref) {
                    d = 0xFFFFFF00u;
                    ++differing;
                    continue;
                }
                const uint32_t a = frame.pixel(x, y), b = ref[static_cast<std::size_t>(y) * rw + x];
                if (a == b) {
                    d = Dim(a);
                } else {
                    d = 0xFFFF0000u;
                    ++differing;
                }
            }
        }
        result.differing = differing;
        result.diff_path = base + ".diff.png";
        // write_error is reused here and is set only on failure, so it ends up holding the last
        // failed write.
        if (!SaveFramePng(FrameView(diff.data(), w, h), result.diff_path, &write_error)) result.diff_path.clear();
        char text[160];
        std::snprintf(text, sizeof text, "%lld pixels differ (picture %d x %d, reference %d x %d)",
                      static_cast<long long>(differing), frame.width, frame.height, rw, rh);
        result.message = text;
    }
    // Paths are appended only for files that were actually written.
    if (!result.actual_path.empty()) result.message += "; actual picture: " + result.actual_path;
    if (!result.diff_path.empty()) result.message += "; differences: " + result.diff_path;
    if (!write_error.empty()) result.message += "; " + write_error;
    return result;
}

}  // namespace plat
