// Plain 8-bit RGBA pictures and the PNG files the game reads them from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct Image {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;  // r, g, b, a per pixel, rows top to bottom

    Image() = default;
    Image(int width, int height) : w(width), h(height), px(std::size_t(width) * height * 4, 0) {}
    uint8_t* at(int x, int y) { return &px[(std::size_t(y) * w + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 4]; }
};

// Writes RGBA, or RGB when every pixel is opaque. Output depends only on the
// pixels (no time stamp), so regenerating gives identical bytes.
void write_png(const std::string& path, const Image& img);
// Reads any PNG as 8-bit RGBA. Throws std::runtime_error naming the file.
Image read_png(const std::string& path);

// Alpha below the threshold becomes 0, the rest 255 (sprites are drawn with
// a mask test, so soft edges would only turn into jaggies the game picks).
void binarize_alpha(Image& img, int threshold = 128);
// Paints a one-pixel ring of `rgb` around every opaque region, inside each
// cell of a strip so that outlines never bleed into a neighbouring cell.
void outline_cells(Image& img, int cellw, int cellh, uint32_t rgb);
// Copies a rectangle of src into dst at (dx, dy).
void blit(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy);
bool any_opaque(const Image& img, int x, int y, int w, int h);

// Creates the parent folders of a path.
void make_parent_dirs(const std::string& path);

}  // namespace kit
