/*
 * Draws every tile graphic the level compiler asks for as a 32 x 32 ARGB picture. Each public Draw
 * function paints with cairo inside Render, which leaves each pixel either fully clear or fully
 * opaque. Colours come from a per-theme Look. Small details come from an Rng seeded only from the
 * call's own arguments, so the same arguments give the same picture, as the compiler's keyed cache
 * requires. Seams between cells are avoided by drawing past the tile on closed sides and by
 * patterns that repeat every 32 pixels: TileWaves, ClumpGrid, the fixed edge points of Facets, and
 * wrapped ripples.
 */
#include "tiles.hpp"

#include <cmath>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "art.hpp"
#include "kit/canvas.hpp"
#include "kit/random.hpp"

namespace levels {

using namespace kit;
namespace pal = art::pal;

namespace {

constexpr double kPi = 3.14159265358979323846;

// What a theme's terrain is made of. Colours are 0xRRGGBB.
enum class Cover { None, Grass, Snow, Moss, Ash, Sand };

// LookOf fills this by position, so field order matters: main, dark and light colours per
// material, then the wall and trunk pairs, the leaves, two flower colours, and the two flags.
struct Look {
    uint32_t soil, soil_dark, soil_light;
    Cover cover;
    uint32_t cover_main, cover_dark, cover_light;
    uint32_t rock, rock_dark, rock_light;
    uint32_t brick, brick_dark, mortar;
    uint32_t water, water_dark, water_light;
    uint32_t wall, wall_dark;
    uint32_t trunk, trunk_dark;
    uint32_t leaf, leaf_dark, leaf_light;
    uint32_t bloom1, bloom2;
    bool cloud;       // the ground is cloud (skies)
    bool stone_column; // pillars rather than trunks
};

// Each Look is a function-local static, made once; a theme value outside the switch falls back to
// meadow.
const Look& LookOf(Theme t) {
    static const Look meadow{pal::brown2, pal::brown1, pal::brown3, Cover::Grass, pal::green3, pal::green2, pal::green4,
                             pal::grey2,  pal::grey1,  pal::grey3,  0xa4553a,     0x6e3326,    pal::cream,
                             pal::blue2,  pal::blue1,  pal::blue3,  0x4a3a34,     0x34282a,    pal::brown2,
                             pal::brown1, pal::green3, pal::green2, pal::green4,  pal::yellow, pal::pink,
                             false,       false};
    static const Look forest{pal::brown1, 0x2f1d17,    pal::brown2, Cover::Grass, pal::green2, pal::green1, pal::green3,
                             pal::grey2,  pal::grey1,  pal::grey3,  0x8a4a34,     0x5a2e22,    pal::cream,
                             0x2a5a7a,    pal::blue1,  pal::blue3,  0x2f2a22,     0x1f1a16,    pal::brown2,
                             pal::brown1, pal::green2, pal::green1, pal::green3,  pal::red2,   pal::white,
                             false,       false};
    static const Look caves{0x4d4358,    0x2f2838,    0x6a5e78,    Cover::Moss,  pal::teal,   0x1f5e5a,    0x7fd0c0,
                            0x57506a,    0x2e2a3a,    0x7d7494,    0x5a4a5e,     0x3a2e40,    0x8a7e96,
                            0x23407a,    0x142448,    0x4a78b8,    0x2a2434,     0x1c1824,    0x57506a,
                            0x2e2a3a,    pal::teal,   0x1f5e5a,    0x7fd0c0,     pal::purple3, pal::teal,
                            false,       true};
    static const Look lake{pal::brown3, pal::brown2, pal::brown4, Cover::Grass, pal::green4, pal::green3, 0xc8e68a,
                           pal::grey3,  pal::grey2,  pal::grey4,  0xb06a48,     0x7a4430,    pal::cream,
                           pal::blue2,  pal::blue1,  pal::blue3,  0x5a4a3e,     0x3e3228,    pal::brown3,
                           pal::brown2, pal::green3, pal::green2, pal::green4,  pal::brown2, pal::yellow,
                           false,       false};
    static const Look mountains{pal::grey2,  pal::grey1,  pal::grey3,  Cover::Snow, pal::white, 0xb8d4ec, pal::white,
                                pal::grey3,  pal::grey2,  pal::grey4,  0x7a6a6a,    0x4a3e40,   pal::grey4,
                                pal::blue2,  pal::blue1,  pal::blue3,  0x3e4450,    0x2a2e38,   pal::brown2,
                                pal::brown1, pal::green2, pal::green1, pal::green3, pal::white, pal::blue4,
                                false,       true};
    static const Look volcano{0x3a2a2e,    0x22181c,    0x5a4046,    Cover::Ash,  pal::grey2, pal::grey1, pal::orange,
                              0x4a3438,    0x2a1c20,    0x6e5058,    0x6a3a30,    0x40221c,   pal::red3,
                              pal::blue2,  pal::blue1,  pal::blue3,  0x2e2024,    0x1e1416,   0x4a3438,
                              0x2a1c20,    0x6a7a3a,    0x3e4a22,    0x94a050,    pal::orange, pal::yellow,
                              false,       true};
    static const Look night{0x2e3350,    0x1c2036,    0x454d72,    Cover::Grass, 0x2f6a5a,  0x1d4440,    0x52a08a,
                            0x464c66,    0x2a2e40,    0x6a7090,    0x4a4a6e,     0x2e2e48,  0x7a7ea0,
                            0x1f3a72,    0x122248,    0x3e6ab0,    0x262a40,     0x181a2a,  0x3a3450,
                            0x221e30,    0x2f6a5a,    0x1d4440,    0x52a08a,     pal::blue4, pal::yellow,
                            false,       false};
    static const Look skies{pal::white,  0xb8cfe6,    pal::white,  Cover::None, pal::white, 0xb8cfe6,  pal::white,
                            0xd8cca8,    0xa89a78,    0xf0e6c8,    0xd4bc8c,    0x8c7550,  0xf4ead2,
                            pal::blue3,  pal::blue2,  pal::blue4,  0x8fa6c8,    0x6f86a8,  0xd8cca8,
                            0xa89a78,    pal::green3, pal::green2, pal::green4, pal::yellow, pal::pink,
                            true,        true};
    switch (t) {
    case Theme::Meadow: return meadow;
    case Theme::Forest: return forest;
    case Theme::Caves: return caves;
    case Theme::Lake: return lake;
    case Theme::Mountains: return mountains;
    case Theme::Volcano: return volcano;
    case Theme::Night: return night;
    case Theme::Skies: return skies;
    }
    return meadow;
}

// The generator for texture details, seeded per tile.
struct Rng : kit::Xorshift32 {
    // The seed is multiplied and offset before it reaches the generator, and one word is drawn and
    // dropped, so the small consecutive seeds callers pass (500 + variant and the like) start from
    // different states. Every draw moves the stream on, so adding or removing a draw changes every
    // later value for that seed, and with it the look of existing tiles.
    explicit Rng(uint32_t seed) : Xorshift32(seed * 2654435761u + 0x9e3779b9u) { next_word(); }
};

// A sum of waves that repeat every tile (whole numbers of cycles across it),
// so a texture made from it meets every neighbour without a seam; each wave
// moves `speed` whole cycles per animation loop.
struct TileWaves {
    // kx and ky are whole cycles across the tile in x and y; offset is the starting phase, amp the
    // height.
    struct Wave {
        int kx, ky;
        double offset, amp;
        int speed;
    };
    std::vector<Wave> waves;
    // Adding kTile to x changes each sine's argument by 2π·kx, a whole number of turns, so value(x
    // + 32, y) equals value(x, y), and likewise for y. Over one loop, phase runs through 2π, so
    // each wave ends where it began.
    double operator()(double x, double y, double phase) const {
        double v = 0;
        for (const Wave& w : waves)
            v += w.amp * std::sin(2 * kPi * (w.kx * x + w.ky * y) / kTile + w.offset + w.speed * phase);
        return v;
    }
};

// 1 in the middle of a tile, falling smoothly to 0 at its edges: detail
// weighted by it belongs to one tile only and never reaches a neighbour.
double EdgeFade(double x, double y) {
    // Samples at pixel centres (x + 0.5): at x = 0 the factor sin(π·0.5/32)² is about 0.0024, and
    // at x = 15.5 it is 1. Detail weighted by it is all but gone on the border pixels.
    const double sx = std::sin(kPi * (x + 0.5) / kTile), sy = std::sin(kPi * (y + 0.5) / kTile);
    return sx * sx * sy * sy;
}

// Fills a rectangle with one colour.
void FillRect(cairo_t* cr, double x, double y, double w, double h, uint32_t rgb, double alpha = 1.0) {
    cairo_rectangle(cr, x, y, w, h);
    set(cr, rgb, alpha);
    cairo_fill(cr);
}

// Paints every pixel of the tile its own colour; nullopt leaves it clear.
void PaintPixels(cairo_t* cr, const std::function<std::optional<uint32_t>(int, int)>& colour) {
    // One 1 x 1 rectangle fill for each pixel the callback colours, up to 1024 per tile. Pixel (x,
    // y) covers x..x+1 and y..y+1, so each fill lines up with the pixel grid.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const std::optional<uint32_t> c = colour(x, y);
            if (!c) continue;
            FillRect(cr, x, y, 1, 1, *c);
        }
}

// Draws a 32 x 32 tile and turns it into hard-alpha pixels.
Tile Render(const std::function<void(cairo_t*)>& draw) {
    Canvas canvas(kTile, kTile);
    cairo_t* cr = canvas.cr();
    // The save/restore pair undoes any transform or clip that draw leaves behind before the image
    // is read.
    cairo_save(cr);
    draw(cr);
    cairo_restore(cr);
    Image img = canvas.image();
    binarize_alpha(img);
    Tile t(kTile * kTile);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const uint8_t* p = img.at(x, y);
            // After binarize_alpha, any pixel with non-zero alpha becomes opaque 0xFF with p[0],
            // p[1], p[2] in the red, green and blue bytes. Zero alpha becomes 0, the clear value
            // DrawSetInLedge tests for. The Tile is row-major, index y * 32 + x.
            t[y * kTile + x] = p[3] ? (0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) : 0;
        }
    return t;
}

