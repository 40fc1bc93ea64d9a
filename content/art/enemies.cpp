// Enemies: six land and air kinds (32 x 32, ten cells each) and two water
// kinds (64 x 32, nine cells each). All face left.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

namespace {

// Animation state of one cell: walk phase 0..3, or a still pose.
struct Anim {
    // Walking cells use phases 0 to 3; every still pose keeps the default 0.
    int phase = 0;     // 0..3 through the walking cycle
    // Scales each swing and bob, so speed 0 freezes the limbs even when phase is not 0.
    double speed = 1;  // 1 walking, 0.5 slowing, 0 still
    bool dead = false;
};

// Maps phase 0, 1, 2, 3 to sin values 0, 1, 0, -1 times speed. An offset of 1 reads the same wave
// a quarter cycle later, so limbs given offsets 0 and 1 never sit at the same point. Example:
// phase 1 at speed 0.5 gives 0.5, and with offset 1 it gives about 0.
double swing(const Anim& a, double offset = 0) {
    return std::sin((a.phase + offset) * M_PI / 2) * a.speed;
}

// Turns everything drawn afterwards half a turn about the cell centre (16, 16), so a dead body
// lands belly up inside the same 32 x 32 cell. It must run before any part is drawn.
void upside_down(cairo_t* cr) {
    cairo_translate(cr, 16, 16);
    cairo_rotate(cr, M_PI);
    cairo_translate(cr, -16, -16);
}

// A dead eye is an X of two crossed lines. A live one is a white ball whose pupil is pushed 0.35 r
// to the left, so it looks the way the creatures face.
void eye(cairo_t* cr, double x, double y, double r, bool dead) {
    if (dead) {
        seg(cr, x - r, y - r, x + r, y + r, pal::ink, 0.9);
        seg(cr, x - r, y + r, x + r, y - r, pal::ink, 0.9);
        return;
    }
    circle(cr, x, y, r);
    fill_line(cr, pal::white, pal::ink, 0.7);
    circle(cr, x - r * 0.35, y, r * 0.55);
    set(cr, pal::ink);
    cairo_fill(cr);
}

// 1: a shiny beetle, slow and steady.
void beetle(cairo_t* cr, const Anim& a) {
    if (a.dead) upside_down(cr);
    // Three legs at x 11, 16.5 and 22, each a quarter cycle behind the one before it, so the feet
    // ripple rather than move together.
    for (int i = 0; i < 3; ++i) {
        double hx = 11 + i * 5.5, s = swing(a, i) * 2.2;
        cairo_move_to(cr, hx, 24);
        cairo_line_to(cr, hx - 2 + s, 27.5);
        cairo_line_to(cr, hx - 3 + s * 1.3, 30.5);
        stroke(cr, pal::ink2, 1.5);
    }
    // Odd phases drop the head and shell 0.7 px times speed, and even phases leave them in place.
    double bob = (a.phase % 2) * a.speed * 0.7;
    // head and mandibles
    circle(cr, 8.5, 20.5 + bob, 4.2);
    fill_line(cr, pal::grey1, pal::ink, 1.0);
    cairo_move_to(cr, 5.5, 21 + bob);
    cairo_curve_to(cr, 3, 21.5 + bob, 2, 23.5 + bob, 3, 25 + bob);
    stroke(cr, pal::ink, 1.3);
    cairo_move_to(cr, 6, 23 + bob);
    cairo_curve_to(cr, 4.5, 24.5 + bob, 4.5, 26 + bob, 6, 26.5 + bob);
    stroke(cr, pal::ink, 1.3);
    // antenna
    cairo_move_to(cr, 8, 17 + bob);
    cairo_curve_to(cr, 6, 12, 4, 11, 2, 12);
    stroke(cr, pal::ink2, 0.9);
    // shell
    cairo_move_to(cr, 10, 25 + bob);
    // The curve is closed back to its start at the shell's bottom left, which gives the dome its
    // flat lower edge.
    cairo_curve_to(cr, 9, 12 + bob, 28, 10 + bob, 29.5, 24 + bob);
    cairo_close_path(cr);
    fill_line(cr, pal::teal, pal::ink, 1.0);
    seg(cr, 19.5, 13 + bob, 20.5, 25 + bob, pal::ink, 0.9);
    ellipse(cr, 15.5, 16 + bob, 3.2, 1.6);
    set(cr, pal::blue4, 0.9);
    cairo_fill(cr);
    eye(cr, 7.5, 19 + bob, 1.2, a.dead);
}

// 2: a quick stoat that leaps off ledges after the pibbit.
void stoat(cairo_t* cr, const Anim& a) {
    if (a.dead) upside_down(cr);
    // s and c are the front and back leg swings, a quarter cycle apart. c also sways the tail tip.
    double s = swing(a), c = swing(a, 1);
    // legs
    auto legpair = [&](double hx, double phase) {
        cairo_move_to(cr, hx, 23);
        cairo_line_to(cr, hx - 2 + phase * 3, 30.5);
        stroke(cr, pal::brown1, 2.2);
    };
    // The far legs use the negated swings and are drawn before the body, so the body hides their
    // tops. The near pair at 333 uses the plain swings and goes on top.
    legpair(22, -c);
    legpair(10, -s);
    // tail with a dark tip
    cairo_move_to(cr, 26, 20);
    cairo_curve_to(cr, 29, 18 + c, 30.5, 15 + c, 30.5, 12 + c);
    stroke(cr, pal::red3, 3.2);
    circle(cr, 30.4, 11.5 + c, 1.8);
    set(cr, pal::ink);
    cairo_fill(cr);
    // long body
    double bob = std::fabs(s) * -1.2;
    blob(cr, {{6, 20 + bob}, {12, 16.5 + bob}, {22, 16.5 + bob}, {28, 19.5 + bob}, {25, 25 + bob}, {12, 25.5 + bob}});
    fill_line(cr, pal::red3, pal::ink, 1.0);
    ellipse(cr, 14, 23.5 + bob, 7, 1.8);
    set(cr, pal::cream);
    cairo_fill(cr);
    legpair(24, c);
    legpair(12, s);
    // head
    blob(cr, {{1.5, 18 + bob}, {5, 12.5 + bob}, {10, 12 + bob}, {11.5, 17 + bob}, {8, 21 + bob}, {3, 20.5 + bob}});
    fill_line(cr, pal::red3, pal::ink, 1.0);
    ellipse(cr, 4.5, 19.3 + bob, 3, 1.4);
    set(cr, pal::cream);
    cairo_fill(cr);
    poly(cr, {{7.5, 12.8 + bob}, {8.5, 9.5 + bob}, {10.5, 12.8 + bob}});
    fill_line(cr, pal::red3, pal::ink, 0.9);
    circle(cr, 1.6, 17.8 + bob, 1.1);
    set(cr, pal::ink);
    cairo_fill(cr);
    eye(cr, 5.5, 15.5 + bob, 1.1, a.dead);
}

// 3: a squat toad that spits.
void toad(cairo_t* cr, const Anim& a) {
    if (a.dead) upside_down(cr);
    // Phases 1 and 2 raise the body by 3 px times speed. stretch reaches out the back foot and
    // pulls the front foot back only at phase 1.
    double hop = (a.phase == 1 || a.phase == 2) ? -3 * a.speed : 0;
    double stretch = (a.phase == 1) ? 1.0 : 0.0;
    // back leg
    blob(cr, {{22, 24 + hop}, {28, 21 + hop}, {30, 27 + hop + stretch * 2}, {27, 30.5}, {21, 30.5}});
    fill_line(cr, pal::green2, pal::ink, 1.0);
    // body
    blob(cr, {{4, 24 + hop}, {8, 15 + hop}, {17, 12.5 + hop}, {26, 17 + hop}, {27, 25 + hop}, {20, 29 + hop},
              {9, 29 + hop}});
    fill_line(cr, pal::green3, pal::ink, 1.0);
    ellipse(cr, 13, 25.5 + hop, 7, 2.8);
    set(cr, pal::cream);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        circle(cr, 17 + i * 3.5, 17 + hop + (i % 2) * 2, 1.1);
        set(cr, pal::green2);
        cairo_fill(cr);
    }
    // front leg
    cairo_move_to(cr, 9, 26 + hop);
    cairo_line_to(cr, 7 - stretch * 2, 30.5);
    stroke(cr, pal::green2, 2.4);
    // mouth and big eye
    cairo_move_to(cr, 4.5, 22.5 + hop);
    cairo_curve_to(cr, 8, 23.8 + hop, 11, 23.5 + hop, 13, 22 + hop);
    stroke(cr, pal::ink, 0.9);
    circle(cr, 9.5, 14.5 + hop, 3.6);
    fill_line(cr, pal::green3, pal::ink, 1.0);
    // A dead toad gets the cross eye. A live one gets a yellow eye with a flat slit pupil.
    if (a.dead) {
        eye(cr, 9.3, 14.3 + hop, 1.5, true);
    } else {
        circle(cr, 9.3, 14.3 + hop, 2.3);
        set(cr, pal::yellow);
        cairo_fill(cr);
        rrect(cr, 8.0, 13.6 + hop, 2.6, 1.3, 0.6);
        set(cr, pal::ink);
        cairo_fill(cr);
    }
}

