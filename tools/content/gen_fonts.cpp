// Renders the three bitmap fonts (media/fonts/main.png, small.png, tiny.png)
// from a TrueType face: 64 cells for the characters 33 to 96, white glyphs so
// the game can tint them, each with a dark outline and a drop shadow so the
// text reads on any backdrop.
//   gen_fonts <fonts dir> <font.ttf>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/image.hpp"

namespace {

struct Spec {
    const char* file;
    int cellw, cellh, advance;
    double cap;      // height of the capitals in pixels
    double outline;  // outline radius in pixels
    int shadow;      // drop shadow offset in pixels
};

const Spec kFonts[] = {
    {"main.png", 32, 32, 24, 21, 2.0, 2},
    {"small.png", 24, 24, 20, 16, 1.5, 1},
    {"tiny.png", 16, 16, 12, 10.5, 1.0, 1},
};

struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit Face(const std::string& file) {
        if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) throw std::runtime_error("cannot open font " + file);
    }
    ~Face() {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
};

// Coverage of one glyph in a float map of the cell's size.
std::vector<float> glyph(FT_Face face, const Spec& s, char ch, double pixel_size) {
    const int W = s.cellw, H = s.cellh;
    std::vector<float> cov(std::size_t(W) * H, 0.0f);
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixel_size * 64)), 72, 72);
    // squeeze glyphs that would not fit the advance (W, M and friends)
    const double room = s.advance - 2 * s.outline - 1;
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_NO_BITMAP) != 0) return cov;
    double width = face->glyph->metrics.width / 64.0;
    FT_Matrix m{0x10000, 0, 0, 0x10000};
    if (width > room) m.xx = FT_Fixed(0x10000 * room / width);
    FT_Set_Transform(face, &m, nullptr);
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return cov;
    FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // left-aligned in the advance, capitals centred vertically in the cell
    double inked = bm.width;
    int x0 = int(std::lround(s.outline + std::max(0.0, (room - inked) / 2)));
    int baseline = int(std::lround(H / 2.0 + s.cap / 2.0)) - (s.shadow > 1 ? 1 : 0);
    int y0 = baseline - g->bitmap_top;
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) {
            int X = x0 + int(x), Y = y0 + int(y);
            if (X < 0 || Y < 0 || X >= W || Y >= H) continue;
            cov[std::size_t(Y) * W + X] = bm.buffer[y * unsigned(bm.pitch) + x] / 255.0f;
        }
    return cov;
}

kit::Image render(FT_Face face, const Spec& s) {
    // pixel size that gives the wanted height of a capital
    FT_Set_Char_Size(face, 0, 100 * 64, 72, 72);
    FT_Load_Char(face, 'H', FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    double cap100 = face->glyph->metrics.height / 64.0;
    double pixel_size = s.cap * 100 / cap100;

    const int W = s.cellw, H = s.cellh, per_row = 8;
    kit::Image img(W * per_row, H * 8);
    const int r = int(std::ceil(s.outline));
    for (int c = 0; c < 64; ++c) {
        std::vector<float> g = glyph(face, s, char(33 + c), pixel_size);
        auto at = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= W || y >= H) return 0.0f;
            return g[std::size_t(y) * W + x];
        };
        int ox = (c % per_row) * W, oy = (c / per_row) * H;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // outline: the glyph grown by a disc; shadow: the outline moved down-right
                auto grown = [&](int px, int py) {
                    float o = 0;
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx) {
                            double w = std::clamp(s.outline + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
                            o = std::max(o, float(at(px + dx, py + dy) * w));
                        }
                    return o;
                };
                float fill = at(x, y);
                float edge = grown(x, y);
                float shade = grown(x - s.shadow, y - s.shadow) * 0.7f;
                float dark = std::max(edge, shade);
                float a = fill + dark * (1 - fill);
                uint8_t* p = img.at(ox + x, oy + y);
                if (a <= 0) continue;
                // white fill shading to a light grey at the foot of the cell
                float white = 255.0f - 30.0f * float(y) / float(H);
                float v = (white * fill + 24.0f * dark * (1 - fill)) / a;
                p[0] = p[1] = p[2] = uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
                p[3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
            }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_fonts <fonts dir> <font.ttf>\n");
        return 2;
    }
    try {
        Face face(argv[2]);
        for (const Spec& s : kFonts) kit::write_png(std::string(argv[1]) + "/" + s.file, render(face.face, s));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_fonts: %s\n", e.what());
        return 1;
    }
    return 0;
}
