// Looking at pictures the program drew: a pixel, a hash, a PNG file, and a
// comparison with a reference PNG. Works on any 0xAARRGGBB picture, such
// as HeadlessBackend::last_frame() or the back buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// A picture without padding between rows; does not own its pixels.
struct FrameView {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    FrameView() = default;
    FrameView(const uint32_t* p, int w, int h);
    // A vector holding width * height pixels; an empty view if it does not.
    FrameView(const std::vector<uint32_t>& frame, int w = 640, int h = 480);

    bool empty() const { return pixels == nullptr; }
    uint32_t pixel(int x, int y) const;  // 0 outside the picture
};

// The back buffer as drawn so far (not yet presented).
FrameView BackBufferView();

// 64-bit FNV-1a over every pixel's four bytes, least significant first
// (blue, green, red, alpha), row by row. 0 for an empty view.
uint64_t FrameHash(const FrameView& frame);

// Writes the picture to a file-system path as 8-bit RGB, or RGBA when some
// pixel is not opaque. Creates missing folders.
bool SaveFramePng(const FrameView& frame, const std::string& path, std::string* error = nullptr);

// Reads a PNG from a file-system path into 0xAARRGGBB pixels.
bool LoadFramePng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
                  std::string* error = nullptr);

struct FrameComparison {
    bool same = false;
    int64_t differing = 0;     // pixels that differ (every pixel when sizes differ)
    std::string message;       // what went wrong, for a test's failure output
    std::string actual_path;   // written when not the same
    std::string diff_path;     // written when both pictures could be read
};

// Exact comparison with a reference PNG. When they differ (or the
// reference is missing), writes <output_dir>/<name>.actual.png and, when
// there is a reference, <output_dir>/<name>.diff.png: matching pixels
// dimmed to grey, differing ones red, those outside the other's area yellow.
FrameComparison CompareFramePng(const FrameView& frame, const std::string& reference_path,
                                const std::string& output_dir, const std::string& name);

}  // namespace plat
