// Collectables, cages and portals, water surfaces, level icons and the small
// effects: elevator, explosion, extra life, bubble.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

namespace {

// Builds a closed star of 2·points vertices, alternating between radius r1 on even steps and r2 on
// odd steps, spaced π/points apart. The first vertex sits straight above the centre, since y grows
// downward, and turn rotates the whole star. For example, points = 4 gives eight vertices 45°
// apart, with tips at top, right, bottom and left.
void star(cairo_t* cr, double cx, double cy, double r1, double r2, int points, double turn = 0) {
    std::vector<P> pts;
    for (int i = 0; i < points * 2; ++i) {
        double a = turn - M_PI / 2 + i * M_PI / points;
        double r = i % 2 ? r2 : r1;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    poly(cr, pts);
}

// Draws on a 32 x 32 cell around the centre (16, 16): a white disc, then a thinner yellow ring
// inside it, then the letter's outline filled orange on top, so the letter covers the ring.
void letter_badge(cairo_t* cr, const Font& font, const char* letter) {
    circle(cr, 16, 16, 12.5);
    fill_line(cr, pal::white, pal::ink, 1.2);
    circle(cr, 16, 16, 10.3);
    stroke(cr, pal::yellow, 1.6);
    text_path(cr, font, 17, letter, 16, 22.2);
    fill_line(cr, pal::orange, pal::ink, 0.9);
}

// k matches the sheet cell the item is drawn into, 5 to 12. Any other value falls through to the
// default and leaves the cell empty.
void score_item(cairo_t* cr, int k) {
    switch (k) {
    case 5:  // berries
        seg(cr, 16, 7, 16, 12, pal::green2, 1.4);
        blob(cr, {{16, 9}, {21, 6}, {24, 9}, {19, 11}});
        fill_line(cr, pal::green3, pal::ink, 0.9);
        for (auto [x, y] : std::vector<P>{{12, 17}, {20, 17}, {16, 23}}) {
            circle(cr, x, y, 4.8);
            fill_line(cr, pal::red2, pal::ink, 1.0);
            circle(cr, x - 1.5, y - 1.5, 1.2);
            set(cr, pal::pink);
            cairo_fill(cr);
        }
        break;
    case 6:  // spotted mushroom
        rrect(cr, 13, 16, 6, 11, 2);
        fill_line(cr, pal::cream, pal::ink, 1.0);
        cairo_move_to(cr, 5, 18);
        cairo_curve_to(cr, 5, 5, 27, 5, 27, 18);
        cairo_close_path(cr);
        fill_line(cr, pal::red2, pal::ink, 1.0);
        for (auto [x, y] : std::vector<P>{{11, 13}, {17, 10}, {22, 14}}) {
            circle(cr, x, y, 1.8);
            set(cr, pal::white);
            cairo_fill(cr);
        }
        break;
    case 7:  // nut
        ellipse(cr, 16, 18, 7, 8);
        fill_line(cr, pal::brown3, pal::ink, 1.0);
        cairo_move_to(cr, 8.5, 15);
        cairo_curve_to(cr, 9, 7, 23, 7, 23.5, 15);
        cairo_close_path(cr);
        fill_line(cr, pal::brown1, pal::ink, 1.0);
        seg(cr, 16, 8, 17, 4.5, pal::brown1, 1.5);
        break;
    case 8:  // shell
        cairo_move_to(cr, 16, 27);
        for (int i = 0; i <= 6; ++i) {
            double a = M_PI * (1.1 + i * 0.8 / 6);
            cairo_line_to(cr, 16 + 12 * std::cos(a) * 1.0, 20 + 12 * std::sin(a));
        }
        cairo_close_path(cr);
        blob(cr, {{16, 27}, {5, 17}, {9, 8}, {16, 6}, {23, 8}, {27, 17}});
        fill_line(cr, pal::pink, pal::ink, 1.0);
        // Five ribs fan out from the hinge at (16, 26). Their ends drop by 2 px per step away from
        // the middle (y = 9 for i = 0, y = 13 for i = ±2), so they follow the rounded top of the
        // shell.
        for (int i = -2; i <= 2; ++i) seg(cr, 16, 26, 16 + i * 4.5, 9 + std::abs(i) * 2, pal::red3, 0.9);
        break;
    case 9:  // feather
        // The feather is laid out around the origin and then rotated by -0.7 rad about the cell
        // centre. The restore keeps the rotation from leaking into later drawing on this context.
        cairo_save(cr);
        cairo_translate(cr, 16, 16);
        cairo_rotate(cr, -0.7);
        blob(cr, {{0, -12}, {4, -5}, {3.5, 6}, {0, 11}, {-3.5, 6}, {-4, -5}});
        fill_line(cr, pal::blue3, pal::ink, 1.0);
        seg(cr, 0, -10, 0, 13, pal::white, 1.0);
        cairo_restore(cr);
        break;
    case 10:  // flower
        // Six petals sit 60° apart on a ring of radius 6 around (16, 15). The centre disc is drawn
        // afterwards so it covers where the petals meet.
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            circle(cr, 16 + 6 * std::cos(a), 15 + 6 * std::sin(a), 4);
            fill_line(cr, pal::purple3, pal::ink, 1.0);
        }
        circle(cr, 16, 15, 3.6);
        fill_line(cr, pal::yellow, pal::ink, 1.0);
        break;
    case 11:  // gem
        poly(cr, {{9, 12}, {13, 7}, {19, 7}, {23, 12}, {16, 25}});
        fill_line(cr, pal::blue3, pal::ink, 1.0);
        // The whole gem is outlined first. The lower triangle and the small upper facet are then
        // filled without a line, so the first outline stays visible around them.
        poly(cr, {{9, 12}, {23, 12}, {16, 25}});
        set(cr, pal::blue2);
        cairo_fill(cr);
        poly(cr, {{13, 7}, {15, 12}, {11, 12}});
        set(cr, pal::blue4);
        cairo_fill(cr);
        break;
    case 12:  // golden egg
        ellipse(cr, 16, 17, 7.5, 9.5);
        fill_line(cr, pal::yellow, pal::ink, 1.0);
        ellipse(cr, 13.5, 13, 2, 3);
        set(cr, pal::white);
        cairo_fill(cr);
        break;
    default: break;
    }
}

}  // namespace

