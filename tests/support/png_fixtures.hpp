// Small PNG files of any colour type, bit depth, palette and transparency
// chunk, written with libpng for the decoder's tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct PngRecipe {
    int width = 1;
    int height = 1;
    int colour_type = 2;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bit_depth = 8;
    // Samples row by row, pixel by pixel, channel by channel (one per grey
    // or palette pixel, 2 grey+alpha, 3 RGB, 4 RGBA), each within the bit depth.
    std::vector<uint16_t> samples;
    std::vector<std::array<uint8_t, 3>> palette;  // colour type 3
    // The transparency chunk: alpha per palette entry (type 3), or the one
    // transparent colour as {grey} (type 0) or {r, g, b} (type 2).
    std::vector<uint16_t> trns;
    bool interlaced = false;
};

// The bytes of a PNG file; throws std::runtime_error if libpng refuses.
std::string PngBytes(const PngRecipe& recipe);

// 8-bit RGB (or RGBA) from 0xAARRGGBB pixels.
std::string PngFromArgb(int width, int height, const std::vector<uint32_t>& argb, bool with_alpha);

}  // namespace testing_support
