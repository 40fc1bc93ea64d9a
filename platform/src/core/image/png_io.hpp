// PNG decoding and encoding through libpng, for images and frame captures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/shared/image_data.hpp"

namespace plat::detail {

struct DecodedPng {
    Pixmap pixels;           // 0xAARRGGBB
    bool has_alpha = false;  // an alpha channel or a transparency chunk
    bool over_budget = false;  // refused only for want of room in the media budget
};

// Any colour type and bit depth: 16-bit samples keep their high byte,
// palettes and grey become RGB, grey below 8 bits is widened, the
// transparency chunk becomes alpha, and pixels without alpha are opaque.
// On failure returns false and says why in `error`. A header promising more
// pixels than the file could hold is refused before any room is made for
// them, and no chunk may claim more room than the file (or 8 MB) holds.
// The pixels hold their share of the media budget; a picture that would
// pass it is refused before room is made for it.
bool DecodePng(const uint8_t* data, size_t size, DecodedPng& out, std::string& error);

// 8-bit RGB, or RGBA when with_alpha is set.
bool EncodePng(const uint32_t* argb, int width, int height, bool with_alpha, std::vector<uint8_t>& out,
               std::string& error);

}  // namespace plat::detail
