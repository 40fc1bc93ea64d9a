// The pibbit: a small round flightless bird with a long beak. Its player
// sheet, the accessories the captives wear and its minimap icon.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

// A default Pose is the standing pose. pose_for starts from it and changes only the fields each
// cell needs.
Pose stand_pose() { return Pose{}; }

namespace {

// Hip (hx, hy), with the foot at hip + (fx, fy). The knee sits at half the horizontal offset less
// 1.6 and at 55% of the drop. For example, a foot offset of (0, 5) puts the knee at (hx − 1.6, hy
// + 2.75). The foot is one horizontal stroke reaching 3.0 toward −x and 1.2 toward +x.
void leg(cairo_t* cr, double hx, double hy, double fx, double fy) {
    double kx = hx + fx * 0.5 - 1.6, ky = hy + fy * 0.55;
    cairo_move_to(cr, hx, hy);
    cairo_line_to(cr, kx, ky);
    cairo_line_to(cr, hx + fx, hy + fy);
    stroke(cr, pal::leg, 1.6);
    // three toes pointing forwards, one back
    double tx = hx + fx, ty = hy + fy;
    cairo_move_to(cr, tx + 1.2, ty);
    cairo_line_to(cr, tx - 3.0, ty);
    stroke(cr, pal::leg, 1.4);
}

}  // namespace

void draw_pibbit(cairo_t* cr, const Pose& p) {
    // Two nested saves, restored together at the end. The first optionally turns the whole 32 px
    // cell half a turn about (16, 16) for upside poses. The second tilts everything about the body
    // centre.
    cairo_save(cr);
    if (p.upside) {
        cairo_translate(cr, 16, 16);
        cairo_rotate(cr, M_PI);
        cairo_translate(cr, -16, -16);
    }
    double bx = p.bx, by = p.by;
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, p.tilt);
    cairo_translate(cr, -bx, -by);

    // legs behind the body
    if (p.legs) {
        // The legs are drawn first so the body covers the hips.
        leg(cr, bx + 2.5, by + 4, p.f2x, p.f2y);
        leg(cr, bx - 2.0, by + 4.5, p.f1x, p.f1y);
    }
    // body: one round shape with the head bulging at the front
    blob(cr, {{bx - 9.5, by - 1}, {bx - 7.5, by - 7}, {bx - 1, by - 8.6}, {bx + 6, by - 7.2}, {bx + 9.8, by - 1.5},
              {bx + 9, by + 4.5}, {bx + 3, by + 8}, {bx - 5, by + 7.5}, {bx - 9.2, by + 4}});
    // The body path is copied before the fill consumes it, then reused as a clip so the darker
    // patches and feather marks stay inside the outline. The copy is destroyed after the clip is
    // restored.
    cairo_path_t* body = cairo_copy_path(cr);
    fill_line(cr, pal::brown3, pal::ink, 1.0);
    // darker back and shaggy feather marks
    cairo_save(cr);
    cairo_append_path(cr, body);
    cairo_clip(cr);
    ellipse(cr, bx + 4, by - 6, 10, 5.5);
    set(cr, pal::brown2);
    cairo_fill(cr);
    ellipse(cr, bx - 2, by + 3, 6, 3.5);
    set(cr, pal::brown4);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        double fx = bx - 3 + i * 2.6, fy = by - 2.5 + (i % 2) * 2.2;
        cairo_move_to(cr, fx, fy);
        cairo_curve_to(cr, fx + 1, fy + 1.5, fx + 2, fy + 1.8, fx + 2.6, fy + 1.2);
        stroke(cr, pal::brown1, 0.8);
    }
    cairo_restore(cr);
    cairo_path_destroy(body);

    // head, slightly in front of the body
    double hx = bx - 6.5, hy = by - 4.5;
    // The head is drawn after the body so it overlaps the front bulge.
    circle(cr, hx, hy, 4.6);
    fill_line(cr, pal::brown3, pal::ink, 1.0);
    circle(cr, hx + 1.4, hy - 1.2, 3.2);
    set(cr, pal::brown2, 0.6);
    cairo_fill(cr);

    // the long beak, gently curved
    cairo_save(cr);
    cairo_translate(cr, hx - 3.0, hy + 1.2);
    // The beak tip lies at (−9.6, 1.5) in its own frame. Rotating by −beak moves the tip down for
    // positive values and up for negative ones: 0.5 (pecking) drops it by about 9.6 · sin 0.5 ≈
    // 4.6 px, and −0.3 (looking up) lifts it.
    cairo_rotate(cr, -p.beak);
    cairo_move_to(cr, 1.5, -1.7);
    cairo_curve_to(cr, -3, -1.4, -6.5, -0.4, -9.6, 1.5);
    cairo_curve_to(cr, -6.5, 0.9, -3, 1.1, 1.5, 1.6);
    cairo_close_path(cr);
    fill_line(cr, pal::beak, pal::ink, 0.8);
    cairo_move_to(cr, 0.5, 0.1);
    cairo_line_to(cr, -7.8, 0.9);
    stroke(cr, pal::beak2, 0.6);
    cairo_restore(cr);

    // eye
    double ex = hx - 0.8, ey = hy - 0.6;
    // eye 0 is open with a highlight, 1 is a closed line and any other value is a cross.
    if (p.eye == 0) {
        circle(cr, ex, ey, 1.35);
        set(cr, pal::ink);
        cairo_fill(cr);
        circle(cr, ex - 0.45, ey - 0.5, 0.5);
        set(cr, pal::white);
        cairo_fill(cr);
    } else if (p.eye == 1) {
        cairo_move_to(cr, ex - 1.4, ey);
        cairo_line_to(cr, ex + 1.4, ey + 0.2);
        stroke(cr, pal::ink, 0.9);
    } else {
        seg(cr, ex - 1.4, ey - 1.4, ex + 1.4, ey + 1.4, pal::ink, 0.9);
        seg(cr, ex - 1.4, ey + 1.4, ex + 1.4, ey - 1.4, pal::ink, 0.9);
    }
    cairo_restore(cr);
    cairo_restore(cr);
}