// The body of a solid cell: a box that reaches past the tile on closed sides
// (so no outline shows there) and has rounded corners where two open sides
// meet. cut_notches: inner corners (both sides closed, the diagonal open) are
// cut back round to the inset, to meet the open sides of the cells beside.
void BoxPath(cairo_t* cr, int open, double inset, double radius, bool cut_notches = false) {
    const bool n = open & kOpenN, e = open & kOpenE, s = open & kOpenS, w = open & kOpenW;
    // A closed side moves 8 pixels past the tile, to -8 or 40, so the ink stroke on that side
    // falls outside the picture and neighbouring cells join without a line. An open side sits
    // inset from the edge.
    const double x0 = w ? inset : -8, x1 = e ? 32 - inset : 40;
    const double y0 = n ? inset : -8, y1 = s ? 32 - inset : 40;
    radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});  // a cell open on both sides is round, never folded
    // Only a corner whose two sides are both open is rounded. Example: inset 9 with west and east
    // open gives a width of 14, so a radius of 16 is cut to 7 and the ends become half circles.
    const double rnw = (n && w) ? radius : 0, rne = (n && e) ? radius : 0;
    const double rse = (s && e) ? radius : 0, rsw = (s && w) ? radius : 0;
    // Notches are cut only on request; otherwise the flags are ignored and those corners stay
    // square. openmask sets a notch only when both sides at that corner are closed, so that
    // corner's edges lie at -8 or 40.
    const int notch = cut_notches ? open : 0;
    const double a = inset;
    // The outline starts at the north-west corner and runs clockwise on screen, along the top,
    // right, bottom and left. Each corner either cuts a notch or rounds, or meets at a point.
    cairo_new_sub_path(cr);
    if (notch & kNotchNW) {
        cairo_move_to(cr, x0, a);
        cairo_line_to(cr, 0, a);
        // A notch is a quarter circle of radius inset, centred on the tile corner and traced
        // against the path's direction, so the corner is scooped out: here from (0, inset) to
        // (inset, 0).
        cairo_arc_negative(cr, 0, 0, a, kPi / 2, 0);
        cairo_line_to(cr, a, y0);
    } else {
        cairo_move_to(cr, x0 + rnw, y0);
    }
    if (notch & kNotchNE) {
        cairo_line_to(cr, 32 - a, y0);
        cairo_line_to(cr, 32 - a, 0);
        cairo_arc_negative(cr, 32, 0, a, kPi, kPi / 2);
        cairo_line_to(cr, x1, a);
    } else {
        cairo_line_to(cr, x1 - rne, y0);
        if (rne) cairo_arc(cr, x1 - rne, y0 + rne, rne, -kPi / 2, 0);
    }
    if (notch & kNotchSE) {
        cairo_line_to(cr, x1, 32 - a);
        cairo_line_to(cr, 32, 32 - a);
        cairo_arc_negative(cr, 32, 32, a, -kPi / 2, -kPi);
        cairo_line_to(cr, 32 - a, y1);
    } else {
        cairo_line_to(cr, x1, y1 - rse);
        if (rse) cairo_arc(cr, x1 - rse, y1 - rse, rse, 0, kPi / 2);
    }
    if (notch & kNotchSW) {
        cairo_line_to(cr, a, y1);
        cairo_line_to(cr, a, 32);
        cairo_arc_negative(cr, 0, 32, a, 0, -kPi / 2);
        cairo_line_to(cr, x0, 32 - a);
    } else {
        cairo_line_to(cr, x0 + rsw, y1);
        if (rsw) cairo_arc(cr, x0 + rsw, y1 - rsw, rsw, kPi / 2, kPi);
    }
    // With a north-west notch the path already began on that cut, so closing the path finishes it;
    // otherwise the left side climbs back to the start and rounds that corner.
    if (!(notch & kNotchNW)) {
        cairo_line_to(cr, x0, y0 + rnw);
        if (rnw) cairo_arc(cr, x0 + rnw, y0 + rnw, rnw, kPi, 3 * kPi / 2);
    }
    cairo_close_path(cr);
}

