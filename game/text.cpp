/*
 * Loads bitmap fonts and draws text with them. make and prefetch build the same path and cell
 * count, so a prefetch matches the later load. draw upper-cases the text, places it by alignment,
 * and draws one cell per character, advancing the pen by charsize times scale.
 */
#include "game/text.hpp"

namespace game {

namespace {

std::string fontpath(const std::string& file) { return "media\\fonts\\" + file; }
constexpr int kCells = 64;

}  // namespace

typ_text typ_text::make(const std::string& file, int xsize, int ysize, int charsize) {
    typ_text t;
    t.image = plat::LoadAnimImage(fontpath(file), xsize, ysize, 0, kCells, plat::DEFAULT_FLAGS);
    t.xsize = xsize;
    t.ysize = ysize;
    t.charsize = charsize;
    return t;
}

void typ_text::prefetch(const std::string& file, int xsize, int ysize) {
    plat::PrefetchAnimImage(fontpath(file), xsize, ysize, 0, kCells);
}

int typ_text::draw(const std::string& text, int x, int y, int align, int valign, float sx,
                   float sy) const {
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(sx, sy);
    const std::string t = plat::Upper(text);
    const int n = static_cast<int>(t.size());
    // The offset is whole pixels; only its product with the scale is float.
    const int offset = ((n * charsize) / 2) * align;
    int px = plat::TruncToInt(static_cast<float>(x) - static_cast<float>(offset) * sx);
    const int py = y - (ysize / 2) * valign;
    for (unsigned char ch : t) {
        const int c = static_cast<int>(ch) - 33;
        // Characters outside 33 to 96, such as a space (32), draw nothing but still move the pen.
        if (c >= 0 && c <= 63)
            plat::DrawImage(image, static_cast<float>(px), static_cast<float>(py), c);
        // The pen is truncated after each step, so charsize 24 at sx 0.7 advances 16 pixels, not
        // 16.8.
        px = plat::TruncToInt(static_cast<float>(px) + static_cast<float>(charsize) * sx);
    }
    plat::SetScale(1, 1);
    return 0;
}

int typ_text::shadowdraw(const std::string&, int, int, int, int, float, float) { return 0; }

}  // namespace game
