// The two big foes (boss.png, 256 x 128 cells) and their damage overlays
// (damage.png: the overlay of each boss cut into 32 strips of 8 x 128).
// Cell 0, the tusker, walks: the game keeps its centre 16 pixels above the
// floor, so its feet stand on row 80 and the rows below stay empty.
// Cell 1, the saucer, flies; it is also the ship that carries captives off.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

namespace {

void tusker(cairo_t* cr) {
    // far legs
    for (double x : {70.0, 170.0}) {
        rrect(cr, x, 52, 18, 27, 5);
        fill_line(cr, pal::brown1, pal::ink, 1.5);
    }
    // tail
    cairo_move_to(cr, 226, 30);
    cairo_curve_to(cr, 238, 22, 240, 34, 246, 26);
    stroke(cr, pal::brown1, 3);
    // body
    blob(cr, {{46, 40}, {70, 16}, {120, 6}, {180, 8}, {222, 24}, {230, 46}, {214, 64}, {150, 68}, {90, 66}, {56, 60}});
    cairo_path_t* body = cairo_copy_path(cr);
    fill_line(cr, pal::brown2, pal::ink, 2.0);
    cairo_save(cr);
    cairo_append_path(cr, body);
    cairo_clip(cr);
    // bristly back
    ellipse(cr, 150, 14, 80, 14);
    set(cr, pal::brown1);
    cairo_fill(cr);
    for (int i = 0; i < 18; ++i) {
        double x = 80 + i * 8;
        seg(cr, x, 10 + (i % 3), x + 4, 20 + (i % 2) * 3, pal::ink2, 1.5);
    }
    // armour plates
    for (int i = 0; i < 3; ++i) {
        rrect(cr, 96 + i * 38, 26, 34, 24, 6);
        fill_line(cr, pal::grey3, pal::ink, 1.5);
        for (double bx : {102.0 + i * 38, 124.0 + i * 38}) {
            circle(cr, bx, 31, 1.8);
            set(cr, pal::grey4);
            cairo_fill(cr);
        }
    }
    ellipse(cr, 140, 64, 70, 8);
    set(cr, pal::brown3);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_path_destroy(body);
    // near legs with hooves on row 80
    for (double x : {84.0, 186.0}) {
        rrect(cr, x, 54, 20, 24, 5);
        fill_line(cr, pal::brown2, pal::ink, 1.5);
        rrect(cr, x - 1, 72, 22, 7.5, 2);
        fill_line(cr, pal::ink2, pal::ink, 1.2);
    }
    // head
    blob(cr, {{10, 48}, {18, 30}, {44, 20}, {70, 28}, {76, 50}, {60, 64}, {26, 64}});
    fill_line(cr, pal::brown2, pal::ink, 2.0);
    // ear
    poly(cr, {{52, 24}, {62, 6}, {70, 28}});
    fill_line(cr, pal::brown1, pal::ink, 1.5);
    // snout
    rrect(cr, 2, 42, 22, 18, 7);
    fill_line(cr, pal::pink, pal::ink, 1.5);
    circle(cr, 8, 50, 2.2);
    set(cr, pal::ink);
    cairo_fill(cr);
    circle(cr, 16, 50, 2.2);
    set(cr, pal::ink);
    cairo_fill(cr);
    // tusks
    for (double x : {24.0, 40.0}) {
        cairo_move_to(cr, x, 58);
        cairo_curve_to(cr, x - 6, 56, x - 12, 46, x - 10, 36);
        cairo_curve_to(cr, x - 6, 44, x - 2, 50, x + 6, 54);
        cairo_close_path(cr);
        fill_line(cr, pal::cream, pal::ink, 1.5);
    }
    // angry eye
    circle(cr, 40, 36, 5);
    fill_line(cr, pal::yellow, pal::ink, 1.5);
    circle(cr, 38.5, 36.5, 2.3);
    set(cr, pal::red1);
    cairo_fill(cr);
    seg(cr, 32, 28, 48, 32, pal::ink, 2.5);
    // iron helmet band
    cairo_move_to(cr, 30, 24);
    cairo_curve_to(cr, 40, 18, 56, 16, 68, 24);
    stroke(cr, pal::grey3, 4);
}

void saucer(cairo_t* cr) {
    // glass dome with a pilot
    cairo_move_to(cr, 82, 56);
    cairo_curve_to(cr, 82, 16, 174, 16, 174, 56);
    cairo_close_path(cr);
    fill_line(cr, pal::blue4, pal::ink, 2.0);
    // pilot: a round green blob with three eyes
    blob(cr, {{110, 56}, {112, 36}, {128, 28}, {144, 36}, {146, 56}});
    fill_line(cr, pal::green3, pal::ink, 1.5);
    for (int i = 0; i < 3; ++i) {
        circle(cr, 118 + i * 10, 40 + (i == 1 ? -3 : 0), 3.4);
        fill_line(cr, pal::white, pal::ink, 1.0);
        circle(cr, 117 + i * 10, 40 + (i == 1 ? -3 : 0), 1.5);
        set(cr, pal::ink);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 86, 42);
    cairo_curve_to(cr, 92, 28, 104, 24, 112, 22);
    stroke(cr, pal::white, 3);
    // hull
    blob(cr, {{6, 72}, {40, 54}, {128, 48}, {216, 54}, {250, 72}, {214, 88}, {128, 94}, {42, 88}});
    fill_line(cr, pal::grey3, pal::ink, 2.0);
    cairo_move_to(cr, 12, 72);
    cairo_curve_to(cr, 60, 80, 196, 80, 244, 72);
    stroke(cr, pal::grey2, 2.5);
    cairo_move_to(cr, 30, 62);
    cairo_curve_to(cr, 80, 54, 176, 54, 226, 62);
    stroke(cr, pal::grey4, 2.5);
    // lights
    for (int i = 0; i < 7; ++i) {
        double x = 44 + i * 28;
        circle(cr, x, 72 + std::abs(i - 3) * -0.5, 5);
        fill_line(cr, i % 2 ? pal::yellow : pal::red3, pal::ink, 1.2);
    }
    // under-side with the beam emitter and landing struts
    ellipse(cr, 128, 96, 38, 9);
    fill_line(cr, pal::grey2, pal::ink, 1.8);
    ellipse(cr, 128, 98, 18, 5);
    fill_line(cr, pal::teal, pal::ink, 1.5);
    for (double x : {70.0, 186.0}) {
        seg(cr, x, 88, x + (x < 128 ? -10 : 10), 112, pal::grey2, 4);
        rrect(cr, x + (x < 128 ? -18 : 2), 110, 16, 5, 2);
        fill_line(cr, pal::grey1, pal::ink, 1.2);
    }
}

// Damage drawn over a boss picture: cracks, soot and sticking plasters,
// limited to where the picture is.
void damage(cairo_t* cr, int boss) {
    auto crack = [&](double x, double y, double len, double a) {
        cairo_move_to(cr, x, y);
        double cx = x, cy = y;
        for (int i = 1; i <= 4; ++i) {
            cx += len / 4 * std::cos(a + (i % 2 ? 0.5 : -0.5));
            cy += len / 4 * std::sin(a + (i % 2 ? 0.5 : -0.5));
            cairo_line_to(cr, cx, cy);
        }
        stroke(cr, pal::ink, 2.0);
    };
    auto plaster = [&](double x, double y, double a) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a);
        rrect(cr, -10, -4, 20, 8, 3);
        fill_line(cr, pal::cream, pal::ink, 1.2);
        seg(cr, -3, -2, -3, 2, pal::brown4, 1);
        seg(cr, 3, -2, 3, 2, pal::brown4, 1);
        cairo_restore(cr);
    };
    auto soot = [&](double x, double y, double r) {
        blob(cr, {{x - r, y}, {x - r * 0.5, y - r * 0.8}, {x + r * 0.6, y - r * 0.7}, {x + r, y + r * 0.1},
                  {x + r * 0.4, y + r * 0.8}, {x - r * 0.6, y + r * 0.7}});
        set(cr, pal::grey1);
        cairo_fill(cr);
    };
    // spread from the left edge to the right one, so strips fill in across
    if (boss == 0) {
        soot(20, 36, 8);
        plaster(42, 50, 0.4);
        crack(60, 30, 20, 0.6);
        soot(88, 40, 10);
        crack(110, 30, 26, 1.0);
        plaster(130, 46, -0.3);
        soot(160, 36, 9);
        crack(178, 20, 24, 1.2);
        plaster(204, 40, 0.6);
        soot(222, 38, 7);
    } else {
        soot(22, 70, 7);
        crack(40, 62, 20, 0.3);
        plaster(70, 80, -0.2);
        soot(96, 64, 9);
        crack(116, 52, 22, 1.3);
        crack(140, 30, 18, 0.9);
        plaster(160, 82, 0.3);
        soot(186, 66, 9);
        crack(206, 58, 22, 0.2);
        plaster(236, 70, -0.5);
    }
}

}  // namespace

void make_bosses(const std::string& dir) {
    Sheet bosses(256, 128, 2, 2);
    bosses.cell(0, tusker);
    bosses.cell(1, saucer);
    kit::Image pics = bosses.sprite_pixels(pal::ink);
    kit::write_png(dir + "/boss.png", pics);

    // Each overlay keeps only what lies on its boss, so no speck floats in
    // the air when the strips are drawn.
    Sheet over(256, 128, 2, 1);
    over.cell(0, [](cairo_t* cr) { damage(cr, 0); });
    over.cell(1, [](cairo_t* cr) { damage(cr, 1); });
    kit::Image ov = over.sprite_pixels(pal::ink);
    for (int b = 0; b < 2; ++b)
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) {
                uint8_t* p = ov.at(x, b * 128 + y);
                if (pics.at(b * 256 + x, y)[3] == 0 || x == 0 || x == 255) p[0] = p[1] = p[2] = p[3] = 0;
            }
    // Overlay b becomes strips 32b .. 32b + 31 of a 256-wide sheet: strip i
    // covers columns 8i .. 8i + 7, exactly as it is drawn over the boss.
    kit::write_png(dir + "/damage.png", ov);
}

}  // namespace art
