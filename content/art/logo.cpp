// The title logo: the game's name over a bracken frond, the pibbit sitting on
// the last letter. Drawn centred on the screen above the title menu.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

void make_logo(const std::string& dir, const Font& font) {
    const int W = 600, H = 230;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    // bracken frond arching behind the name
    cairo_move_to(cr, 40, 190);
    cairo_curve_to(cr, 160, 120, 420, 110, 570, 170);
    stroke(cr, pal::ink, 9);
    cairo_move_to(cr, 40, 190);
    cairo_curve_to(cr, 160, 120, 420, 110, 570, 170);
    stroke(cr, pal::green2, 5);
    for (int i = 0; i < 22; ++i) {
        double t = (i + 0.5) / 22.0;
        // point on the cubic
        double u = 1 - t;
        double x = u * u * u * 40 + 3 * u * u * t * 160 + 3 * u * t * t * 420 + t * t * t * 570;
        double y = u * u * u * 190 + 3 * u * u * t * 120 + 3 * u * t * t * 110 + t * t * t * 170;
        double len = 34 * std::sin(t * M_PI) + 8;
        for (int side : {-1, 1}) {
            blob(cr, {{x, y}, {x + 6, y + side * len * 0.5}, {x + 3, y + side * len}, {x - 4, y + side * len * 0.5}});
            fill_line(cr, side < 0 ? pal::green3 : pal::green2, pal::ink, 1.6);
        }
    }
    // the name: a heavy outline, then a warm gradient fill and a highlight
    cairo_new_path(cr);
    text_path(cr, font, 70, "BRACKENWYN", W / 2.0 - 6, 150);
    cairo_path_t* name = cairo_copy_path(cr);
    cairo_set_line_width(cr, 14);
    set(cr, pal::ink);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 8);
    set(cr, pal::brown1);
    cairo_stroke_preserve(cr);
    fill_vgrad(cr, 98, pal::yellow, 150, pal::orange);
    cairo_save(cr);
    cairo_append_path(cr, name);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 96, W, 18);
    set(cr, pal::white, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_path_destroy(name);
    // subtitle ribbon
    rrect(cr, 170, 168, 240, 30, 12);
    fill_line(cr, pal::red2, pal::ink, 3);
    text_path(cr, font, 20, "THE PIBBIT'S QUEST", 290, 190);
    fill_line(cr, pal::white, pal::ink, 0);
    // the pibbit, big, on the last letter
    cairo_save(cr);
    cairo_translate(cr, 478, 22);
    cairo_scale(cr, 2.6, 2.6);
    Pose p = stand_pose();
    p.beak = 0.05;
    draw_pibbit(cr, p);
    cairo_restore(cr);
    kit::Image img = c.image();
    kit::binarize_alpha(img);
    kit::write_png(dir + "/logo.png", img);
}

}  // namespace art