namespace {

// Poses by cell of the player sheet.
Pose pose_for(int cell) {
    Pose p;
    switch (cell) {
    // Cells 1–4 are the walk: 1 and 3 swap the feet at full stride and lift the body 1 px, while 2
    // and 4 are the passing steps. Cell 0 and any cell not listed keep the standing pose.
    case 1: p.by -= 1; p.f1x = -5; p.f1y = 6.2; p.f2x = 4; p.f2y = 7.5; break;
    case 2: p.f1x = -2; p.f2x = 0; p.f2y = 5; break;
    case 3: p.by -= 1; p.f1x = 4; p.f1y = 7.5; p.f2x = -4; p.f2y = 6.2; break;
    case 4: p.f1x = 0; p.f1y = 5; p.f2x = 2; break;
    case 5: p.eye = 1; break;                                  // blink
    case 6:                                                    // falling
        p.by -= 2; p.beak = -0.15; p.f1x = -3; p.f1y = 9; p.f2x = 3; p.f2y = 9; break;
    case 7:                                                    // dead
        p.upside = true; p.eye = 2; p.f1x = -3; p.f1y = 7; p.f2x = 2; p.f2y = 8; p.by = 18; break;
    case 8: p.by += 1; p.f1y = 7; p.f2y = 7; break;            // landing
    case 9: case 10: case 11: {                                // hanging below a ride
        // s is −0.12, 0 and 0.12 for cells 9–11, swinging the body. The negative foot offsets put
        // the feet above the hips, gripping upward.
        double s = (cell - 10) * 0.12;
        p.tilt = s; p.by = 22; p.beak = -0.35;
        p.f1x = -2; p.f1y = -16; p.f2x = 2; p.f2y = -15.5;
        break;
    }
    case 12: case 13: case 14: case 15: {                      // swimming
        int k = cell - 12;
        p.tilt = -0.18; p.beak = -0.1; p.by = 19 + (k % 2);
        // With k = 0..3, sin(kπ/2) is 0, 1, 0, −1, so f1x goes 6, 8, 6, 4 and f2x goes 8, 6, 8, 10
        // in opposition. by alternates between 19 and 20.
        p.f1x = 6 + 2 * std::sin(k * M_PI / 2); p.f1y = 5;
        p.f2x = 8 - 2 * std::sin(k * M_PI / 2); p.f2y = 3;
        break;
    }
    case 16: case 17: case 18:                                  // sitting on a ride
        // Cell 17 sits 1 px higher, and cell 18 tips the beak further down.
        p.by = 21 - (cell == 17 ? 1 : 0); p.f1x = -3; p.f1y = 3.5; p.f2x = 2; p.f2y = 3.5;
        p.beak = cell == 18 ? 0.2 : 0.08;
        break;
    case 25:                                                    // rising
        p.by = 19; p.beak = -0.25; p.tilt = -0.1; p.f1x = 1; p.f1y = 5; p.f2x = 4; p.f2y = 4.5; break;
    case 19: case 20: p.beak = -0.3; break;                     // looking up
    case 21: case 22: p.beak = 0.5; break;                      // pecking
    case 23: case 24: p.eye = 1; break;
    case 26: case 27: case 28: case 29:
        // Cells 26–29 repeat the rising pose of cell 25 exactly.
        p.by = 19; p.beak = -0.25; p.tilt = -0.1; p.f1x = 1; p.f1y = 5; p.f2x = 4; p.f2y = 4.5; break;
    default: break;
    }
    return p;
}

}  // namespace