// Cloud: the box plus billows along its open sides, bigger on top.
void CloudPath(cairo_t* cr, int open, int variant) {
    // Billow places and sizes come from an Rng seeded by variant and open flags, so every cell
    // with the same shape gets the same billows. The circles are extra sub-paths of the same path,
    // so InkThenFill draws one outline around box and billows together.
    BoxPath(cr, open, 6, 8);
    const bool n = open & kOpenN, e = open & kOpenE, s = open & kOpenS, w = open & kOpenW;
    auto puff = [&](double x, double y, double r) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
    };
    Rng r(200 + variant * 5 + open);
    if (n) {
        const double x = r.range(6, 12);
        puff(x, 10, r.range(8, 9.5));
        puff(x + r.range(12, 15), 11, r.range(7, 9));
    }
    if (s) for (double x : {8.0, 22.0}) puff(x + r.range(-1.5, 1.5), 23, r.range(6.5, 7.5));
    if (w) for (double y : {10.0, 22.0}) puff(8, y, 7);
    if (e) for (double y : {10.0, 22.0}) puff(24, y, 7);
}

// The outline of the union of shapes: a wide ink stroke under the fill.
void InkThenFill(cairo_t* cr, const std::function<void()>& path, uint32_t fill, double line = 2.0) {
    // The path is built twice because cairo_stroke and cairo_fill each use it up. The stroke is
    // twice the asked width and the fill then covers its inner half, so only a line of the asked
    // width shows outside the shape. Lines where sub-paths overlap are painted over, leaving one
    // outline around the union.
    path();
    set(cr, pal::ink);
    cairo_set_line_width(cr, line * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    path();
    set(cr, fill);
    cairo_fill(cr);
}

// At each notched corner, draws an ink disc of radius 5 and a coloured disc of radius 3 centred on
// the tile corner itself; only a quarter of each falls inside this tile, a ring 2 pixels thick.
void Notches(cairo_t* cr, int open, uint32_t colour) {
    const struct {
        int bit;
        double x, y;
    } corners[] = {{kNotchNE, 32, 0}, {kNotchSE, 32, 32}, {kNotchSW, 0, 32}, {kNotchNW, 0, 0}};
    for (const auto& k : corners) {
        if (!(open & k.bit)) continue;
        circle(cr, k.x, k.y, 5);
        set(cr, pal::ink);
        cairo_fill(cr);
        circle(cr, k.x, k.y, 3);
        set(cr, colour);
        cairo_fill(cr);
    }
}

// count pebbles, each a dark ellipse with a smaller light one set up and to the left as its
// highlight, then five dark specks. Every value comes from r, so the caller's seed fixes the
// layout.
void Pebbles(cairo_t* cr, const Look& L, Rng& r, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = r.range(4, 28), y = r.range(6, 28), rx = r.range(1.5, 3.2), ry = rx * r.range(0.6, 0.9);
        ellipse(cr, x, y, rx, ry);
        set(cr, L.soil_dark);
        cairo_fill(cr);
        ellipse(cr, x - 0.6, y - 0.6, rx * 0.45, ry * 0.45);
        set(cr, L.soil_light);
        cairo_fill(cr);
    }
    for (int i = 0; i < 5; ++i) {
        circle(cr, r.range(2, 30), r.range(2, 30), 0.8);
        set(cr, L.soil_dark);
        cairo_fill(cr);
    }
}

// Two translucent light triangles as facets, then two dark two-segment cracks running downward
// from random starts.
void RockTexture(cairo_t* cr, const Look& L, Rng& r, uint32_t light, uint32_t dark) {
    // A few facets and cracks.
    for (int i = 0; i < 2; ++i) {
        const double x = r.range(4, 24), y = r.range(4, 24);
        poly(cr, {{x, y}, {x + r.range(5, 9), y + r.range(-2, 2)}, {x + r.range(3, 8), y + r.range(4, 8)}});
        set(cr, light, 0.55);
        cairo_fill(cr);
    }
    for (int i = 0; i < 2; ++i) {
        const double x = r.range(3, 29), y = r.range(3, 29);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + r.range(-6, 6), y + r.range(3, 7));
        cairo_line_to(cr, x + r.range(-6, 6), y + r.range(7, 11));
        stroke(cr, dark, 1.2);
    }
    (void)L;
}

// Courses 8 pixels high with head joints every 16 pixels, shifted 8 on alternate courses; the
// variant flips which courses shift, so 0 and 1 swap the bond and 2 matches 0. Lines run from -2
// to 34 to reach across the tile edges, and a dark line near each course's foot gives depth.
void BrickTexture(cairo_t* cr, uint32_t dark, uint32_t mortar, int variant) {
    for (int row = 0; row < 4; ++row) {
        const double y = row * 8;
        cairo_move_to(cr, -2, y + 0.5);
        cairo_line_to(cr, 34, y + 0.5);
        stroke(cr, mortar, 1.4);
        const double off = ((row + variant) % 2) ? 8 : 0;
        for (double x = off; x < 34; x += 16) {
            cairo_move_to(cr, x + 0.5, y);
            cairo_line_to(cr, x + 0.5, y + 8);
            stroke(cr, mortar, 1.4);
        }
        cairo_move_to(cr, -2, y + 7.2);
        cairo_line_to(cr, 34, y + 7.2);
        stroke(cr, dark, 1.0, 0.7);
    }
}

// Two diagonal streaks that move 3 pixels right per variant, and a glint dot that moves 4 pixels
// left per variant.
void IceTexture(cairo_t* cr, int variant) {
    for (int i = 0; i < 2; ++i) {
        const double x = 6 + i * 12 + variant * 3;
        cairo_move_to(cr, x, 26);
        cairo_line_to(cr, x + 8, 8);
        stroke(cr, pal::white, 1.6, 0.9);
    }
    circle(cr, 24 - variant * 4, 22, 1.2);
    set(cr, pal::white);
    cairo_fill(cr);
}

// Round clumps (cloud billows, bunches of leaves) on a grid that repeats
// every cell, `per_cell` to a side, every other row shifted half a step. The
// grid reaches one step past the cell, so clumps cross cell edges whole and
// neighbours meet without a seam.
struct Clump {
    double x, y, r;
};

// Builds (per_cell + 2)² clumps. Indexes -1 and per_cell are wrapped to the cell's own grid
// positions before seeding, so a clump past the edge gets the same jitter and radius as the one it
// stands for. Example, per_cell 2: step is 16 and i = -1 wraps to 1, so its centre, -8 plus
// jitter, is the i = 1 clump at 24 moved one tile left. Jitter is at most 18% of a step.
std::vector<Clump> ClumpGrid(int per_cell, double rmin, double rmax, uint32_t seed) {
    const double step = double(kTile) / per_cell;
    std::vector<Clump> clumps;
    for (int j = -1; j <= per_cell; ++j)
        for (int i = -1; i <= per_cell; ++i) {
            const int wi = (i + per_cell) % per_cell, wj = (j + per_cell) % per_cell;
            Rng r(seed + wi * 16 + wj);
            const double jitter = step * 0.18;
            clumps.push_back({(i + 0.5 + (wj % 2 ? 0.5 : 0)) * step + r.range(-jitter, jitter),
                              (j + 0.5) * step + r.range(-jitter, jitter), r.range(rmin, rmax)});
        }
    return clumps;
}

