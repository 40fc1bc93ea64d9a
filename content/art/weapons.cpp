// Shots and the weapons held in hand (projectiles.png). A shot is drawn as if
// flying left and up, and the game flips it vertically for level flight, so
// every shot is symmetric about its horizontal middle line.
#include <cmath>

#include "art.hpp"

namespace art {

using namespace kit;

// Draws the shot of weapon w (1..7) centred on (16, 16).
void draw_shot(cairo_t* cr, int w) {
    switch (w) {
    case 1:  // pebble
        blob(cr, {{11, 16}, {13.5, 12.5}, {18, 12}, {21, 14}, {21, 18}, {18, 20}, {13.5, 19.5}});
        fill_line(cr, pal::grey3, pal::ink, 1.0);
        circle(cr, 15, 14.8, 1.3);
        set(cr, pal::grey4);
        cairo_fill(cr);
        circle(cr, 15, 17.2, 1.3);
        set(cr, pal::grey4);
        cairo_fill(cr);
        break;
    case 2:  // rolling rock
        circle(cr, 16, 16, 6);
        fill_line(cr, pal::brown2, pal::ink, 1.0);
        seg(cr, 12, 16, 20, 16, pal::brown1, 1.0);
        circle(cr, 16, 16, 2.5);
        set(cr, pal::brown3);
        cairo_fill(cr);
        break;
    case 3:  // fire spray
        for (int i = 0; i < 3; ++i) {
            double x = 22 - i * 0.5 + i * 2.5;
            poly(cr, {{x, 16}, {x + 4, 12.5 + i * 0.5}, {x + 2.5, 16}, {x + 4, 19.5 - i * 0.5}});
            set(cr, pal::orange);
            cairo_fill(cr);
        }
        circle(cr, 15, 16, 6);
        fill_line(cr, pal::red3, pal::ink, 1.0);
        circle(cr, 14, 16, 3.4);
        set(cr, pal::orange);
        cairo_fill(cr);
        circle(cr, 13.5, 16, 1.6);
        set(cr, pal::yellow);
        cairo_fill(cr);
        break;
    case 4:  // spit glob
        blob(cr, {{9, 16}, {13, 12.5}, {19, 13.5}, {24, 16}, {19, 18.5}, {13, 19.5}});
        fill_line(cr, pal::green4, pal::ink, 1.0);
        circle(cr, 13, 15, 1.2);
        set(cr, pal::white);
        cairo_fill(cr);
        circle(cr, 13, 17, 1.2);
        set(cr, pal::white);
        cairo_fill(cr);
        break;
    case 5:  // speckled egg with a fuse (drops straight down)
        ellipse(cr, 16, 16, 5.5, 7);
        fill_line(cr, pal::cream, pal::ink, 1.0);
        for (int i = 0; i < 4; ++i) {
            circle(cr, 14 + (i % 2) * 4, 13 + i * 2, 0.9);
            set(cr, pal::brown3);
            cairo_fill(cr);
        }
        break;
    case 6:  // quill dart
        poly(cr, {{5, 16}, {10, 14.2}, {26, 14.8}, {26, 17.2}, {10, 17.8}});
        fill_line(cr, pal::cream, pal::ink, 1.0);
        poly(cr, {{22, 16}, {28, 12}, {27, 16}, {28, 20}});
        fill_line(cr, pal::brown2, pal::ink, 0.9);
        break;
    case 7:  // plasma orb
        circle(cr, 16, 16, 7);
        fill_line(cr, pal::purple3, pal::ink, 1.0);
        circle(cr, 16, 16, 4.5);
        set(cr, pal::pink);
        cairo_fill(cr);
        circle(cr, 16, 16, 2);
        set(cr, pal::white);
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            double a = i * M_PI / 2 + M_PI / 4;
            seg(cr, 16 + 8 * std::cos(a), 16 + 8 * std::sin(a), 16 + 10.5 * std::cos(a), 16 + 10.5 * std::sin(a),
                pal::purple3, 1.4);
        }
        break;
    default: break;
    }
}

namespace {

// The weapon as held: drawn behind the holder at its centre, so only what
// sticks out in front and below shows.
void held(cairo_t* cr, int w) {
    switch (w) {
    case 1:  // sling
        cairo_move_to(cr, 9, 29);
        cairo_line_to(cr, 5, 23);
        cairo_move_to(cr, 7, 26);
        cairo_line_to(cr, 2, 21);
        stroke(cr, pal::brown2, 2.0);
        seg(cr, 5, 23, 2, 21, pal::cream, 0.9);
        break;
    case 2:  // rock in a claw
        circle(cr, 5, 27, 3.5);
        fill_line(cr, pal::brown2, pal::ink, 1.0);
        break;
    case 3:  // nozzle with a flame
        rrect(cr, 3, 24, 9, 4, 1.5);
        fill_line(cr, pal::grey2, pal::ink, 1.0);
        poly(cr, {{3, 26}, {0.5, 23.5}, {1.5, 26}, {0.5, 28.5}});
        set(cr, pal::orange);
        cairo_fill(cr);
        break;
    case 4:  // drip at the mouth
        circle(cr, 3.5, 24, 2);
        fill_line(cr, pal::green4, pal::ink, 0.8);
        break;
    case 5:  // egg held below
        ellipse(cr, 16, 28, 3.2, 3.3);
        fill_line(cr, pal::cream, pal::ink, 1.0);
        break;
    case 6:  // quills raised
        for (int i = 0; i < 3; ++i) seg(cr, 15 + i * 4, 11, 13 + i * 4, 3, pal::cream, 1.4);
        break;
    case 7:  // emitter
        rrect(cr, 12, 26, 8, 5, 2);
        fill_line(cr, pal::purple2, pal::ink, 1.0);
        circle(cr, 16, 30, 1.5);
        set(cr, pal::pink);
        cairo_fill(cr);
        break;
    default: break;
    }
}

}  // namespace

void make_projectiles(const std::string& dir) {
    Sheet s(32, 32, 16, 8);
    for (int w = 1; w <= 7; ++w) s.cell(w - 1, [&](cairo_t* cr) { draw_shot(cr, w); });
    // cell 7 (no weapon) and cell 15 stay empty
    for (int w = 1; w <= 7; ++w) s.cell(w + 7, [&](cairo_t* cr) { held(cr, w); });
    save_sprites(s, dir + "/projectiles.png");
}

}  // namespace art