// 4: a wasp, flying.
void wasp(cairo_t* cr, const Anim& a) {
    if (a.dead) upside_down(cr);
    // A dead wasp holds its wing half down. Otherwise odd phases push the wing 3 px lower and make
    // it 1.5 px thinner, so flap 1 gives radii 6 x 2.
    double flap = a.dead ? 0.5 : (a.phase % 2 ? 1.0 : 0.0);
    double bob = (a.phase == 1 || a.phase == 2) ? 1 : 0;
    // wings
    ellipse(cr, 17, 9 + bob + flap * 3, 6, 3.5 - flap * 1.5);
    set(cr, pal::blue4, 1);
    cairo_fill_preserve(cr);
    stroke(cr, pal::ink, 0.8);
    // abdomen with stripes and a sting
    poly(cr, {{27, 21 + bob}, {31, 24 + bob}, {27.5, 24.5 + bob}});
    fill_line(cr, pal::ink2, pal::ink, 0.8);
    ellipse(cr, 21.5, 19 + bob, 6.5, 5);
    // The abdomen outline is copied so it can be used again as a clip after fill_line has drawn
    // it.
    cairo_path_t* ab = cairo_copy_path(cr);
    fill_line(cr, pal::yellow, pal::ink, 1.0);
    cairo_save(cr);
    cairo_append_path(cr, ab);
    cairo_clip(cr);
    // Three stripes at x 17, 21 and 25, drawn taller than the abdomen and trimmed by the clip to
    // its oval. The restore then lifts the clip before the copied path is freed.
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 17 + i * 4, 10, 2, 20);
        set(cr, pal::ink2);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_path_destroy(ab);
    // thorax and head
    circle(cr, 13.5, 17 + bob, 3.6);
    fill_line(cr, pal::orange, pal::ink, 1.0);
    circle(cr, 8, 16 + bob, 4);
    fill_line(cr, pal::yellow, pal::ink, 1.0);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, 12 + i * 3, 20 + bob);
        cairo_line_to(cr, 10 + i * 3, 25 + bob + i);
        stroke(cr, pal::ink2, 1.0);
    }
    cairo_move_to(cr, 7, 12.5 + bob);
    cairo_curve_to(cr, 6, 9, 4, 8, 2.5, 8.5);
    stroke(cr, pal::ink2, 0.9);
    eye(cr, 6.5, 15.5 + bob, 1.5, a.dead);
}