void make_pibbit(const std::string& dir) {
    Sheet s(32, 32, 30, 10);
    // Each of the 30 cells is drawn from pose_for with its own index, so the cell numbers in
    // pose_for are the sheet layout.
    for (int i = 0; i < 30; ++i) s.cell(i, [&](cairo_t* cr) { draw_pibbit(cr, pose_for(i)); });
    save_sprites(s, dir + "/pibbit.png");
}

namespace {

// Head centre of the standing pose; every accessory is placed from it.
constexpr double HX = 13.1, HY = 15.5;

// Each accessory is drawn alone in its cell at the standing pose's head position, k 0..7 matching
// the cell. Other values leave the cell empty.
void accessory(cairo_t* cr, int k) {
    switch (k) {
    case 0:  // red scarf round the neck, with a tail
        // This translate shifts the scarf and its tail by (3, 1.5). Nothing here undoes it before
        // the case ends.
        cairo_translate(cr, 3, 1.5);
        blob(cr, {{HX + 1, HY + 3.5}, {HX + 6, HY + 3}, {HX + 9, HY + 5}, {HX + 5, HY + 6.5}, {HX, HY + 6}});
        fill_line(cr, pal::red2, pal::ink, 0.9);
        poly(cr, {{HX + 7, HY + 5}, {HX + 12, HY + 9}, {HX + 10, HY + 10.5}, {HX + 5.5, HY + 6}});
        fill_line(cr, pal::red3, pal::ink, 0.9);
        break;
    case 1:  // knitted hat with a bobble
        cairo_move_to(cr, HX - 4.8, HY - 2.5);
        cairo_curve_to(cr, HX - 4.5, HY - 9, HX + 4.5, HY - 9, HX + 4.8, HY - 2.5);
        cairo_close_path(cr);
        fill_line(cr, pal::green3, pal::ink, 0.9);
        rrect(cr, HX - 5.2, HY - 4, 10.4, 2.6, 1);
        fill_line(cr, pal::green2, pal::ink, 0.8);
        circle(cr, HX + 0.5, HY - 9.2, 2.1);
        fill_line(cr, pal::white, pal::ink, 0.8);
        break;
    case 2:  // tall hat
        rrect(cr, HX - 3.6, HY - 12, 7.2, 8.5, 0.8);
        fill_line(cr, pal::grey1, pal::ink, 0.9);
        rrect(cr, HX - 3.6, HY - 6.2, 7.2, 1.8, 0.3);
        set(cr, pal::red2);
        cairo_fill(cr);
        rrect(cr, HX - 6.5, HY - 4.2, 13, 2.2, 1);
        fill_line(cr, pal::grey1, pal::ink, 0.9);
        break;
    case 3:  // bow
        poly(cr, {{HX + 1, HY - 4}, {HX - 4, HY - 7.5}, {HX - 4, HY - 1.5}});
        fill_line(cr, pal::pink, pal::ink, 0.9);
        poly(cr, {{HX + 1, HY - 4}, {HX + 6, HY - 7.5}, {HX + 6, HY - 1.5}});
        fill_line(cr, pal::pink, pal::ink, 0.9);
        circle(cr, HX + 1, HY - 4.3, 1.5);
        fill_line(cr, pal::red2, pal::ink, 0.8);
        break;
    case 4:  // round spectacles
        // The lens centres over the eye, and a single arm runs back toward the rear of the head.
        circle(cr, HX - 2.6, HY - 0.9, 2.3);
        stroke(cr, pal::ink, 1.1);
        circle(cr, HX - 2.6, HY - 0.9, 1.6);
        set(cr, pal::blue4, 1);
        cairo_fill(cr);
        seg(cr, HX - 0.4, HY - 1.3, HX + 3.5, HY - 2.2, pal::ink, 1.0);
        break;
    case 5:  // flower behind the eye
        for (int i = 0; i < 5; ++i) {
            // Five petals 72° apart, starting straight up, on a ring of radius 2.2 around the
            // flower's centre.
            double a = i * 2 * M_PI / 5 - M_PI / 2;
            circle(cr, HX + 2 + 2.2 * std::cos(a), HY - 4.5 + 2.2 * std::sin(a), 1.6);
            fill_line(cr, pal::yellow, pal::ink, 0.7);
        }
        circle(cr, HX + 2, HY - 4.5, 1.4);
        fill_line(cr, pal::orange, pal::ink, 0.7);
        break;
    case 6:  // small golden crown
        poly(cr, {{HX - 4, HY - 3}, {HX - 4.5, HY - 9}, {HX - 2, HY - 6}, {HX, HY - 10}, {HX + 2, HY - 6},
                  {HX + 4.5, HY - 9}, {HX + 4, HY - 3}});
        fill_line(cr, pal::yellow, pal::ink, 0.9);
        circle(cr, HX, HY - 5, 1);
        set(cr, pal::red2);
        cairo_fill(cr);
        break;
    case 7:  // leaf sprout
        cairo_move_to(cr, HX + 1, HY - 4);
        cairo_curve_to(cr, HX + 1, HY - 7, HX + 0.5, HY - 8, HX, HY - 9);
        stroke(cr, pal::green2, 1.2);
        blob(cr, {{HX, HY - 9}, {HX - 3, HY - 12}, {HX - 6.5, HY - 11}, {HX - 3.5, HY - 8.5}});
        fill_line(cr, pal::green4, pal::ink, 0.8);
        blob(cr, {{HX + 0.3, HY - 8.5}, {HX + 3.5, HY - 11.5}, {HX + 6.5, HY - 10}, {HX + 3, HY - 7.8}});
        fill_line(cr, pal::green3, pal::ink, 0.8);
        break;
    default: break;
    }
}

}  // namespace

