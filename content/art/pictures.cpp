// Full-screen pictures: the level-select map (nz.png) and the ending
// (end.png). Both 640 x 480, opaque.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

// Where the sixteen level stops lie on the map: levelx, levely of levels.dat.
// The names are drawn on a diagonal from (285, 400) to (515, 100) and run
// about 120 pixels to the right, over open sea, so the island stays left of it.
const P kLevelStops[16] = {{62, 424},  {122, 404}, {176, 372}, {118, 332}, {62, 292},  {112, 250},
                           {182, 282}, {246, 306}, {256, 232}, {196, 198}, {126, 170}, {76, 122},
                           {146, 88},  {226, 118}, {300, 78},  {372, 50}};

namespace {

void waves(cairo_t* cr, uint32_t seed, int count, uint32_t colour, double alpha) {
    uint32_t s = seed;
    auto rnd = [&] {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1 << 24);
    };
    for (int i = 0; i < count; ++i) {
        double x = rnd() * 640, y = rnd() * 480;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 5, y - 4, x + 10, y - 4, x + 15, y);
        cairo_curve_to(cr, x + 20, y - 4, x + 25, y - 4, x + 30, y);
        stroke(cr, colour, 1.5, alpha);
    }
}

void tree(cairo_t* cr, double x, double y, double s) {
    rrect(cr, x - s * 0.12, y - s * 0.3, s * 0.24, s * 0.5, 1);
    set(cr, pal::brown2);
    cairo_fill(cr);
    circle(cr, x, y - s * 0.55, s * 0.45);
    fill_line(cr, pal::green2, pal::green1, 1.2);
}

void peak(cairo_t* cr, double x, double y, double s, bool fire) {
    poly(cr, {{x - s, y}, {x, y - s * 1.3}, {x + s, y}});
    fill_line(cr, fire ? pal::brown1 : pal::grey3, pal::ink, 1.5);
    if (fire) {
        poly(cr, {{x - s * 0.25, y - s * 0.97}, {x, y - s * 1.3}, {x + s * 0.25, y - s * 0.97}});
        set(cr, pal::red3);
        cairo_fill(cr);
    } else {
        poly(cr, {{x - s * 0.3, y - s * 0.9}, {x, y - s * 1.3}, {x + s * 0.3, y - s * 0.9}});
        set(cr, pal::white);
        cairo_fill(cr);
    }
}

}  // namespace

void make_levelmap(const std::string& dir, const Font& font) {
    Canvas c(640, 480);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 640, 480);
    fill_vgrad(cr, 0, 0x1f4f78, 480, 0x153756);
    waves(cr, 7, 90, pal::blue3, 0.5);
    // the island: its east coast follows the names' diagonal at a distance
    std::vector<P> coast = {{20, 470}, {12, 380}, {30, 300}, {18, 220}, {40, 140}, {60, 70},  {120, 40},
                            {200, 60}, {280, 30}, {360, 18}, {420, 40}, {400, 80}, {340, 120}, {320, 180},
                            {300, 240}, {280, 300}, {240, 360}, {220, 420}, {160, 470}};
    blob(cr, coast);
    cairo_path_t* land = cairo_copy_path(cr);
    set(cr, pal::cream);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_append_path(cr, land);
    cairo_set_line_width(cr, 3);
    set(cr, pal::blue4, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    // grass inside the beach
    cairo_save(cr);
    cairo_translate(cr, 200, 250);
    cairo_scale(cr, 0.93, 0.95);
    cairo_translate(cr, -200, -250);
    cairo_append_path(cr, land);
    fill_line(cr, pal::green3, pal::green2, 2);
    cairo_restore(cr);
    cairo_path_destroy(land);
    // regions: forest in the middle, a lake, mountains and a volcano up north
    for (int i = 0; i < 18; ++i) tree(cr, 150 + (i * 37) % 110, 230 + (i * 23) % 70, 12);
    ellipse(cr, 80, 200, 26, 14);
    fill_line(cr, pal::blue3, pal::blue2, 2);
    peak(cr, 110, 110, 20, false);
    peak(cr, 140, 118, 16, false);
    peak(cr, 250, 100, 22, true);
    for (int i = 0; i < 6; ++i) tree(cr, 60 + i * 22, 440 - (i % 2) * 10, 9);
    // the path between the stops, then a clearing at each
    cairo_set_dash(cr, nullptr, 0, 0);
    double dash[] = {5, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, kLevelStops[0].x, kLevelStops[0].y);
    for (int i = 1; i < 16; ++i) cairo_line_to(cr, kLevelStops[i].x, kLevelStops[i].y);
    stroke(cr, pal::brown1, 2.5);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < 16; ++i) {
        circle(cr, kLevelStops[i].x, kLevelStops[i].y, 9);
        fill_line(cr, pal::cream, pal::brown1, 2);
        circle(cr, kLevelStops[i].x, kLevelStops[i].y, 3);
        set(cr, pal::brown2);
        cairo_fill(cr);
    }
    // a darker band under the names keeps the text readable
    cairo_move_to(cr, 275, 430);
    cairo_line_to(cr, 505, 90);
    cairo_line_to(cr, 640, 90);
    cairo_line_to(cr, 640, 430);
    cairo_close_path(cr);
    set(cr, 0x0c2238, 0.22);
    cairo_fill(cr);
    // compass rose and the island's name
    cairo_save(cr);
    cairo_translate(cr, 580, 430);
    for (int i = 0; i < 4; ++i) {
        cairo_rotate(cr, M_PI / 2);
        poly(cr, {{0, -26}, {6, 0}, {-6, 0}});
        fill_line(cr, i == 3 ? pal::red2 : pal::cream, pal::ink, 1.2);
    }
    cairo_restore(cr);
    text_path(cr, font, 26, "BRACKENWYN", 520, 40);
    fill_line(cr, pal::cream, pal::ink, 0);
    kit::write_png(dir + "/nz.png", c.image());
}