// Paints the clumps from the top down, so each one's shaded underside laps
// over the one below; lit on their upper left. Clumps differ a little in
// tone, the same wherever they fall.
void PaintClumps(cairo_t* cr, const std::vector<Clump>& clumps, uint32_t shade, uint32_t body, uint32_t lit,
                 uint32_t tone) {
    // Each clump is four discs: the shade offset down and right, the body, a lit disc up and left,
    // then the body again just right of centre. That last disc leaves only a crescent of light on
    // the upper left. The body leans up to 30% toward tone by a sine of the clump's position.
    for (const Clump& c : clumps) {
        const uint32_t own = mix(body, tone, 0.3 * std::fabs(std::sin(c.x * 1.7 + c.y * 0.9)));
        circle(cr, c.x + 0.8, c.y + 1.8, c.r);
        set(cr, shade);
        cairo_fill(cr);
        circle(cr, c.x, c.y, c.r);
        set(cr, own);
        cairo_fill(cr);
        circle(cr, c.x - c.r * 0.25, c.y - c.r * 0.3, c.r * 0.62);
        set(cr, lit);
        cairo_fill(cr);
        circle(cr, c.x + c.r * 0.05, c.y, c.r * 0.62);
        set(cr, own);
        cairo_fill(cr);
    }
}

// Broken stone: facets around points (the nearest point colours a pixel),
// each lit from the top left, with dark cracks where two facets meet. The
// points on the corners and edges are the same in every cell and the
// variant's own stay clear of the edges, so the facets meet across cells.
void Facets(cairo_t* cr, uint32_t fill, uint32_t dark, uint32_t light, int variant) {
    struct Point {
        double x, y, shade;
    };
    // The eight fixed points lie on the corners and on edge lines with equal shades: (14, 0) meets
    // (14, 32) across a vertical join, and (0, 19) meets (32, 19) across a horizontal one. Facets
    // along an edge therefore match their neighbours.
    std::vector<Point> points = {{0, 0, 0.5},    {32, 0, 0.5},   {0, 32, 0.5},   {32, 32, 0.5},
                                 {14, 0, 0.3},   {14, 32, 0.3},  {0, 19, 0.7},   {32, 19, 0.7}};
    Rng r(80 + variant);
    for (int i = 0; i < 3; ++i) points.push_back({r.range(10, 22), r.range(10, 22), r.range(0.2, 0.8)});
    PaintPixels(cr, [&](int px, int py) -> std::optional<uint32_t> {
        const double x = px + 0.5, y = py + 0.5;
        double d1 = 1e9, d2 = 1e9;
        const Point* nearest = &points[0];
        for (const Point& p : points) {
            const double d = std::hypot(x - p.x, y - p.y);
            if (d < d1) d2 = d1, d1 = d, nearest = &p;
            else if (d < d2) d2 = d;
        }
        // d1 and d2 are the distances to the nearest and second nearest point; where they differ
        // by less than 1.1, the pixel lies on the border between two facets and becomes a crack.
        if (d2 - d1 < 1.1) return mix(dark, pal::ink, 0.3);
        // lighter toward the facet's upper left, darker toward its lower right
        const double lit = nearest->shade - ((x - nearest->x) + 1.6 * (y - nearest->y)) * 0.02;
        uint32_t c = lit > 0.5 ? mix(fill, light, std::min(1.0, (lit - 0.5) * 1.6)) : mix(fill, dark, std::min(1.0, (0.5 - lit) * 1.6));
        if (d2 - d1 < 2.3 && y < nearest->y) c = mix(c, light, 0.35);  // the sunlit lip above a crack
        return c;
    });
}

// Grass, snow, moss or ash on the open top of a solid cell, wrapping a little
// down the open sides.
void DrawCover(cairo_t* cr, const Look& L, int open, int variant) {
    // Only tiles open on top, in themes with a cover, get one. On closed sides the band runs out
    // to -4 or 36 to join the next cell's band. On open sides it curves down into a rounded corner
    // and hangs a drip 6 pixels deeper. Depth is 9 for snow, 6 for moss and 8 otherwise.
    if (!(open & kOpenN) || L.cover == Cover::None) return;
    const bool e = open & kOpenE, w = open & kOpenW;
    Rng r(1000 + variant);
    const double depth = L.cover == Cover::Snow ? 9 : (L.cover == Cover::Moss ? 6 : 8);
    auto band = [&] {
        cairo_new_sub_path(cr);
        const double x0 = w ? 1 : -4, x1 = e ? 31 : 36;
        cairo_move_to(cr, x0, w ? 9 : 1);
        if (w) cairo_curve_to(cr, x0, 4, x0 + 2, 1, x0 + 7, 1);
        cairo_line_to(cr, e ? x1 - 7 : x1, 1);
        if (e) cairo_curve_to(cr, x1 - 2, 1, x1, 4, x1, 9);
        // wavy lower edge, drips at the open sides
        cairo_line_to(cr, x1, e ? depth + 6 : depth);
        for (int i = 4; i >= 0; --i) {
            const double x = x0 + (x1 - x0) * i / 5.0;
            // The lower edge alternates between 2.5 below and 0.5 above depth across five points;
            // the variant flips which points dip.
            const double y = depth + ((i + variant) % 2 ? 2.5 : -0.5);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, x0, w ? depth + 6 : depth);
        cairo_close_path(cr);
    };
    InkThenFill(cr, band, L.cover_main, 1.0);
    // highlight along the top
    cairo_move_to(cr, w ? 6 : -2, 3.2);
    cairo_line_to(cr, e ? 26 : 34, 3.2);
    stroke(cr, L.cover_light, 1.4, 0.9);
    switch (L.cover) {
    case Cover::Grass:
        for (int i = 0; i < 6; ++i) {
            const double x = 3 + i * 5.2 + r.range(-1, 1);
            // Blades that would fall on an open side's rounded corner are skipped.
            if ((w && x < 5) || (e && x > 27)) continue;
            poly(cr, {{x - 1.5, 3}, {x + 0.5, -0.5 + r.range(0, 1.5)}, {x + 1.5, 3}});
            set(cr, L.cover_main);
            cairo_fill(cr);
            cairo_move_to(cr, x + 0.3, 5.5);
            cairo_line_to(cr, x + 0.5, 2);
            stroke(cr, L.cover_dark, 0.9);
        }
        break;
    case Cover::Snow:
        for (int i = 0; i < 3; ++i) {
            circle(cr, r.range(6, 26), r.range(4, 7), 0.9);
            set(cr, L.cover_dark);
            cairo_fill(cr);
        }
        break;
    case Cover::Moss:
        for (int i = 0; i < 3; ++i) {
            const double x = r.range(5, 27);
            cairo_move_to(cr, x, depth);
            cairo_line_to(cr, x, depth + r.range(3, 7));
            stroke(cr, L.cover_main, 1.6);
        }
        break;
    case Cover::Ash:
        for (int i = 0; i < 4; ++i) {
            circle(cr, r.range(4, 28), r.range(3.5, 6.5), 0.9);
            set(cr, pal::orange);
            cairo_fill(cr);
        }
        break;
    default: break;
    }
}

}  // namespace

// Mixes column and row with multiplies, xors and shifts in 32-bit unsigned arithmetic, where
// overflow wraps. The final mask clears the top bit, so the result is never negative and % 3 gives
// 0 to 2. Negative coordinates wrap on the cast and still give a valid result.
int CellHash(int c, int r) {
    uint32_t h = static_cast<uint32_t>(c) * 73856093u ^ static_cast<uint32_t>(r) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h & 0x7fffffff);
}