// 5: a hedgehog, all prickles.
void hedgehog(cairo_t* cr, const Anim& a) {
    if (a.dead) upside_down(cr);
    double s = swing(a) * 1.8, c = swing(a, 1) * 1.8;
    for (double hx : {11.0, 21.0}) {
        cairo_move_to(cr, hx, 26);
        cairo_line_to(cr, hx - 1 + (hx < 15 ? s : c), 30.5);
        stroke(cr, pal::brown1, 2.2);
    }
    // spines: a jagged crown over the back
    std::vector<P> spikes;
    // Thirteen points sweep from 1.05 pi to 2 pi around (18, 25), with y stretched by 1.05. The
    // radius alternates between 10 and 13.5, so the odd points become spike tips.
    for (int i = 0; i <= 12; ++i) {
        double t = M_PI * (1.05 + i / 12.0 * 0.95);
        double r = (i % 2) ? 13.5 : 10;
        spikes.push_back({18 + r * std::cos(t) * 1.0, 25 + r * std::sin(t) * 1.05});
    }
    // These two points run the outline back along the belly, from the tail end to the face, before
    // poly closes it.
    spikes.push_back({30, 27});
    spikes.push_back({9, 27});
    poly(cr, spikes);
    fill_line(cr, pal::brown2, pal::ink, 1.0);
    ellipse(cr, 19, 21, 8, 5);
    set(cr, pal::brown1, 0.5);
    cairo_fill(cr);
    // face
    blob(cr, {{2, 24}, {6, 19}, {11, 18.5}, {13, 24}, {10, 28}, {4, 27.5}});
    fill_line(cr, pal::cream, pal::ink, 1.0);
    circle(cr, 2.2, 23.8, 1.3);
    set(cr, pal::ink);
    cairo_fill(cr);
    eye(cr, 7, 22, 1.1, a.dead);
}