void make_ending(const std::string& dir) {
    Canvas c(640, 480);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 640, 480);
    fill_vgrad(cr, 0, 0x1a1440, 360, 0xe07a4a);
    uint32_t s = 99;
    auto rnd = [&] {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) / double(1 << 24);
    };
    for (int i = 0; i < 80; ++i) {
        circle(cr, rnd() * 640, rnd() * 200, 0.6 + rnd());
        set(cr, pal::white, 0.5 + rnd() * 0.5);
        cairo_fill(cr);
    }
    // setting sun and far hills
    circle(cr, 320, 330, 70);
    set(cr, pal::yellow, 0.9);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 480);
    for (int x = 0; x <= 640; x += 4) cairo_line_to(cr, x, 320 + 18 * std::sin(x * 0.012) + 8 * std::sin(x * 0.031));
    cairo_line_to(cr, 640, 480);
    cairo_close_path(cr);
    set(cr, 0x5b4a6a);
    cairo_fill(cr);
    // the saucer leaving, small, far away
    ellipse(cr, 520, 90, 16, 4);
    fill_line(cr, pal::grey3, pal::ink, 1.2);
    ellipse(cr, 520, 86, 6, 4);
    fill_line(cr, pal::blue4, pal::ink, 1.0);
    // the meadow where everyone stands: two rows, feet on y 352 and 384
    cairo_rectangle(cr, 0, 350, 640, 130);
    fill_vgrad(cr, 350, pal::green3, 480, pal::green1);
    seg(cr, 0, 351, 640, 351, pal::green1, 2);
    for (int i = 0; i < 60; ++i) {
        double x = rnd() * 640, y = 356 + rnd() * 120;
        seg(cr, x, y, x + 2, y - 6, pal::green4, 1.5);
    }
    // bunting between two posts behind the crowd
    for (double x : {140.0, 440.0}) {
        rrect(cr, x - 3, 250, 6, 102, 2);
        fill_line(cr, pal::brown2, pal::ink, 1.2);
    }
    cairo_move_to(cr, 140, 256);
    cairo_curve_to(cr, 240, 296, 340, 296, 440, 256);
    stroke(cr, pal::ink, 1.5);
    for (int i = 1; i < 12; ++i) {
        double t = i / 12.0, u = 1 - t;
        double x = u * u * u * 140 + 3 * u * u * t * 240 + 3 * u * t * t * 340 + t * t * t * 440;
        double y = u * u * u * 256 + 3 * u * u * t * 296 + 3 * u * t * t * 296 + t * t * t * 256;
        poly(cr, {{x - 6, y}, {x + 6, y}, {x, y + 12}});
        const uint32_t flags[3] = {pal::red2, pal::yellow, pal::blue3};
        fill_line(cr, flags[i % 3], pal::ink, 1);
    }
    kit::write_png(dir + "/end.png", c.image());
}

}  // namespace art