Tile DrawSolid(Theme theme, Terrain material, int open, int variant) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        // The seed folds in material, open flags, variant and theme, so one key always draws the
        // same texture; only Pebbles and RockTexture read r.
        Rng r(static_cast<uint32_t>(material) * 97 + open * 7 + variant * 31 + static_cast<uint32_t>(theme) * 1009);
        uint32_t fill = L.soil, dark = L.soil_dark, light = L.soil_light;
        if (material == Terrain::Rock) fill = L.rock, dark = L.rock_dark, light = L.rock_light;
        if (material == Terrain::Brick) fill = L.brick, dark = L.brick_dark, light = L.mortar;
        if (material == Terrain::Ice) fill = 0x9fd0f0, dark = 0x4f8fd0, light = pal::white;
        // Cloud replaces only Earth, and only in themes whose Look has cloud set; other materials
        // keep their boxes there.
        const bool cloud = material == Terrain::Earth && L.cloud;
        // snowy mountains are bare stone under the snow
        const bool stone_strata = theme == Theme::Mountains && (material == Terrain::Earth || material == Terrain::Rock);
        if (cloud) fill = 0xdde7f3, dark = 0xa9c0de;
        auto path = [&] {
            if (cloud) CloudPath(cr, open, variant);
            else BoxPath(cr, open, 1, material == Terrain::Brick ? 2.5 : 6);
        };
        // All bodies sit 1 pixel inside the tile on open sides; brick gets tighter corners (2.5)
        // than the other materials (6).
        InkThenFill(cr, path, fill);
        cairo_save(cr);
        path();
        // Textures, the top light and the bottom shade are clipped to the body, so they cannot
        // spill into open air. The clip is dropped at cairo_restore, before the notches and cover,
        // which are drawn unclipped.
        cairo_clip(cr);
        if (cloud) {
            // billows of white over a cool shade, bluer toward an open underside
            PaintClumps(cr, ClumpGrid(2, 9, 11.5, 31), 0xc9d7ea, 0xf4f7fb, 0xffffff, 0xdfe8f3);
            if (open & kOpenS) {
                ellipse(cr, 16, 36, 24, 11);
                set(cr, dark, 0.7);
                cairo_fill(cr);
            }
        } else if (stone_strata) {
            Facets(cr, fill, dark, light, variant);
        } else if (material == Terrain::Earth) {
            Pebbles(cr, L, r, 3);
        } else if (material == Terrain::Rock) {
            RockTexture(cr, L, r, light, dark);
        } else if (material == Terrain::Brick) {
            BrickTexture(cr, dark, light, variant);
        } else {
            IceTexture(cr, variant);
        }
        // light along open tops, shade along open bottoms
        if ((open & kOpenN) && !cloud) {
            cairo_move_to(cr, -2, 3);
            cairo_line_to(cr, 34, 3);
            stroke(cr, light, 1.5, 0.8);
        }
        if (open & kOpenS) FillRect(cr, -2, 26, 36, 8, dark, 0.45);
        cairo_restore(cr);
        Notches(cr, open, cloud ? pal::white : dark);
        // Cover goes on last so it lies over the ink outline along the top. Only Earth gets it,
        // and cloud Earth only if the theme's cover is not None.
        if (material == Terrain::Earth) DrawCover(cr, L, open, variant);
        if (material == Terrain::Rock && theme == Theme::Volcano) {
            // glowing seams
            cairo_move_to(cr, 6 + variant * 6, 30);
            cairo_line_to(cr, 12 + variant * 4, 20);
            cairo_line_to(cr, 10 + variant * 5, 12);
            stroke(cr, pal::orange, 1.2);
        }
    });
}

namespace {

// The plank of a ledge; supports: the struts under its ends.
void PaintLedge(cairo_t* cr, Theme theme, bool left_end, bool right_end, bool supports) {
    // An end stops 2 pixels inside the tile; a joined side runs to -4 or 36, so the planks of
    // neighbouring ledge cells meet without an outline. Cloud themes get a white pill with two
    // puffs and return early. Cave, mountain and volcano themes get a stone slab with a crack; the
    // rest get a wooden plank with two joints and nail heads.
    const Look& L = LookOf(theme);
    const double x0 = left_end ? 2 : -4, x1 = right_end ? 30 : 36;
    if (L.cloud) {
        auto path = [&] {
            rrect(cr, x0, 2, x1 - x0, 11, 5.5);
            for (double x : {8.0, 20.0}) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, x, 5, 4.5, 0, 2 * kPi);
            }
        };
        InkThenFill(cr, path, pal::white, 1.5);
        cairo_move_to(cr, x0 + 3, 11);
        cairo_line_to(cr, x1 - 3, 11);
        stroke(cr, 0xb8cfe6, 2);
        return;
    }
    const bool stone = theme == Theme::Caves || theme == Theme::Mountains || theme == Theme::Volcano;
    const uint32_t top = stone ? L.rock : pal::brown3, dark = stone ? L.rock_dark : pal::brown1,
                   light = stone ? L.rock_light : pal::brown4;
    // Struts are drawn before the plank so its outline covers their tops; they go only under plank
    // ends.
    if (supports) {
        for (int side = 0; side < 2; ++side) {
            if (!(side == 0 ? left_end : right_end)) continue;
            const double x = side == 0 ? 7 : 25;
            poly(cr, {{x - 3, 12}, {x + 3, 12}, {x, 20}});
            fill_line(cr, dark, pal::ink, 1.2);
        }
    }
    rrect(cr, x0, 1.5, x1 - x0, 11, 2.5);
    fill_line(cr, top, pal::ink, 2);
    cairo_move_to(cr, x0 + 1, 4);
    cairo_line_to(cr, x1 - 1, 4);
    stroke(cr, light, 1.5);
    if (!stone) {
        for (double x : {10.5, 21.5}) {
            cairo_move_to(cr, x, 3);
            cairo_line_to(cr, x, 12);
            stroke(cr, dark, 1);
            circle(cr, x - 2.5, 8, 0.9);
            set(cr, pal::ink2);
            cairo_fill(cr);
        }
    } else {
        cairo_move_to(cr, 14, 6);
        cairo_line_to(cr, 17, 11);
        stroke(cr, dark, 1);
    }
}

}  // namespace

// A free-standing ledge: plank plus struts under its ends.
Tile DrawLedge(Theme theme, bool left_end, bool right_end) {
    return Render([&](cairo_t* cr) { PaintLedge(cr, theme, left_end, right_end, true); });
}

// Draws the solid the ledge sits in, with the open flags and variant the compiler measured. It
// then copies every non-clear pixel of a strut-less plank over it. Render leaves only clear or
// opaque pixels, so this is a plain overlay.
Tile DrawSetInLedge(Theme theme, Terrain below, int open, int variant, bool left_end, bool right_end) {
    Tile t = DrawSolid(theme, below, open, variant);
    const Tile plank = Render([&](cairo_t* cr) { PaintLedge(cr, theme, left_end, right_end, false); });
    for (size_t i = 0; i < t.size(); ++i)
        if (plank[i]) t[i] = plank[i];
    return t;
}

Tile DrawWater(Theme theme, bool top, int frame) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        FillRect(cr, 0, 0, 32, 32, L.water);
        // phase runs from 0 to just under 32 pixels over the loop; after kWaterFrames frames the
        // shift returns to where it began.
        const double phase = frame * 32.0 / kWaterFrames;
        // ripples that run to the right and join up across tiles
        for (int row = 0; row < 3; ++row) {
            const double y = 7 + row * 10;
            // Odd rows move right and even rows left. Adding 64 keeps the fmod argument positive,
            // since phase stays below 32, so shift lies in 0..32.
            const double shift = std::fmod(phase * (row % 2 ? 1 : -1) + row * 11 + 64, 32.0);
            // Each ripple is drawn at shift - 32, shift and shift + 32, so one that crosses a tile
            // edge shows on both sides.
            for (int k = -1; k <= 1; ++k) {
                const double x = shift + k * 32;
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + 3, y - 2, x + 6, y - 2, x + 9, y);
                stroke(cr, L.water_light, 1.3, 0.9);
            }
        }
        FillRect(cr, 0, 24, 32, 8, L.water_dark, 0.35);
        // A surface tile gets a 3-pixel light strip along its top.
        if (top) FillRect(cr, 0, 0, 32, 3, L.water_light);
    });
}

