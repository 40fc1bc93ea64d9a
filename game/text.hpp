// Bitmap fonts: a strip of 64 glyph cells for the character codes 33 to 96.
#pragma once

#include <string>

#include "plat/platform.hpp"

namespace game {

struct typ_text {
    plat::Image image;  // 64 cells; cell c shows character 33 + c
    int xsize = 0;      // cell width
    int ysize = 0;      // cell height
    int charsize = 0;   // advance from one character to the next

    static typ_text make(const std::string& file, int xsize, int ysize, int charsize);
    // Starts decoding what make will load from the file with these cells on
    // the platform's threads.
    static void prefetch(const std::string& file, int xsize, int ysize);
    // align / valign: 0 left / top, 1 centre, 2 right / bottom. Leaves blend
    // mode 3 and scale 1, 1 behind; the colour and alpha are the caller's.
    int draw(const std::string& text, int x, int y, int align, int valign, float sx,
             float sy) const;
    // Kept for completeness of the type; draws nothing.
    static int shadowdraw(const std::string& text, int x, int y, int align, int valign, float sx,
                          float sy);
};

}  // namespace game