// 6: a crow that drops things from above.
void crow(cairo_t* cr, const Anim& a) {
    if (a.dead) upside_down(cr);
    // Uses cos, so phase 0 gives flap 1, phases 1 and 3 give 0, and phase 2 gives -1. Example: at
    // phase 0 the near wing tip drops 7 px while the far tip rises 7 px, and the whole bird lifts
    // 1.2 px.
    double flap = a.dead ? 0.3 : std::cos(a.phase * M_PI / 2);
    double bob = -flap * 1.2;
    // far wing
    poly(cr, {{17, 15 + bob}, {24, 8 - flap * 6 + bob}, {29, 5 - flap * 7 + bob}, {23, 16 + bob}});
    fill_line(cr, pal::grey1, pal::ink, 1.0);
    // tail
    poly(cr, {{24, 18 + bob}, {31, 16 + bob}, {31, 22 + bob}, {24, 21 + bob}});
    fill_line(cr, pal::grey1, pal::ink, 1.0);
    // body
    blob(cr, {{7, 17 + bob}, {13, 13 + bob}, {22, 14 + bob}, {26, 19 + bob}, {18, 23.5 + bob}, {10, 22 + bob}});
    fill_line(cr, pal::grey1, pal::ink, 1.0);
    // head and beak
    circle(cr, 8, 15 + bob, 4.2);
    fill_line(cr, pal::grey1, pal::ink, 1.0);
    poly(cr, {{4.5, 14 + bob}, {0.8, 16.2 + bob}, {4.5, 17.3 + bob}});
    fill_line(cr, pal::orange, pal::ink, 0.8);
    // near wing
    poly(cr, {{13, 16 + bob}, {18, 22 + flap * 7 + bob}, {22, 24 + flap * 7 + bob}, {21, 16 + bob}});
    fill_line(cr, pal::grey2, pal::ink, 1.0);
    // feet
    seg(cr, 15, 23 + bob, 14, 26 + bob, pal::orange, 1.2);
    eye(cr, 7, 13.8 + bob, 1.3, a.dead);
}

using Draw = void (*)(cairo_t*, const Anim&);
// The index of a kind in this table is also its row on the sheet, because make_enemies gives kind
// k the cells k*10 to k*10+9.
constexpr Draw kEnemies[6] = {beetle, stoat, toad, wasp, hedgehog, crow};

// Water kinds: an eel and a pike, both 64 x 32, eight swim frames.
void eel(cairo_t* cr, int f) {
    // Steps a quarter of pi per frame, so frames 0 to 7 make one full wave and frame 8 would match
    // frame 0.
    double ph = f * M_PI / 4;
    std::vector<P> top, bottom;
    // Seventeen spine samples run from x 6 to 60.4. The sway grows from 1.5 to about 5 toward the
    // tail, and each sample lags its neighbour by 0.55 rad, so the wave travels tailward. The
    // half-width is 4.5 for the first two samples and then narrows as 5 - 0.22 i, down to 1.48 at
    // i = 16.
    for (int i = 0; i <= 16; ++i) {
        double x = 6 + i * 3.4;
        double amp = 1.5 + i * 0.22;
        double y = 17 + std::sin(ph - i * 0.55) * amp;
        double w = i < 2 ? 4.5 : (5 - i * 0.22);
        top.push_back({x, y - w});
        bottom.push_back({x, y + w});
    }
    std::vector<P> outline = top;
    // The tail tip at x 62 follows the last sample's phase with a sway of 5, and the reversed
    // bottom edge then closes the outline.
    outline.push_back({62, 17 + std::sin(ph - 16 * 0.55) * 5});
    for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) outline.push_back(*it);
    blob(cr, outline);
    fill_line(cr, pal::green2, pal::ink, 1.0);
    // lighter belly line and fin
    std::vector<P> belly;
    // The belly line traces the first 15 bottom points, 1.3 px inside the edge. The fin at 518
    // rides 1.6 px above top points 4 to 16.
    for (int i = 0; i <= 14; ++i) belly.push_back({bottom[i].x, bottom[i].y - 1.3});
    curve(cr, belly);
    stroke(cr, pal::green4, 1.2);
    std::vector<P> fin;
    for (int i = 4; i <= 16; ++i) fin.push_back({top[i].x, top[i].y - 1.6});
    curve(cr, fin);
    stroke(cr, pal::yellow, 1.2);
    // face
    double hy = 17 + std::sin(ph) * 1.5;
    cairo_move_to(cr, 2.5, hy + 1);
    cairo_line_to(cr, 8, hy + 1.5);
    stroke(cr, pal::ink, 0.9);
    circle(cr, 6.5, hy - 2, 1.4);
    fill_line(cr, pal::yellow, pal::ink, 0.7);
}