Tile DrawLava(Theme theme, bool top, int frame, int variant) {
    (void)theme;
    return Render([&](cairo_t* cr) {
        // A surface tile leaves its top 7 rows clear; lower lava tiles fill the whole tile.
        const double y0 = top ? 7 : 0;
        // phase makes one full turn over kLavaFrames frames, so waves with a whole-number speed
        // end the loop where they began.
        const double phase = frame * 2 * kPi / kLavaFrames;
        // Crust plates with glowing cracks where a wave field crosses zero.
        // The waves repeat every tile, so any two lava cells meet; a
        // variant's own waves fade out toward the edges and break the repeat.
        const TileWaves shared{{{1, 1, 0.0, 1.0, 1}, {1, -2, 1.3, 0.7, -1}, {2, 1, 2.1, 0.35, 1}}};
        Rng r(40 + variant);
        const TileWaves own{{{1, 2, r.range(0, 2 * kPi), 0.8, 1}, {2, -1, r.range(0, 2 * kPi), 0.5, -1}}};
        PaintPixels(cr, [&](int x, int y) -> std::optional<uint32_t> {
            if (y < y0) return std::nullopt;
            const double v = shared(x, y, phase) + 1.5 * EdgeFade(x, y) * own(x, y, phase);
            // glow is 1 where v = 0 and falls fast: v = 0.2 gives exp(−0.8) ≈ 0.45. At glow 1 the
            // pixel goes fully orange and then fully yellow, since (1 − 0.8)·5 = 1. At 0.45 it is
            // about 58% orange with no yellow.
            const double glow = std::exp(-v * v / 0.05);
            uint32_t c = mix(pal::red2, 0x6a1a20, std::clamp(std::fabs(v) * 0.5 - 0.1, 0.0, 1.0));
            c = mix(c, pal::orange, std::min(1.0, glow * 1.3));
            if (glow > 0.8) c = mix(c, pal::yellow, (glow - 0.8) * 5);
            return c;
        });
        if (top) {
            // a bright, bubbling skin
            const double shift = frame * 32.0 / kLavaFrames;
            cairo_move_to(cr, 0, y0);
            for (int i = 0; i <= 16; ++i) {
                const double x = i * 2;
                const double y = y0 + std::sin((x + shift * 2) * 2 * kPi / 16.0) * 1.2 + std::sin(x * 2 * kPi / 32.0) * 0.6;
                cairo_line_to(cr, x, y);
            }
            cairo_line_to(cr, 32, y0 + 3.5);
            cairo_line_to(cr, 0, y0 + 3.5);
            cairo_close_path(cr);
            set(cr, pal::yellow);
            cairo_fill(cr);
            // The bubble's x moves 5 pixels a frame within 5..27 and its radius cycles through
            // 1..4; the variant shifts both.
            const double bx = 5 + std::fmod(frame * 5 + variant * 9, 22.0), br = 1 + (frame + variant) % 4;
            circle(cr, bx, y0 - br + 1, br);
            fill_line(cr, pal::orange, pal::red1, 1);
        }
    });
}

Tile DrawSpikes(Theme theme, int from) {
    return Render([&](cairo_t* cr) {
        // drawn pointing up from the floor, then turned
        cairo_translate(cr, 16, 16);
        // turn is indexed by from. 0 leaves the spikes pointing up and 1 turns them a half turn to
        // hang from a ceiling. 2 is a quarter turn clockwise on screen, pointing right off a left
        // wall; 3 turns the other way. The & 3 keeps any from inside the table.
        const double turn[] = {0, kPi, kPi / 2, -kPi / 2};
        cairo_rotate(cr, turn[from & 3]);
        cairo_translate(cr, -16, -16);
        uint32_t body = pal::grey3, light = pal::grey4;
        if (theme == Theme::Caves) body = pal::purple2, light = pal::purple3;
        if (theme == Theme::Mountains) body = 0x9fd0f0, light = pal::white;
        if (theme == Theme::Volcano) body = 0x3a2a2e, light = pal::orange;
        for (int i = 0; i < 3; ++i) {
            // Three spikes at 5.5, 16 and 26.5 with bases on the tile's bottom edge; the middle
            // one's tip sits 4 pixels lower.
            const double x = 5.5 + i * 10.5;
            poly(cr, {{x - 5, 32}, {x, 12.0 + (i % 2) * 4}, {x + 5, 32}});
            fill_line(cr, body, pal::ink, 1.5);
            cairo_move_to(cr, x - 0.5, 16 + (i % 2) * 4);
            cairo_line_to(cr, x - 2.5, 30);
            stroke(cr, light, 1.2);
        }
    });
}

