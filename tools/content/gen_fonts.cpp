// Renders the three bitmap fonts (media/fonts/main.png, small.png, tiny.png)
// from a TrueType face: 64 cells for the characters 33 to 96, white glyphs so
// the game can tint them, each walled in by a solid near-black outline (the
// glyph stroked with FreeType's stroker) and a drop shadow, so white and tinted
// text read on any backdrop, white included.
//   gen_fonts <fonts dir> <font.ttf>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/image.hpp"

namespace {

struct FontStyle {
    const char* file;
    int cellw, cellh, advance;
    double cap;      // height of the capitals in pixels
    double outline;  // outline radius in pixels
    int shadow;      // drop shadow offset in pixels
};

const FontStyle kFonts[] = {
    {"main.png", 32, 32, 24, 21, 2.0, 2},
    {"small.png", 24, 24, 20, 16, 2.0, 1},
    {"tiny.png", 16, 16, 12, 10.5, 1.25, 1},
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

// Coverage maps of one glyph in the cell: the fill, and the fill grown by the
// outline radius (the glyph stroked on both sides of its contour, joined with
// the fill), both from the same outline so they line up exactly.
struct Coverage {
    std::vector<float> fill, grown;
};

void stamp(std::vector<float>& cov, const FontStyle& s, const FT_BitmapGlyph bg, int pen_x, int baseline) {
    const FT_Bitmap& bm = bg->bitmap;
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) {
            int X = pen_x + bg->left + int(x), Y = baseline - bg->top + int(y);
            if (X < 0 || Y < 0 || X >= s.cellw || Y >= s.cellh) continue;
            float& c = cov[std::size_t(Y) * s.cellw + X];
            c = std::max(c, bm.buffer[y * unsigned(bm.pitch) + x] / 255.0f);
        }
}

// Rasterises an outline glyph (taking ownership); null when FreeType fails.
FT_BitmapGlyph rasterise(FT_Glyph g) {
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(g);
        return nullptr;
    }
    return reinterpret_cast<FT_BitmapGlyph>(g);
}

Coverage glyph(FT_Face face, FT_Stroker stroker, const FontStyle& s, char ch, double pixel_size) {
    const int W = s.cellw, H = s.cellh;
    Coverage cov{std::vector<float>(std::size_t(W) * H, 0.0f), std::vector<float>(std::size_t(W) * H, 0.0f)};
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixel_size * 64)), 72, 72);
    const double room = s.advance - 2 * s.outline - 1;
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_NO_BITMAP) != 0) return cov;
    const FT_Glyph_Metrics& size = face->glyph->metrics;
    const double width = size.width / 64.0, above = size.horiBearingY / 64.0;
    const double below = (size.height - size.horiBearingY) / 64.0;
    // Capitals centred vertically in the cell. A glyph that would reach out
    // of the cell with its outline ($, @, J, brackets) moves in, and shrinks
    // when it is taller than the cell (the shadow may be cut, the outline not).
    const double k = std::min(1.0, (H - 2 * s.outline - 1) / (above + below));
    double base = std::lround(H / 2.0 + s.cap / 2.0) - (s.shadow > 1 ? 1 : 0);
    base += std::max(0.0, s.outline + 0.5 - (base - above * k));
    base -= std::max(0.0, base + below * k + s.outline + 0.5 - H);
    const int baseline = int(std::floor(base));
    FT_Matrix m{FT_Fixed(0x10000 * k), 0, 0, FT_Fixed(0x10000 * k)};
    if (width * k > room) m.xx = FT_Fixed(0x10000 * room / width);
    FT_Set_Transform(face, &m, nullptr);
    if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return cov;
    FT_Glyph fill_outline = nullptr, stroke_outline = nullptr;
    if (FT_Get_Glyph(face->glyph, &fill_outline) != 0) return cov;
    if (FT_Glyph_Copy(fill_outline, &stroke_outline) != 0 || FT_Glyph_Stroke(&stroke_outline, stroker, 1) != 0) {
        FT_Done_Glyph(fill_outline);
        if (stroke_outline) FT_Done_Glyph(stroke_outline);
        return cov;
    }
    FT_BitmapGlyph fill = rasterise(fill_outline), ring = rasterise(stroke_outline);
    if (fill && ring) {
        // left-aligned in the advance
        const double inked = fill->bitmap.width;
        const int x0 = int(std::lround(s.outline + std::max(0.0, (room - inked) / 2)));
        const int pen_x = x0 - fill->left;
        stamp(cov.fill, s, fill, pen_x, baseline);
        stamp(cov.grown, s, ring, pen_x, baseline);
        stamp(cov.grown, s, fill, pen_x, baseline);
    }
    if (fill) FT_Done_Glyph(reinterpret_cast<FT_Glyph>(fill));
    if (ring) FT_Done_Glyph(reinterpret_cast<FT_Glyph>(ring));
    return cov;
}

kit::Image render(FT_Library lib, FT_Face face, const FontStyle& s) {
    // pixel size that gives the wanted height of a capital
    FT_Set_Char_Size(face, 0, 100 * 64, 72, 72);
    FT_Load_Char(face, 'H', FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    double cap100 = face->glyph->metrics.height / 64.0;
    double pixel_size = s.cap * 100 / cap100;

    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(lib, &stroker) != 0) throw std::runtime_error("cannot make a stroker");
    FT_Stroker_Set(stroker, FT_Fixed(std::lround(s.outline * 64)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_MITER, 2 * 0x10000);

    const int W = s.cellw, H = s.cellh, per_row = 8;
    kit::Image img(W * per_row, H * 8);
    for (int c = 0; c < 64; ++c) {
        const Coverage g = glyph(face, stroker, s, char(33 + c), pixel_size);
        auto at = [&](const std::vector<float>& map, int x, int y) {
            if (x < 0 || y < 0 || x >= W || y >= H) return 0.0f;
            return map[std::size_t(y) * W + x];
        };
        int ox = (c % per_row) * W, oy = (c / per_row) * H;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // a solid near-black outline, and under it a softer shadow moved down-right
                // a steeper edge on the fill: a pixel barely touched by the
                // glyph shows the outline, not a pale fringe outside it
                float fill = std::clamp((at(g.fill, x, y) - 0.3f) / 0.5f, 0.0f, 1.0f);
                // the grown glyph's soft rim is hardened so that the outline
                // is solid from the fill to its outer edge, even one pixel wide
                float edge = std::min(1.0f, 2.5f * at(g.grown, x, y));
                float shade = std::min(1.0f, 2.5f * at(g.grown, x - s.shadow, y - s.shadow)) * 0.6f;
                float dark = std::max(edge, shade);
                float a = fill + dark * (1 - fill);
                uint8_t* p = img.at(ox + x, oy + y);
                if (a <= 0) continue;
                // white fill shading to a light grey at the foot of the cell
                float white = 255.0f - 30.0f * float(y) / float(H);
                float v = (white * fill + 16.0f * dark * (1 - fill)) / a;
                p[0] = p[1] = p[2] = uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
                p[3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
            }
    }
    FT_Stroker_Done(stroker);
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
        for (const FontStyle& s : kFonts) kit::write_png(std::string(argv[1]) + "/" + s.file, render(face.lib, face.face, s));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_fonts: %s\n", e.what());
        return 1;
    }
    return 0;
}