// Cells 0–4 are letter badges, cells 5–12 are score items and cells 13–19 are shot pickups (w =
// 1..7 goes to cell 12 + w). The lambdas capture the loop counters by reference, so they rely on
// s.cell running each callback before the loop moves on.
void make_collectables(const std::string& dir, const Font& font) {
    Sheet s(32, 32, 20, 10);
    const char* letters[5] = {"A", "O", "T", "E", "R"};
    for (int i = 0; i < 5; ++i) s.cell(i, [&](cairo_t* cr) { letter_badge(cr, font, letters[i]); });
    for (int k = 5; k <= 12; ++k) s.cell(k, [&](cairo_t* cr) { score_item(cr, k); });
    for (int w = 1; w <= 7; ++w)
        s.cell(12 + w, [&](cairo_t* cr) {
            circle(cr, 16, 16, 14);
            fill_line(cr, pal::blue1, pal::yellow, 1.8);
            cairo_save(cr);
            // Translate, scale, translate scales the shot to 85% about the cell centre. The centre
            // stays at (16, 16) and the corner (0, 0) lands at (2.4, 2.4), inside the rim.
            cairo_translate(cr, 16, 16);
            cairo_scale(cr, 0.85, 0.85);
            cairo_translate(cr, -16, -16);
            draw_shot(cr, w);
            cairo_restore(cr);
        });
    save_sprites(s, dir + "/collectables.png");
}