Tile DrawDecor(Theme theme, int variant) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        // Every piece stands on the tile's bottom edge (y = 32); only the flowers read r.
        Rng r(500 + variant);
        switch (theme) {
        case Theme::Meadow:
        case Theme::Lake:
            // Lake variant 2 alone gets bulrushes; other Lake variants and all Meadow tiles get
            // flowers.
            if (theme == Theme::Lake && variant == 2) {  // bulrushes
                for (int i = 0; i < 3; ++i) {
                    const double x = 8 + i * 8;
                    seg(cr, x, 32, x + (i - 1) * 1.5, 8 + i * 3, L.leaf_dark, 1.6);
                    rrect(cr, x + (i - 1) * 1.5 - 2, 8 + i * 3, 4, 9, 2);
                    fill_line(cr, pal::brown2, pal::ink, 1);
                }
                break;
            }
            for (int i = 0; i < 3; ++i) {  // flowers
                const double x = 7 + i * 9 + r.range(-1, 1), h = r.range(12, 20);
                seg(cr, x, 32, x, 32 - h, pal::green2, 1.5);
                // Petal colour cycles bloom1, bloom2, white by i + variant, so each variant starts
                // the cycle on a different colour.
                const uint32_t petal = (i + variant) % 3 == 0 ? L.bloom1 : ((i + variant) % 3 == 1 ? L.bloom2 : pal::white);
                for (int k = 0; k < 5; ++k) {
                    const double a = k * 2 * kPi / 5;
                    circle(cr, x + std::cos(a) * 2.6, 32 - h + std::sin(a) * 2.6, 2.1);
                    fill_line(cr, petal, pal::ink, 0.8);
                }
                circle(cr, x, 32 - h, 1.4);
                set(cr, pal::orange);
                cairo_fill(cr);
            }
            break;
        case Theme::Forest:
        case Theme::Night: {
            const uint32_t cap = theme == Theme::Night ? pal::teal : pal::red2;
            // Variant 1 draws one tall toadstool in the middle; the other variants draw two
            // smaller ones.
            for (int i = 0; i < (variant == 1 ? 1 : 2); ++i) {  // toadstools
                const double x = variant == 1 ? 16 : 9 + i * 13, h = variant == 1 ? 16 : 10 + i * 3;
                rrect(cr, x - 2, 32 - h, 4, h, 1.5);
                fill_line(cr, pal::cream, pal::ink, 1);
                cairo_move_to(cr, x - 7, 32 - h + 1);
                cairo_curve_to(cr, x - 7, 32 - h - 8, x + 7, 32 - h - 8, x + 7, 32 - h + 1);
                cairo_close_path(cr);
                fill_line(cr, cap, pal::ink, 1.2);
                circle(cr, x - 2, 32 - h - 2.5, 1.2);
                circle(cr, x + 2.5, 32 - h - 1, 1);
                set(cr, pal::white);
                cairo_fill(cr);
            }
            break;
        }
        case Theme::Caves:
        case Theme::Volcano: {
            const uint32_t c1 = theme == Theme::Caves ? (variant % 2 ? pal::teal : pal::purple3) : pal::orange;
            for (int i = 0; i < 3; ++i) {  // crystals
                const double x = 8 + i * 8, h = 10 + ((i + variant) % 3) * 5;
                const double lean = (i - 1) * 3;
                poly(cr, {{x - 3, 32}, {x - 3 + lean, 32 - h + 3}, {x + lean, 32 - h}, {x + 3 + lean, 32 - h + 3}, {x + 3, 32}});
                fill_line(cr, c1, pal::ink, 1.2);
                seg(cr, x + lean * 0.5, 31, x + lean, 32 - h + 2, pal::white, 0.8);
            }
            break;
        }
        case Theme::Mountains: {  // a small fir
            const double x = 16;
            rrect(cr, x - 2, 24, 4, 8, 1);
            fill_line(cr, pal::brown2, pal::ink, 1);
            for (int k = 0; k < 3; ++k) {
                const double y = 26 - k * 6, w = 10 - k * 2.5;
                poly(cr, {{x - w, y}, {x, y - 10}, {x + w, y}});
                fill_line(cr, pal::green2, pal::ink, 1);
                seg(cr, x - w + 2, y - 1, x + w - 2, y - 1, pal::white, 1.2);
            }
            break;
        }
        case Theme::Skies: {  // a pennant on a pole
            seg(cr, 12, 32, 12, 6, pal::brown2, 2);
            // The pennant's tip drops one pixel per variant; odd variants are red, even ones blue.
            poly(cr, {{13, 7}, {26, 11.0 + variant}, {13, 15}});
            fill_line(cr, variant % 2 ? pal::red2 : pal::blue3, pal::ink, 1);
            circle(cr, 12, 5, 1.8);
            fill_line(cr, pal::yellow, pal::ink, 0.8);
            break;
        }
        }
    });
}

Tile DrawBackwall(Theme theme, int open, int variant) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        FillRect(cr, 0, 0, 32, 32, L.wall);
        // large dim blocks
        for (int row = 0; row < 2; ++row) {
            const double y = row * 16;
            seg(cr, 0, y + 0.5, 32, y + 0.5, L.wall_dark, 1.5);
            // Courses 16 pixels high with one upright joint each, at 16 or 6 by the parity of row
            // plus variant, so the two variants swap the layout.
            const double off = ((row + variant) % 2) ? 16 : 6;
            seg(cr, off, y, off, y + 16, L.wall_dark, 1.5);
        }
        // a dark rim where the wall meets open air
        if (open & kOpenN) FillRect(cr, 0, 0, 32, 3, L.wall_dark);
        if (open & kOpenS) FillRect(cr, 0, 29, 32, 3, L.wall_dark);
        if (open & kOpenW) FillRect(cr, 0, 0, 3, 32, L.wall_dark);
        if (open & kOpenE) FillRect(cr, 29, 0, 3, 32, L.wall_dark);
    });
}

Tile DrawColumn(Theme theme, bool top, bool bottom) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        // Themes with stone_column get a pillar. It has a capital when top and a base when bottom;
        // otherwise the shaft runs past the tile, from -4 or to 36, to join the next column cell.
        if (L.stone_column) {
            const double y0 = top ? 6 : -4, y1 = bottom ? 26 : 36;
            cairo_rectangle(cr, 9, y0, 14, y1 - y0);
            fill_line(cr, L.rock, pal::ink, 1.5);
            seg(cr, 13, y0 + 1, 13, y1 - 1, L.rock_light, 1.5);
            seg(cr, 19, y0 + 1, 19, y1 - 1, L.rock_dark, 1.5);
            if (top) { rrect(cr, 5, 1, 22, 6, 1.5); fill_line(cr, L.rock_light, pal::ink, 1.5); }
            if (bottom) { rrect(cr, 5, 25, 22, 7, 1.5); fill_line(cr, L.rock, pal::ink, 1.5); }
            return;
        }
        // The trunk body always reaches 36 at the bottom. When bottom is set, the path flares into
        // roots that meet y = 32 near both tile corners. When top is set, a cut end is drawn as an
        // ellipse.
        const double y0 = top ? 2 : -4, y1 = 36;
        auto trunk = [&] {
            cairo_new_sub_path(cr);
            if (bottom) {
                cairo_move_to(cr, 9, y0);
                cairo_line_to(cr, 9, 24);
                cairo_curve_to(cr, 9, 29, 4, 31, 2, 32);
                cairo_line_to(cr, 30, 32);
                cairo_curve_to(cr, 28, 31, 23, 29, 23, 24);
                cairo_line_to(cr, 23, y0);
                cairo_close_path(cr);
            } else {
                cairo_rectangle(cr, 9, y0, 14, y1 - y0);
            }
        };
        InkThenFill(cr, trunk, L.trunk, 1.5);
        seg(cr, 13, y0 + 3, 13.5, 28, L.trunk_dark, 1.2);
        seg(cr, 18, y0 + 6, 17.5, 30, L.trunk_dark, 1.2);
        if (top) {
            ellipse(cr, 16, y0 + 1, 7, 2.2);
            fill_line(cr, pal::brown4, pal::ink, 1.2);
        }
    });
}

Tile DrawFoliage(Theme theme, int variant) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        Rng r(700 + variant);
        uint32_t main = L.leaf, dark = L.leaf_dark;
        if (theme == Theme::Mountains) main = pal::white, dark = 0xb8d4ec;
        if (theme == Theme::Skies) main = pal::white, dark = 0xb8cfe6;
        // Snowy and cloud themes get three mounds over a dark base disc in place of blades.
        if (theme == Theme::Skies || theme == Theme::Mountains) {
            for (double x : {6.0, 16.0, 26.0}) {
                circle(cr, x, 27, 6 + (int(x) + variant) % 3);
                fill_line(cr, main, pal::ink, 1.2);
            }
            circle(cr, 16, 31, 9);
            set(cr, dark);
            cairo_fill(cr);
            return;
        }
        // Seven blades rise from the bottom edge in alternating main and dark; height and lean
        // come from r.
        for (int i = 0; i < 7; ++i) {  // blades
            const double x = 2 + i * 4.5 + r.range(-1, 1), h = r.range(12, 22), lean = r.range(-5, 5);
            cairo_move_to(cr, x - 2.2, 32);
            cairo_curve_to(cr, x - 1, 32 - h * 0.5, x + lean * 0.5, 32 - h * 0.8, x + lean, 32 - h);
            cairo_curve_to(cr, x + lean * 0.4 + 0.8, 32 - h * 0.7, x + 1.5, 32 - h * 0.4, x + 2.2, 32);
            cairo_close_path(cr);
            fill_line(cr, i % 2 ? main : dark, pal::ink, 1);
        }
    });
}

