// Rides (vehicles.png): eight kinds of 64 x 64, intact in the first row and
// while hit in the second. The seats in vehicles.dat match these pictures:
// hanging kinds have their handle 12 pixels below the centre, where a
// rider hanging 22 pixels below grips it; the contact sheet shows every ride
// with the pibbit on its seat.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

namespace {

// Builds a closed polygon of 2 * points corners, starting straight up at -pi/2 and stepping pi /
// points, with even corners on radius r1 and odd ones on r2; for example, pop_burst's (15, 7, 9)
// gives 18 corners 20 degrees apart, with tips at 15 and notches at 7.
void star(cairo_t* cr, double cx, double cy, double r1, double r2, int points) {
    std::vector<P> pts;
    for (int i = 0; i < points * 2; ++i) {
        double a = -M_PI / 2 + i * M_PI / points;
        double r = i % 2 ? r2 : r1;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    poly(cr, pts);
}

// The knot triangle hangs from cy + 1.05r down 3.5 pixels, and each caller's handle_bar knot sits
// inside it; for the red balloon (cy 19, r 15) the knot spans y 34.75 to 38.25 and the string
// starts at 38.
void balloon(cairo_t* cr, double cx, double cy, double r, uint32_t body, uint32_t light) {
    blob(cr, {{cx, cy - r}, {cx + r * 0.95, cy - r * 0.2}, {cx + r * 0.55, cy + r * 0.75}, {cx, cy + r * 1.08},
              {cx - r * 0.55, cy + r * 0.75}, {cx - r * 0.95, cy - r * 0.2}});
    fill_line(cr, body, pal::ink, 1.2);
    ellipse(cr, cx - r * 0.4, cy - r * 0.35, r * 0.22, r * 0.35);
    set(cr, light);
    cairo_fill(cr);
    poly(cr, {{cx, cy + r * 1.05}, {cx - 2.5, cy + r * 1.05 + 3.5}, {cx + 2.5, cy + r * 1.05 + 3.5}});
    fill_line(cr, body, pal::ink, 1.0);
}

// Each knot gets its own string curving down to (32, 44), 12 pixels below the cell centre (32,
// 32), which is the middle of the bar drawn afterwards over the string ends.
void handle_bar(cairo_t* cr, const std::vector<P>& knots) {
    for (const P& k : knots) {
        cairo_move_to(cr, k.x, k.y);
        cairo_curve_to(cr, k.x + 2, k.y + 3, 30, 40, 32, 44);
        stroke(cr, pal::grey4, 1.0);
    }
    rrect(cr, 26, 43, 12, 3, 1.5);
    fill_line(cr, pal::brown3, pal::ink, 1.0);
}

void pop_burst(cairo_t* cr, double cx, double cy, uint32_t body) {
    star(cr, cx, cy, 15, 7, 9);
    fill_line(cr, pal::white, pal::ink, 1.2);
    for (int i = 0; i < 5; ++i) {
        double a = i * 2 * M_PI / 5 + 0.3;
        double x = cx + 15 * std::cos(a), y = cy + 15 * std::sin(a);
        poly(cr, {{x, y}, {x + 5 * std::cos(a + 1), y + 5 * std::sin(a + 1)}, {x + 6 * std::cos(a), y + 6 * std::sin(a)}});
        fill_line(cr, body, pal::ink, 1.0);
    }
}

// breakup runs from 0 (intact) to 1 (hit): puffs alternately move 6 pixels left (even index) or
// right (odd), sink 3 pixels and shrink by 40%, so puff 0 goes from (14, 36) r 9 to (8, 39) r 5.4.
// The second pass fills each puff 1.2 pixels inside its outline without stroking, which covers the
// outlines of neighbouring puffs, so only the cloud's outer edge keeps a line.
void cloud(cairo_t* cr, double dx, double breakup) {
    const std::vector<P> puffs = {{14, 36}, {24, 30}, {36, 29}, {48, 34}, {40, 40}, {22, 41}};
    const double radius[] = {9, 10, 11, 9, 8, 8};
    for (std::size_t i = 0; i < puffs.size(); ++i) {
        double spread = breakup * (i % 2 ? 6 : -6);
        circle(cr, puffs[i].x + dx + spread, puffs[i].y + breakup * 3, radius[i] * (1 - breakup * 0.4));
        fill_line(cr, pal::white, pal::ink, 1.2);
    }
    for (std::size_t i = 0; i < puffs.size(); ++i) {
        double spread = breakup * (i % 2 ? 6 : -6);
        circle(cr, puffs[i].x + dx + spread, puffs[i].y + breakup * 3, radius[i] * (1 - breakup * 0.4) - 1.2);
        set(cr, i < 3 ? pal::white : pal::grey4);
        cairo_fill(cr);
    }
}

// The nose points left at x 4. The fins are drawn before the body so that the body covers their
// roots, and the flame shows only when the rocket is not hit.
void rocket(cairo_t* cr, bool hit) {
    // flame at the back (right), body along the middle, seat on top
    if (!hit) {
        poly(cr, {{50, 31}, {62, 35}, {56, 37}, {62, 40}, {50, 42}});
        fill_line(cr, pal::orange, pal::ink, 1.0);
        poly(cr, {{50, 34}, {57, 36.5}, {50, 39}});
        set(cr, pal::yellow);
        cairo_fill(cr);
    }
    poly(cr, {{42, 29}, {50, 22}, {52, 29}});
    fill_line(cr, pal::red2, pal::ink, 1.0);
    poly(cr, {{42, 44}, {50, 51}, {52, 44}});
    fill_line(cr, pal::red2, pal::ink, 1.0);
    rrect(cr, 14, 28, 38, 17, 6);
    fill_line(cr, hit ? pal::grey2 : pal::grey4, pal::ink, 1.2);
    poly(cr, {{14, 28}, {4, 36.5}, {14, 45}});
    fill_line(cr, pal::red2, pal::ink, 1.2);
    circle(cr, 26, 36.5, 3.5);
    fill_line(cr, pal::blue4, pal::ink, 1.0);
    seg(cr, 36, 29, 36, 44, pal::grey3, 1.0);
    if (hit) {
        for (int i = 0; i < 3; ++i) seg(cr, 20 + i * 9, 30, 23 + i * 9, 43, pal::ink, 1.2);
        star(cr, 46, 25, 8, 3.5, 6);
        fill_line(cr, pal::orange, pal::ink, 1.0);
    }
}

// A hit pulls the top edge at x 36 down from y 29 to 31 and cuts a notch to full transparency with
// CAIRO_OPERATOR_CLEAR (the colour set just before does not matter then).
void leaf(cairo_t* cr, bool hit) {
    double tear = hit ? 4 : 0;
    blob(cr, {{3, 36}, {16, 30}, {36, 29 + tear * 0.5}, {56, 31}, {62, 38}, {48, 43}, {26, 44}, {10, 41}});
    fill_line(cr, hit ? pal::green4 : pal::green3, pal::ink, 1.2);
    cairo_move_to(cr, 6, 37);
    cairo_curve_to(cr, 22, 34, 40, 35, 60, 37);
    stroke(cr, pal::green2, 1.2);
    for (int i = 0; i < 5; ++i) {
        double x = 14 + i * 9;
        seg(cr, x, 35.5, x + 5, 31.5, pal::green2, 0.9);
        seg(cr, x, 36, x + 5, 41, pal::green2, 0.9);
    }
    // stalk at the back
    cairo_move_to(cr, 61, 37);
    cairo_curve_to(cr, 63, 40, 63, 44, 62, 47);
    stroke(cr, pal::green2, 2.0);
    if (hit) {
        poly(cr, {{24, 28}, {30, 38}, {34, 28}});
        set(cr, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        // Back to OVER: left on CLEAR, any later fill on this context would erase instead of
        // paint.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

// Intact, the ring is stroked twice, first wide in ink and then narrower in blue, which leaves a
// blue ring with ink edges; the return keeps the hit picture from getting the whole ring.
void soap_bubble(cairo_t* cr, bool hit) {
    if (!hit) {
        circle(cr, 32, 32, 24);
        stroke(cr, pal::ink, 3.4);
        circle(cr, 32, 32, 24);
        stroke(cr, pal::blue4, 1.6);
        cairo_arc(cr, 32, 32, 20, M_PI * 1.1, M_PI * 1.45);
        stroke(cr, pal::white, 2.2);
        circle(cr, 44, 20, 2);
        set(cr, pal::white);
        cairo_fill(cr);
        cairo_arc(cr, 32, 32, 21, M_PI * 0.1, M_PI * 0.35);
        stroke(cr, pal::pink, 1.4);
        return;
    }
    // Hit: eight arc fragments of 0.35 rad every pi/4 at radius 26, just outside the intact radius
    // 24, each followed by a droplet at radius 29, 0.55 rad further on.
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_arc(cr, 32, 32, 26, a, a + 0.35);
        stroke(cr, pal::blue4, 2);
        circle(cr, 32 + 29 * std::cos(a + 0.55), 32 + 29 * std::sin(a + 0.55), 1.6);
        set(cr, pal::white);
        cairo_fill(cr);
    }
}

void dragonfly(cairo_t* cr, bool hit) {
    // A hit turns each wing 0.6 rad further about the wing root at (38, 33).
    double wing = hit ? 0.6 : 0;
    // wings behind
    cairo_save(cr);
    cairo_translate(cr, 38, 33);
    for (int i = 0; i < 2; ++i) {
        // The inner save/restore makes each wing's rotation start from the translated frame rather
        // than add to the previous wing's.
        cairo_save(cr);
        cairo_rotate(cr, -0.5 + i * 0.35 + wing);
        ellipse(cr, 10, -9, 12, 4.5);
        set(cr, pal::blue4);
        cairo_fill_preserve(cr);
        stroke(cr, pal::ink, 1.0);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // long tail
    rrect(cr, 28, 34, 33, 5, 2.5);
    fill_line(cr, pal::teal, pal::ink, 1.0);
    for (int i = 0; i < 4; ++i) seg(cr, 34 + i * 7, 34.5, 34 + i * 7, 38.5, pal::green1, 1.0);
    // body and head
    ellipse(cr, 23, 36, 9, 6);
    fill_line(cr, pal::teal, pal::ink, 1.2);
    circle(cr, 11, 35, 6);
    fill_line(cr, pal::green3, pal::ink, 1.2);
    circle(cr, 9, 33, 3.2);
    fill_line(cr, hit ? pal::grey4 : pal::red3, pal::ink, 1.0);
    // legs
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 18 + i * 5, 41);
        cairo_line_to(cr, 16 + i * 5, 47);
        stroke(cr, pal::ink2, 1.2);
    }
    // a saddle on its back
    rrect(cr, 16, 27.5, 14, 4, 2);
    fill_line(cr, pal::brown3, pal::ink, 1.0);
}

// Kinds 0 to 7 each draw one ride into a 64 x 64 cell; any other kind draws nothing.
void draw_vehicle(cairo_t* cr, int kind, bool hit) {
    switch (kind) {
    case 0:  // red balloon, rider hangs below
        if (hit) pop_burst(cr, 32, 20, pal::red2);
        else balloon(cr, 32, 19, 15, pal::red2, pal::pink);
        handle_bar(cr, {{32, 38}});
        break;
    case 1:  // cloud to sit on
        cloud(cr, 0, hit ? 1 : 0);
        break;
    case 2:  // small green balloon
        if (hit) pop_burst(cr, 32, 22, pal::green3);
        else balloon(cr, 32, 22, 12.5, pal::green3, pal::green4);
        handle_bar(cr, {{32, 37.5}});
        break;
    case 3:
        rocket(cr, hit);
        break;
    case 4:  // two balloons; a hit pops one and leaves a single balloon
        if (hit) pop_burst(cr, 20, 18, pal::red2);
        else balloon(cr, 20, 17, 12, pal::red2, pal::pink);
        balloon(cr, 44, 17, 12, pal::blue3, pal::blue4);
        handle_bar(cr, {{20, 33}, {44, 33}});
        break;
    case 5:
        leaf(cr, hit);
        break;
    case 6:
        soap_bubble(cr, hit);
        break;
    case 7:
        dragonfly(cr, hit);
        break;
    default: break;
    }
}

}  // namespace

// Cell k holds ride k intact and cell 8 + k the same ride hit, so cells 0 to 15 are all used.
void make_vehicles(const std::string& dir) {
    Sheet s(64, 64, 16, 8);
    for (int k = 0; k < 8; ++k) {
        s.cell(k, [&](cairo_t* cr) { draw_vehicle(cr, k, false); });
        s.cell(8 + k, [&](cairo_t* cr) { draw_vehicle(cr, k, true); });
    }
    save_sprites(s, dir + "/vehicles.png");
}

}  // namespace art