namespace {

// Cage standing on the bottom of a 64 x 64 cell; door = 0 shut .. 1 open.
void cage(cairo_t* cr, double door, int sparkle) {
    // The cage spans x 10..54, and its floor ends at y 62, close to the bottom of the 64 px cell.
    const double x0 = 10, x1 = 54, y0 = 12, y1 = 62;
    // back bars
    for (int i = 0; i < 6; ++i) seg(cr, x0 + 4 + i * 7.2, y0 + 4, x0 + 4 + i * 7.2, y1 - 3, pal::brown1, 2.0);
    // roof and floor
    poly(cr, {{x0 - 3, y0 + 3}, {32, y0 - 8}, {x1 + 3, y0 + 3}});
    fill_line(cr, pal::red1, pal::ink, 1.2);
    rrect(cr, x0 - 2, y0 + 1, x1 - x0 + 4, 5, 1.5);
    fill_line(cr, pal::brown3, pal::ink, 1.2);
    rrect(cr, x0 - 2, y1 - 5, x1 - x0 + 4, 5, 1.5);
    fill_line(cr, pal::brown3, pal::ink, 1.2);
    // side posts
    rrect(cr, x0 - 1, y0 + 4, 4, y1 - y0 - 8, 1);
    fill_line(cr, pal::brown2, pal::ink, 1.0);
    rrect(cr, x1 - 3, y0 + 4, 4, y1 - y0 - 8, 1);
    fill_line(cr, pal::brown2, pal::ink, 1.0);
    // door: bars on a frame that swings open to the left
    double w = (x1 - x0 - 8) * std::cos(door * M_PI / 2 * 0.92);
    // The hinge is at the left post, x = 13. The frame narrows toward it, so its right edge moves
    // left as the door opens.
    double dx0 = x0 + 3;
    if (w > 2) {
        rrect(cr, dx0, y0 + 7, w, y1 - y0 - 14, 1);
        stroke(cr, pal::brown4, 2.0);
        // Three inner bars at the quarter points of the current width keep their spacing as the
        // door narrows.
        int bars = 4;
        for (int i = 1; i < bars; ++i)
            seg(cr, dx0 + w * i / bars, y0 + 7, dx0 + w * i / bars, y1 - 7, pal::brown4, 2.0);
        // padlock while shut
        if (door == 0) {
            rrect(cr, dx0 + w - 7, 36, 7, 7, 1.5);
            fill_line(cr, pal::yellow, pal::ink, 1.0);
            cairo_arc(cr, dx0 + w - 3.5, 36, 2.3, M_PI, 2 * M_PI);
            stroke(cr, pal::ink, 1.4);
        }
    } else {
        rrect(cr, dx0 - 4, y0 + 7, 4, y1 - y0 - 14, 1);
        fill_line(cr, pal::brown4, pal::ink, 1.0);
    }
    if (sparkle > 0) {
        // sparkle 1 and 2 move the two stars in opposite diagonal directions, giving two twinkle
        // frames. For example, with sparkle = 2 the yellow star sits at (28, 21) and the white one
        // at (36, 43).
        double ox = sparkle == 1 ? 0 : 6;
        star(cr, 22 + ox, 24 - ox / 2, 4.5, 1.6, 4);
        fill_line(cr, pal::yellow, pal::ink, 0.8);
        star(cr, 42 - ox, 40 + ox / 2, 3.5, 1.3, 4);
        fill_line(cr, pal::white, pal::ink, 0.8);
    }
}

// Spawn portal standing on the bottom of the cell, open = 0 (a slit) .. 1.
void portal(cairo_t* cr, double open, int turn) {
    // The radii grow linearly with open: open = 0 gives 3 x 10 and open = 1 gives 22 x 29. cy = 62
    // − ry pins the inner ellipse's bottom at y 62, so the portal grows upward from the floor.
    double rx = 3 + 19 * open, ry = 10 + 19 * open, cy = 62 - ry;
    ellipse(cr, 32, cy, rx + 3, ry + 3);
    fill_line(cr, pal::purple2, pal::ink, 1.2);
    // Three nested fills at 100%, 70% and 40% of the radii alternate purple3, purple1, purple3,
    // giving concentric bands.
    for (int i = 0; i < 3; ++i) {
        double k = 1 - i * 0.3;
        ellipse(cr, 32, cy, rx * k, ry * k);
        set(cr, i % 2 ? pal::purple1 : pal::purple3);
        cairo_fill(cr);
    }
    // swirl arms
    cairo_save(cr);
    cairo_translate(cr, 32, cy);
    // The arms are laid out in a space of radius 20 and scaled to the current ellipse, so they
    // flatten and stretch along with it.
    cairo_scale(cr, std::max(rx, 1.0) / 20.0, ry / 20.0);
    for (int a = 0; a < 3; ++a) {
        // Three arms 120° apart, with the whole set rotated a further 0.6 rad per frame through
        // turn.
        double base = a * 2 * M_PI / 3 + turn * 0.6;
        cairo_move_to(cr, 0, 0);
        for (int i = 1; i <= 10; ++i) {
            double t = i / 10.0;
            // Each arm is a spiral of 10 segments: the radius grows to 18 while the angle advances
            // 3 rad.
            cairo_line_to(cr, 18 * t * std::cos(base + t * 3), 18 * t * std::sin(base + t * 3));
        }
        // The path is built under the scaled transform, but the transform is restored before
        // stroking so the 1.6 line width stays even and is not squashed. The transform is then set
        // up again for the next arm. The final restore after the loop balances the last save.
        cairo_restore(cr);
        stroke(cr, pal::pink, 1.6);
        cairo_save(cr);
        cairo_translate(cr, 32, cy);
        cairo_scale(cr, std::max(rx, 1.0) / 20.0, ry / 20.0);
    }
    cairo_restore(cr);
    // The white core is 20% of the radii, clamped to at least 1 so the nearly shut portal still
    // shows a dot.
    ellipse(cr, 32, cy, std::max(1.0, rx * 0.2), std::max(1.0, ry * 0.2));
    set(cr, pal::white);
    cairo_fill(cr);
}

}  // namespace

