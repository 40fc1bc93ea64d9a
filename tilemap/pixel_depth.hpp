// The bytes a pixel takes in an FMP map's graphics at a colour depth; the
// reader and the writer of the maps agree through it.
#pragma once

namespace fmp_format {

// 0 for a depth that maps do not use.
constexpr int BytesPerPixel(int depth) {
    switch (depth) {
        case 8: return 1;
        case 15:
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;
    }
}

}  // namespace fmp_format
