// Sets sample text in the three bitmap fonts the way the game does (cells
// placed every advance, tinted by multiplying), over a light and a dark
// backdrop, for reviewing the fonts.
//   font_sheet <fonts dir> <backdrop.png> <out.png>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "kit/image.hpp"

namespace {

// A bitmap font's cell size and the pixel step between characters (adv), which is smaller than the
// cell, so neighbouring cells overlap.
struct F {
    const char* file;
    int w, h, adv;
};
const F kFonts[] = {{"main.png", 32, 32, 24}, {"small.png", 24, 24, 20}, {"tiny.png", 16, 16, 12}};

void draw_text(kit::Image& dst, const kit::Image& font, const F& f, const std::string& text, int x, int y,
               const int tint[3]) {
    for (char ch : text) {
        // Character codes 33 to 96 map to cells 0 to 63; lower case is folded to upper case, and
        // anything else, the space included, draws nothing but still advances x.
        int c = std::toupper(static_cast<unsigned char>(ch)) - 33;
        if (c >= 0 && c < 64) {
            // Cell position from the font picture's width: a 256 wide main.png has 8 cells across,
            // so 'A' (cell 32) starts at (0, 128).
            int sx = (c % (font.w / f.w)) * f.w, sy = (c / (font.w / f.w)) * f.h;
            for (int yy = 0; yy < f.h; ++yy)
                for (int xx = 0; xx < f.w; ++xx) {
                    int X = x + xx, Y = y + yy;
                    if (X < 0 || Y < 0 || X >= dst.w || Y >= dst.h) continue;
                    const uint8_t* s = font.at(sx + xx, sy + yy);
                    uint8_t* d = dst.at(X, Y);
                    double a = s[3] / 255.0;
                    // Blends the tinted glyph over dst by the glyph's alpha, rounding to nearest;
                    // dst alpha is left alone. A white pixel at full alpha tinted blue becomes (0,
                    // 128, 255).
                    for (int k = 0; k < 3; ++k) d[k] = uint8_t(d[k] * (1 - a) + s[k] * tint[k] / 255.0 * a + 0.5);
                }
        }
        x += f.adv;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: font_sheet <fonts dir> <backdrop.png> <out.png>\n");
        return 2;
    }
    try {
        kit::Image back = kit::read_png(argv[2]);
        kit::Image out(1280, 480);
        // The backdrop fills the left half, cut to 640 x 480 when it is larger.
        kit::blit(out, back, 0, 0, std::min(640, back.w), std::min(480, back.h), 0, 0);
        for (int y = 0; y < 480; ++y)
            for (int x = 640; x < 1280; ++x) {
                uint8_t* p = out.at(x, y);
                p[0] = 28, p[1] = 30, p[2] = 40, p[3] = 255;
            }
        const int white[3] = {255, 255, 255}, blue[3] = {0, 128, 255}, grey[3] = {128, 128, 128};
        const int* tints[3] = {white, blue, grey};
        // The same text is set on both halves, 640 px apart, to compare the fonts on light and
        // dark.
        for (int half = 0; half < 2; ++half) {
            int y = 10, x = 10 + half * 640;
            for (const F& f : kFonts) {
                kit::Image font = kit::read_png(std::string(argv[1]) + "/" + f.file);
                // This row and the next together cover codes 33 to 96, so every one of the 64
                // cells is shown.
                draw_text(out, font, f, "!\"#$%&'()*+,-./0123456789:;<=>?", x, y, white);
                y += f.h + 4;
                draw_text(out, font, f, "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`", x, y, white);
                y += f.h + 4;
                // The three tints are white, blue and grey in that order.
                for (int t = 0; t < 3; ++t) {
                    draw_text(out, font, f, "Play Game 0123 Wow", x, y, tints[t]);
                    y += f.h + 2;
                }
                y += 8;
            }
        }
        kit::write_png(argv[3], out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "font_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