void make_misc(const std::string& dir) {
    Sheet s(64, 64, 8, 8);
    // Cells 0–3 are the cage shut with its padlock, half open, then open in two sparkle frames.
    s.cell(0, [](cairo_t* cr) { cage(cr, 0, 0); });
    s.cell(1, [](cairo_t* cr) { cage(cr, 0.5, 0); });
    s.cell(2, [](cairo_t* cr) { cage(cr, 1, 1); });
    s.cell(3, [](cairo_t* cr) { cage(cr, 1, 2); });
    // open works out to 0.05 for i = 0 (0.25 · 0.2), then 0.5, 0.75 and 1. turn = i rotates the
    // swirl across the four frames.
    for (int i = 0; i < 4; ++i) s.cell(4 + i, [&](cairo_t* cr) { portal(cr, (i + 1) / 4.0 * (i == 0 ? 0.2 : 1), i); });
    save_sprites(s, dir + "/misc.png");
}

void make_water(const std::string& dir) {
    // Twenty frames of a two-second swell; the waves repeat every 32 pixels so
    // neighbouring cells join up, and sit on the bottom edge where the water
    // cell below begins.
    Sheet s(32, 32, 20, 10);
    for (int f = 0; f < 20; ++f)
        s.cell(f, [&](cairo_t* cr) {
            // The phase steps 2π/20 per frame, so a 21st frame would equal frame 0 and the
            // animation loops seamlessly.
            double ph = f * 2 * M_PI / 20;
            auto surface = [&](double x) {
                // The surface is a 32 px wave of height 1.6 plus a 16 px wave of height 0.7
                // running the other way at twice the phase speed. Both fit whole periods in 32 px,
                // so surface(0) equals surface(32), and the level stays within 26.5 ± 2.3.
                return 26.5 + 1.6 * std::sin(x * 2 * M_PI / 32 + ph) + 0.7 * std::sin(x * 4 * M_PI / 32 - 2 * ph);
            };
            // The fill is closed along the bottom edge, so the water body runs from the wavy
            // surface down to y 32 with no gap.
            cairo_move_to(cr, 0, 32);
            for (int x = 0; x <= 32; ++x) cairo_line_to(cr, x, surface(x));
            cairo_line_to(cr, 32, 32);
            cairo_close_path(cr);
            set(cr, pal::blue3, 0.55);
            cairo_fill(cr);
            // Choosing the function pointer starts the path with a move at x = 0, so the stroke
            // does not join onto any earlier point.
            for (int x = 0; x <= 32; ++x) (x == 0 ? cairo_move_to : cairo_line_to)(cr, x, surface(x));
            stroke(cr, pal::blue4, 1.3, 0.95);
            for (int x = 0; x <= 32; ++x) (x == 0 ? cairo_move_to : cairo_line_to)(cr, x, surface(x) - 0.9);
            stroke(cr, pal::white, 0.6, 0.6);
            // a glint that drifts across
            double gx = std::fmod(f * 32.0 / 20 * 1 + 6, 32);
            ellipse(cr, gx, surface(gx) + 2.5, 2.5, 0.7);
            set(cr, pal::white, 0.5);
            cairo_fill(cr);
        });
    kit::write_png(dir + "/water.png", s.soft_pixels());
}

