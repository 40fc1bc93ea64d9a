/*
 * Sheet's canvas has per_row columns and enough rows for every cell, rounded up, so 10 cells at 4
 * per row give 3 rows. cell() clips to one cell and translates to it between save and restore.
 * sprite_pixels post-processes canvas_.image().
 */
#include "kit/sheet.hpp"

namespace kit {

Sheet::Sheet(int cellw, int cellh, int cells, int per_row)
    : cw_(cellw), ch_(cellh), n_(cells), per_row_(per_row),
      canvas_(cellw * per_row, cellh * ((cells + per_row - 1) / per_row)) {}

void Sheet::cell(int i, const std::function<void(cairo_t*)>& draw) {
    cairo_t* cr = canvas_.cr();
    cairo_save(cr);
    double x = double(i % per_row_) * cw_, y = double(i / per_row_) * ch_;
    cairo_rectangle(cr, x, y, cw_, ch_);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_new_path(cr);
    draw(cr);
    cairo_restore(cr);
}

Image Sheet::sprite_pixels(uint32_t outline_rgb) const {
    Image img = canvas_.image();
    binarize_alpha(img);
    outline_cells(img, cw_, ch_, outline_rgb);
    return img;
}

}  // namespace kit