Tile DrawBush(Theme theme, int open, int variant, bool trunk) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        uint32_t main = L.leaf, dark = L.leaf_dark, light = L.leaf_light;
        if (theme == Theme::Skies) main = pal::white, dark = 0xb8cfe6, light = pal::white;
        // The fork is drawn first so the crown covers its upper end; it reaches down to 40, past
        // the tile, to meet the column below.
        if (trunk && !L.stone_column) {
            // the trunk rises into the crown and forks under the leaves
            auto wood = [&] {
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 9, 40);
                cairo_line_to(cr, 9, 22);
                cairo_curve_to(cr, 9, 17, 5, 13, 2, 9);
                cairo_line_to(cr, 7, 7);
                cairo_curve_to(cr, 10, 11, 13, 14, 15, 16);
                cairo_curve_to(cr, 18, 13, 22, 10, 26, 7);
                cairo_line_to(cr, 30, 10);
                cairo_curve_to(cr, 26, 14, 23, 18, 23, 23);
                cairo_line_to(cr, 23, 40);
                cairo_close_path(cr);
            };
            InkThenFill(cr, wood, L.trunk, 1.5);
            seg(cr, 13, 22, 13.5, 32, L.trunk_dark, 1.2);
            seg(cr, 18, 24, 17.5, 32, L.trunk_dark, 1.2);
        }
        // Seed 11 is the same for every bush, so the leaf pattern runs on across all bush cells.
        const std::vector<Clump> clumps = ClumpGrid(4, 5.5, 7, 11);
        // The crown's edge: a big lobe in every cell with an open side, over
        // a core rounded where two open sides meet and cut back round at inner
        // corners, so the crown swells at every cell and dips between them;
        // smaller puffs along the open sides break each lobe into leaves.
        constexpr double kInset = 9, kLobe = 14.5, kPuff = 6.5, kReach = 10;
        const bool n = open & kOpenN, e = open & kOpenE, s = open & kOpenS, w = open & kOpenW;
        Rng jitter(600 + variant * 17 + open);
        std::vector<Clump> rim;
        // The lobe goes in only when the cell has an open side; a bush cell surrounded by bush is
        // the plain box, which then fills past the tile on every side.
        if (open & 15) rim.push_back({16, 16, kLobe});
        auto along = [&](double at, bool low_open, bool high_open) {
            // Keeps a puff kReach (10) away from an end whose side is open, so it stays inside
            // that rounded corner. Example: on the north side with the west open, at = 9 becomes
            // 10.
            return std::clamp(at, low_open ? kReach : 0.0, high_open ? 32 - kReach : 32.0);
        };
        for (double at : {9.0, 23.0}) {
            // Each puff sits 8 to 10 pixels in from its side, with a radius of 5.5 to 6.5. Both
            // draws happen at each position whatever the sides, so the stream advances the same
            // way for every shape.
            const double r = kPuff - jitter.range(0, 1.0), in = kReach - 2 + jitter.range(0, 2);
            if (n) rim.push_back({along(at, w, e), in, r});
            if (s) rim.push_back({along(at, w, e), 32 - in, r});
            if (w) rim.push_back({in, along(at, n, s), r});
            if (e) rim.push_back({32 - in, along(at, n, s), r});
        }
        auto mass = [&] {
            // Inset 9, radius 16 (cut down by BoxPath) and notches cut, so a crown dips at the
            // inner corners between cells.
            BoxPath(cr, open, kInset, 16, true);
            for (const Clump& c : rim) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, c.x, c.y, c.r, 0, 2 * kPi);
            }
        };
        InkThenFill(cr, mass, dark, 1.5);
        cairo_save(cr);
        mass();
        cairo_clip(cr);
        const uint32_t shade = mix(dark, pal::ink, 0.2), lit = mix(main, light, 0.6);
        PaintClumps(cr, clumps, shade, main, lit, dark);
        // a few leaves catching the light, different in every variant
        Rng r(900 + variant);
        for (int i = 0; i < 3; ++i) {
            const double x = r.range(5, 27), y = r.range(5, 27), turn = r.range(0, kPi);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, turn);
            ellipse(cr, 0, 0, 2.0, 1.0);
            cairo_restore(cr);
            set(cr, lit);
            cairo_fill(cr);
        }
        // the crown darkens toward its underside
        if (open & kOpenS) FillRect(cr, -2, 18, 36, 16, pal::ink, 0.2);
        cairo_restore(cr);
    });
}

Tile DrawHanging(Theme theme, bool top, bool bottom, int variant) {
    const Look& L = LookOf(theme);
    return Render([&](cairo_t* cr) {
        Rng r(300 + variant);
        // Stone themes hang rock points; the mountain theme tints them as ice.
        if (theme == Theme::Caves || theme == Theme::Mountains || theme == Theme::Volcano) {
            // stalactites or icicles
            const uint32_t body = theme == Theme::Mountains ? 0x9fd0f0 : L.rock;
            const uint32_t light = theme == Theme::Mountains ? pal::white : L.rock_light;
            for (int i = 0; i < 2; ++i) {
                const double x = 9 + i * 14 + r.range(-2, 2);
                // With bottom set, each piece tapers to a point 16 to 28 pixels down. Otherwise it
                // runs to 36, still 8 pixels wide, to join the piece below. Without top it starts
                // at -2 to meet the piece above.
                const double len = bottom ? r.range(16, 28) : 36;
                poly(cr, {{x - 5, top ? 0.0 : -2.0}, {x + 5, top ? 0.0 : -2.0}, {x + (bottom ? 0 : 4), len}, {x - (bottom ? 0 : 4), len}});
                fill_line(cr, body, pal::ink, 1.2);
                seg(cr, x - 2, 2, x - 0.5, len - 4, light, 1.2);
            }
            return;
        }
        uint32_t main = L.leaf, dark = L.leaf_dark;
        if (theme == Theme::Skies) main = pal::white, dark = 0xb8cfe6;
        for (int i = 0; i < 3; ++i) {  // vines with leaves
            const double x = 6 + i * 10 + r.range(-1.5, 1.5);
            const double end = bottom ? r.range(16, 28) : 34;
            cairo_move_to(cr, x, top ? 0 : -2);
            cairo_curve_to(cr, x + 3, end * 0.3, x - 3, end * 0.6, x, end);
            // Each vine is stroked twice, 3 wide in ink and then 1.6 in dark, giving a dark line
            // with an ink edge.
            stroke(cr, pal::ink, 3);
            cairo_move_to(cr, x, top ? 0 : -2);
            cairo_curve_to(cr, x + 3, end * 0.3, x - 3, end * 0.6, x, end);
            stroke(cr, dark, 1.6);
            // Leaves come every 8 pixels on alternating sides, and each vine's first leaf is 2
            // pixels lower than the last vine's.
            for (double y = 5 + i * 2; y < end - 2; y += 8) {
                const double side = (int(y) / 8 + i) % 2 ? 1 : -1;
                ellipse(cr, x + side * 3.5, y, 3.2, 2);
                fill_line(cr, main, pal::ink, 1);
            }
            if (bottom) {
                ellipse(cr, x, end, 3, 4);
                fill_line(cr, main, pal::ink, 1);
            }
        }
        // The topmost piece gets a leafy band along the tile's top edge to hang from.
        if (top) {
            cairo_rectangle(cr, 0, 0, 32, 4);
            fill_line(cr, main, pal::ink, 1.2);
        }
    });
}

}  // namespace levels