namespace {

// k runs 0..15. k % 8 picks the scene, k 8 and above is the second round, and 7 and 15 are the
// boss levels with a yellow rim.
void level_icon(cairo_t* cr, int k) {
    // A round badge per level; the picture hints at the level's place.
    uint32_t rim = (k == 7 || k == 15) ? pal::yellow : pal::cream;
    circle(cr, 16, 16, 13.5);
    fill_line(cr, pal::blue1, rim, 2.0);
    cairo_save(cr);
    circle(cr, 16, 16, 12);
    // Clipping to the inner disc lets scenes overflow freely, such as the hill circle centred
    // below the cell at y 34.
    cairo_clip(cr);
    switch (k % 8) {
    case 0:  // meadow: hill and flower
        circle(cr, 16, 34, 16);
        fill_line(cr, pal::green3, pal::ink, 1);
        circle(cr, 16, 12, 3);
        fill_line(cr, pal::yellow, pal::ink, 1);
        break;
    case 1:  // forest: a tree
        rrect(cr, 14, 16, 4, 12, 1);
        fill_line(cr, pal::brown2, pal::ink, 1);
        circle(cr, 16, 12, 7);
        fill_line(cr, pal::green2, pal::ink, 1);
        break;
    case 2:  // caves: dark arch
        cairo_rectangle(cr, 0, 0, 32, 32);
        set(cr, pal::grey2);
        cairo_fill(cr);
        cairo_move_to(cr, 8, 30);
        cairo_curve_to(cr, 8, 10, 24, 10, 24, 30);
        fill_line(cr, pal::ink, pal::ink, 1);
        break;
    case 3:  // lake: waves
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 4, 12 + i * 6);
            cairo_curve_to(cr, 10, 8 + i * 6, 14, 16 + i * 6, 20, 12 + i * 6);
            cairo_curve_to(cr, 24, 9 + i * 6, 27, 12 + i * 6, 29, 12 + i * 6);
            stroke(cr, pal::blue4, 2);
        }
        break;
    case 4:  // mountains
        poly(cr, {{2, 28}, {13, 8}, {24, 28}});
        fill_line(cr, pal::grey3, pal::ink, 1);
        // The snow cap shares the first peak's tip at (13, 8) and follows its slopes down to y
        // 14.5.
        poly(cr, {{9.5, 14.5}, {13, 8}, {16.5, 14.5}});
        set(cr, pal::white);
        cairo_fill(cr);
        poly(cr, {{14, 28}, {23, 14}, {32, 28}});
        fill_line(cr, pal::grey2, pal::ink, 1);
        break;
    case 5:  // volcano
        poly(cr, {{2, 30}, {12, 13}, {20, 13}, {30, 30}});
        fill_line(cr, pal::brown1, pal::ink, 1);
        poly(cr, {{12, 13}, {16, 4}, {20, 13}});
        set(cr, pal::red3);
        cairo_fill(cr);
        break;
    case 6:  // night
        circle(cr, 16, 15, 7);
        set(cr, pal::yellow);
        cairo_fill(cr);
        // The crescent is a yellow disc with an offset disc in the badge's blue1 painted over it.
        circle(cr, 19, 13, 6);
        set(cr, pal::blue1);
        cairo_fill(cr);
        break;
    case 7:  // a boss's lair: horns for the first, a saucer for the last
        // k == 7 draws the horned head. Only k == 15 also reaches case 7, and it gets the saucer.
        if (k == 7) {
            circle(cr, 16, 18, 8);
            fill_line(cr, pal::brown2, pal::ink, 1);
            poly(cr, {{10, 18}, {5, 8}, {12, 14}});
            fill_line(cr, pal::cream, pal::ink, 1);
            poly(cr, {{22, 18}, {27, 8}, {20, 14}});
            fill_line(cr, pal::cream, pal::ink, 1);
            circle(cr, 13, 18, 1.3);
            set(cr, pal::red3);
            cairo_fill(cr);
            circle(cr, 19, 18, 1.3);
            set(cr, pal::red3);
            cairo_fill(cr);
        } else {
            ellipse(cr, 16, 14, 5, 4);
            fill_line(cr, pal::blue4, pal::ink, 1);
            ellipse(cr, 16, 18, 12, 4);
            fill_line(cr, pal::grey3, pal::ink, 1);
            for (int i = -1; i <= 1; ++i) {
                circle(cr, 16 + i * 6, 18.5, 1.3);
                set(cr, pal::yellow);
                cairo_fill(cr);
            }
        }
        break;
    }
    // The clip is removed before the star so the star at (25, 7) can reach past the disc's edge.
    cairo_restore(cr);
    // Only cells 8..14 get the star. Cell 15 is set apart by its yellow rim and the saucer
    // instead.
    if (k >= 8 && k != 15) {  // the second round is marked with a small star
        star(cr, 25, 7, 4.5, 2, 5);
        fill_line(cr, pal::yellow, pal::ink, 0.8);
    }
}

}  // namespace