void make_accessories(const std::string& dir) {
    Sheet s(32, 32, 8, 8);
    for (int k = 0; k < 8; ++k) s.cell(k, [&](cairo_t* cr) { accessory(cr, k); });
    save_sprites(s, dir + "/accessories.png");
}

void make_mapicons(const std::string& dir) {
    Sheet s(16, 16, 2, 2);
    s.cell(0, [](cairo_t* cr) {
        // The pibbit is halved so its 32 px art fits the 16 px cell, then nudged by (0.5, −0.5).
        cairo_translate(cr, 0.5, -0.5);
        cairo_scale(cr, 0.5, 0.5);
        Pose p = stand_pose();
        draw_pibbit(cr, p);
    });
    s.cell(1, [](cairo_t* cr) {
        // The second icon is a small brown box with three cream bars and a dark top rail.
        rrect(cr, 2.5, 3.5, 11, 10, 1.5);
        fill_line(cr, pal::brown2, pal::ink, 1.0);
        for (int i = 0; i < 3; ++i) seg(cr, 5 + i * 3, 4, 5 + i * 3, 13, pal::cream, 1.1);
        seg(cr, 2.5, 5, 13.5, 5, pal::brown4, 1.2);
    });
    save_sprites(s, dir + "/mapicons.png");
}

}  // namespace art