void pike(cairo_t* cr, int f) {
    double ph = f * M_PI / 4;
    // The tail swings through plus or minus 4 px. The fins follow at 0.2 and 0.3 of it.
    double tail = std::sin(ph) * 4;
    // tail fin
    poly(cr, {{48, 16}, {61, 8 + tail}, {58, 16 + tail * 0.5}, {61, 25 + tail}});
    fill_line(cr, pal::blue2, pal::ink, 1.0);
    // fins
    poly(cr, {{30, 9.5}, {38, 4 + tail * 0.2}, {41, 10}});
    fill_line(cr, pal::blue2, pal::ink, 0.9);
    poly(cr, {{26, 22}, {32, 28 + tail * 0.3}, {35, 22}});
    fill_line(cr, pal::blue2, pal::ink, 0.9);
    // body
    blob(cr, {{3, 16.5}, {10, 11}, {26, 9}, {42, 11}, {50, 16}, {42, 21}, {26, 23}, {10, 21.5}});
    fill_line(cr, pal::grey3, pal::ink, 1.0);
    ellipse(cr, 24, 19.5, 16, 2.4);
    set(cr, pal::grey4);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        circle(cr, 20 + i * 6, 13.5 + (i % 2), 1.3);
        set(cr, pal::blue2);
        cairo_fill(cr);
    }
    // jaw and teeth
    cairo_move_to(cr, 3, 17);
    cairo_line_to(cr, 12, 17.5);
    stroke(cr, pal::ink, 1.0);
    for (int i = 0; i < 3; ++i) {
        poly(cr, {{5 + i * 2.4, 17.2}, {6.2 + i * 2.4, 15.6}, {7.2 + i * 2.4, 17.3}});
        set(cr, pal::white);
        cairo_fill(cr);
    }
    // gill and eye
    cairo_move_to(cr, 15, 12);
    cairo_curve_to(cr, 17, 15, 17, 18, 15, 21);
    stroke(cr, pal::ink2, 0.9);
    circle(cr, 10, 13.5, 1.9);
    fill_line(cr, pal::yellow, pal::ink, 0.8);
    circle(cr, 9.6, 13.5, 0.9);
    set(cr, pal::ink);
    cairo_fill(cr);
}

}  // namespace

void make_enemies(const std::string& dir) {
    // Sixty cells in rows of ten, one row for each kind in kEnemies.
    Sheet s(32, 32, 60, 10);
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 10; ++c) {
            Anim a;
            // Cells 0 to 3 are the walk phases at full speed. Cell 4 is phase 1 at half speed.
            // Cells 5 to 8 all get phase 0, speed 0 and not dead, so they come out identical. Cell
            // 9 is the dead pose, upside down and still.
            if (c < 4) a.phase = c;
            else if (c == 4) a.speed = 0.5, a.phase = 1;
            else if (c == 9) a.dead = true, a.speed = 0;
            else a.speed = 0;
            s.cell(k * 10 + c, [&](cairo_t* cr) { kEnemies[k](cr, a); });
        }
    save_sprites(s, dir + "/enemies.png");
}

void make_waterenemies(const std::string& dir) {
    // Eighteen cells of 64 x 32 in rows of nine, with the eel in cells 0 to 8 and the pike in
    // cells 9 to 17.
    Sheet s(64, 32, 18, 9);
    for (int c = 0; c < 9; ++c) {
        // c % 8 makes cell 8 draw frame 0 again, so each row holds the eight swim frames plus a
        // repeat of the first.
        s.cell(c, [&](cairo_t* cr) { eel(cr, c % 8); });
        s.cell(9 + c, [&](cairo_t* cr) { pike(cr, c % 8); });
    }
    save_sprites(s, dir + "/waterenemies.png");
}

}  // namespace art