void make_levelicons(const std::string& dir) {
    // Cells 0–15 are level badges, 16 is the current-level marker and 17 is a large star.
    Sheet s(32, 32, 18, 9);
    for (int k = 0; k < 16; ++k) s.cell(k, [&](cairo_t* cr) { level_icon(cr, k); });
    s.cell(16, [](cairo_t* cr) {  // the current-level marker: a red ring with a pin
        circle(cr, 16, 16, 13);
        // The same circle is stroked 5 wide in ink and then 3 wide in red, leaving a 1 px dark
        // edge on each side. The pin's tip is at (16, 12), inside the ring.
        stroke(cr, pal::ink, 5);
        circle(cr, 16, 16, 13);
        stroke(cr, pal::red2, 3);
        poly(cr, {{16, 12}, {11, 2}, {21, 2}});
        fill_line(cr, pal::red2, pal::ink, 1);
    });
    s.cell(17, [](cairo_t* cr) {
        star(cr, 16, 17, 13, 5.5, 5);
        fill_line(cr, pal::yellow, pal::ink, 1.2);
    });
    save_sprites(s, dir + "/levelicons.png");
}

void make_effects(const std::string& dir) {
    {   // elevator: walk on its vertical middle; the top half stays clear
        Sheet s(64, 32, 1, 1);
        s.cell(0, [](cairo_t* cr) {
            // The plank occupies y 16.5–24.5 with its points reaching to 30.5, leaving the upper
            // half of the 64 x 32 cell empty.
            rrect(cr, 1.5, 16.5, 61, 8, 2);
            fill_line(cr, pal::brown3, pal::ink, 1.2);
            // Three seams at quarter intervals of 15.25 split the 61 px plank into four boards.
            for (int i = 1; i < 4; ++i) seg(cr, 1.5 + i * 15.25, 17, 1.5 + i * 15.25, 24, pal::brown1, 1);
            seg(cr, 3, 18.2, 61, 18.2, pal::brown4, 1);
            for (double x : {10.0, 54.0}) {
                poly(cr, {{x - 5, 24.5}, {x + 5, 24.5}, {x, 30.5}});
                fill_line(cr, pal::grey2, pal::ink, 1);
            }
            for (double x : {5.0, 59.0}) {
                circle(cr, x, 20.5, 1.2);
                set(cr, pal::grey4);
                cairo_fill(cr);
            }
        });
        save_sprites(s, dir + "/elevator.png");
    }
    {   // explosion: a flash, a ball of fire, smoke puffs that fade apart
        Sheet s(32, 32, 6, 6);
        for (int f = 0; f < 6; ++f)
            s.cell(f, [&](cairo_t* cr) {
                // t runs from 0.2 to 1 over frames 1–5. Frame 0 returns early after drawing the
                // flash.
                double t = f / 5.0;
                if (f == 0) {
                    star(cr, 16, 16, 9, 4, 8);
                    fill_line(cr, pal::white, pal::ink, 1);
                    circle(cr, 16, 16, 4);
                    set(cr, pal::yellow);
                    cairo_fill(cr);
                    return;
                }
                int puffs = 7;
                for (int i = 0; i < puffs; ++i) {
                    // The ring of puffs rotates 0.4 rad per frame as it spreads.
                    double a = i * 2 * M_PI / puffs + f * 0.4;
                    // The distance grows from 4.8 to 12 while the radius shrinks from 5.8 to 3,
                    // with odd puffs 1 larger. For example, frame 1 gives d 4.8 and r 5.8 or 6.8,
                    // and frame 5 gives d 12 and r 3 or 4.
                    double d = 3 + t * 9, r = 6.5 - t * 3.5 + (i % 2);
                    // Frames 1–2 alternate orange and red, frames 3–4 are grey3 and frame 5 is
                    // grey4.
                    uint32_t c = f < 3 ? (i % 2 ? pal::orange : pal::red3) : (f < 5 ? pal::grey3 : pal::grey4);
                    circle(cr, 16 + d * std::cos(a), 16 + d * std::sin(a), r);
                    fill_line(cr, c, pal::ink, 1);
                }
                if (f < 4) {
                    // The core shrinks to radius 5.5, 4 and 2.5 over frames 1–3: yellow in frame
                    // 1, orange after that.
                    circle(cr, 16, 16, 7 - f * 1.5);
                    fill_line(cr, f < 2 ? pal::yellow : pal::orange, pal::ink, 1);
                }
            });
        save_sprites(s, dir + "/explosion.png");
    }
    {   // extra life: a heart with the pibbit's face; three sparkles
        Sheet s(32, 32, 4, 4);
        s.cell(0, [](cairo_t* cr) {
            // The two halves mirror about x = 16, meeting at the dip (16, 10) and the point (16,
            // 28).
            cairo_move_to(cr, 16, 28);
            cairo_curve_to(cr, 2, 18, 3, 5, 10, 5);
            cairo_curve_to(cr, 13, 5, 15, 7, 16, 10);
            cairo_curve_to(cr, 17, 7, 19, 5, 22, 5);
            cairo_curve_to(cr, 29, 5, 30, 18, 16, 28);
            cairo_close_path(cr);
            fill_line(cr, pal::red2, pal::ink, 1.2);
            cairo_save(cr);
            // The standing pibbit is scaled to 70% and shifted so its face sits inside the heart.
            cairo_translate(cr, 3.5, 1.5);
            cairo_scale(cr, 0.7, 0.7);
            draw_pibbit(cr, stand_pose());
            cairo_restore(cr);
        });
        const uint32_t colours[3] = {pal::yellow, pal::white, pal::blue4};
        for (int i = 1; i <= 3; ++i)
            s.cell(i, [&](cairo_t* cr) {
                // Sparkle i has an outer radius of 7 + i (8, 9, 10), is turned i · 0.3 rad and
                // uses colours[i − 1].
                star(cr, 16, 16, 7 + i, 2.5, 4, i * 0.3);
                fill_line(cr, colours[i - 1], pal::ink, 1);
            });
        save_sprites(s, dir + "/xtralife.png");
    }
    {   // bubble
        Sheet s(12, 12, 1, 1);
        s.cell(0, [](cairo_t* cr) {
            circle(cr, 6, 6, 4.3);
            fill_line(cr, pal::blue3, pal::blue4, 1.2);
            circle(cr, 4.8, 4.6, 1.2);
            set(cr, pal::white);
            cairo_fill(cr);
        });
        save_sprites(s, dir + "/bubble.png");
    }
}

}  // namespace art
