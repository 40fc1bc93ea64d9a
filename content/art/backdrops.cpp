// Parallax backdrops. Every level theme n has bg<n> (the still sky), mg<n>
// (far layer, a quarter of the scroll) and fg<n> (near layer, half the
// scroll). The middle and front layers repeat every 640 pixels: their shapes
// are sums of waves whose periods divide 640, and every detail that crosses
// an edge is drawn again one width over.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "art.hpp"
#include "kit/random.hpp"

namespace art {

using namespace kit;

namespace {

constexpr int W = 640, H = 480;

// The generator for placing details, seeded per layer.
struct Rng : Xorshift32 {
    explicit Rng(uint32_t seed) : Xorshift32(seed * 2654435761u + 12345u) {}
};

// A horizon line that repeats every 640 pixels.
struct Ridge {
    double base;
    struct Wave {
        int k;        // cycles per 640 pixels
        double amp, phase;
    };
    std::vector<Wave> waves;
    double operator()(double x) const {
        double y = base;
        for (const Wave& w : waves) y += w.amp * std::sin(2 * M_PI * w.k * x / W + w.phase);
        return y;
    }
};

Ridge ridge(double base, uint32_t seed, std::vector<std::pair<int, double>> parts) {
    Rng r(seed);
    Ridge g{base, {}};
    for (auto [k, a] : parts) g.waves.push_back({k, a, r.range(0, 2 * M_PI)});
    return g;
}

// The area below a ridge down to the bottom of the picture.
void ground_path(cairo_t* cr, const Ridge& g) {
    cairo_move_to(cr, -2, H + 2);
    for (int x = -2; x <= W + 2; x += 2) cairo_line_to(cr, x, g(x));
    cairo_line_to(cr, W + 2, H + 2);
    cairo_close_path(cr);
}

void fill_ground(cairo_t* cr, const Ridge& g, uint32_t top, uint32_t bottom, uint32_t line, double lw) {
    ground_path(cr, g);
    cairo_path_t* p = cairo_copy_path(cr);
    fill_vgrad(cr, g.base - 40, top, H, bottom);
    if (lw > 0) {
        cairo_new_path(cr);
        for (int x = -2; x <= W + 2; x += 2) (x == -2 ? cairo_move_to : cairo_line_to)(cr, x, g(x));
        stroke(cr, line, lw);
    }
    cairo_path_destroy(p);
}

// Draws something at x and again one width to either side, so a shape
// crossing an edge comes back in at the other.
void wrap(cairo_t* cr, double x, const std::function<void(cairo_t*, double)>& draw) {
    for (double dx : {-W, 0, W}) {
        if (x + dx < -120 || x + dx > W + 120) continue;
        draw(cr, x + dx);
    }
}

void sky(cairo_t* cr, uint32_t top, uint32_t bottom) {
    cairo_rectangle(cr, 0, 0, W, H);
    fill_vgrad(cr, 0, top, H, bottom);
}

void soft_cloud(cairo_t* cr, double x, double y, double s, uint32_t c, double a) {
    const double px[] = {-1.0, -0.4, 0.3, 0.9, 0.1};
    const double py[] = {0.2, -0.3, -0.45, 0.15, 0.3};
    const double pr[] = {0.55, 0.7, 0.75, 0.55, 0.6};
    for (int i = 0; i < 5; ++i) circle(cr, x + px[i] * s, y + py[i] * s, pr[i] * s);
    set(cr, c, a);
    cairo_fill(cr);
}

void clouds(cairo_t* cr, uint32_t seed, int count, double y0, double y1, uint32_t c, double a) {
    Rng r(seed);
    for (int i = 0; i < count; ++i) {
        double x = r.range(0, W), y = r.range(y0, y1), s = r.range(18, 40);
        wrap(cr, x, [&](cairo_t* c2, double xx) { soft_cloud(c2, xx, y, s, c, a); });
    }
}

void pine(cairo_t* cr, double x, double y, double h, uint32_t c, uint32_t line, double lw) {
    std::vector<P> pts = {{x, y - h}};
    for (int i = 1; i <= 3; ++i) {
        double t = i / 3.0;
        pts.push_back({x + h * 0.22 * t + 2, y - h + h * t * 0.8});
        pts.push_back({x + h * 0.08 * t, y - h + h * t * 0.8 - 2});
    }
    pts.push_back({x + h * 0.3, y - h * 0.15});
    pts.push_back({x - h * 0.3, y - h * 0.15});
    for (int i = 3; i >= 1; --i) {
        double t = i / 3.0;
        pts.push_back({x - h * 0.08 * t, y - h + h * t * 0.8 - 2});
        pts.push_back({x - h * 0.22 * t - 2, y - h + h * t * 0.8});
    }
    poly(cr, pts);
    fill_line(cr, c, line, lw);
    cairo_rectangle(cr, x - h * 0.04, y - h * 0.16, h * 0.08, h * 0.16 + 4);
    fill_line(cr, pal::brown1, line, lw);
}

void round_tree(cairo_t* cr, double x, double y, double h, uint32_t leaf, uint32_t trunk, uint32_t line,
                double lw) {
    rrect(cr, x - h * 0.06, y - h * 0.5, h * 0.12, h * 0.5 + 6, 2);
    fill_line(cr, trunk, line, lw);
    blob(cr, {{x - h * 0.35, y - h * 0.55}, {x - h * 0.3, y - h * 0.85}, {x, y - h}, {x + h * 0.32, y - h * 0.85},
              {x + h * 0.36, y - h * 0.55}, {x, y - h * 0.42}});
    fill_line(cr, leaf, line, lw);
}

using Painter = std::function<void(cairo_t*)>;

void save(const std::string& path, const Painter& paint) {
    Canvas c(W, H);
    paint(c.cr());
    kit::write_png(path, c.image());
}

// How far away a layer stands. The layers behind the map must never pass for
// ground the pibbit could land on: every colour is hazed toward the sky's
// colour at the horizon (less contrast), and lower down the layer sinks into
// a dark depth, so the open bottom of a pit shows a drop, not a floor.
struct Distance {
    uint32_t haze;     // the sky at the horizon
    double amount;     // 0 as drawn .. 1 all haze
    uint32_t depth;    // what the bottom of the layer sinks into
    double from, to;   // rows where the sinking starts and is complete
    double deepest;    // how far the bottom goes into the depth colour
};

void recede(Image& img, const Distance& d) {
    for (int y = 0; y < img.h; ++y) {
        double t = std::clamp((y - d.from) / (d.to - d.from), 0.0, 1.0);
        t = t * t * (3 - 2 * t) * d.deepest;
        for (int x = 0; x < img.w; ++x) {
            uint8_t* p = img.at(x, y);
            if (p[3] == 0) continue;
            uint32_t c = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            c = mix(mix(c, d.haze, d.amount), d.depth, t);
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c);
        }
    }
}

void save(const std::string& path, const Distance& d, const Painter& paint) {
    Canvas c(W, H);
    paint(c.cr());
    Image img = c.image();
    recede(img, d);
    kit::write_png(path, img);
}

// The middle layer stands far off; the front layer nearer, but still behind
// the map. base: the row of the layer's horizon.
Distance far(uint32_t haze, uint32_t depth, double base) { return {haze, 0.45, depth, base + 60, base + 300, 0.55}; }
Distance near(uint32_t haze, uint32_t depth, double base) { return {haze, 0.28, depth, base + 20, base + 260, 0.85}; }
// A front layer whose ground could be mistaken for the map's: more haze, and
// it falls into the depth within a few rows of its crest.
Distance nearer_than_usual(uint32_t haze, uint32_t depth, double base, double amount) {
    return {haze, amount, depth, base, base + 150, 0.9};
}

// ---- themes ----------------------------------------------------------------------

void meadow(const std::string& dir, int n) {
    const uint32_t haze = 0xb4d8ec, depth = 0x24443e;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x5a9fd8, 0xcfe9f2);
        clouds(cr, 11, 9, 40, 260, pal::white, 0.8);
        clouds(cr, 12, 6, 120, 300, pal::white, 0.5);
    });
    save(dir + "/mg" + std::to_string(n) + ".png", far(haze, depth, 150), [](cairo_t* cr) {
        fill_ground(cr, ridge(120, 21, {{2, 30}, {3, 14}, {7, 6}}), 0x7fb0a8, 0x5b8f86, 0, 0);
        fill_ground(cr, ridge(180, 22, {{3, 24}, {5, 10}, {11, 4}}), 0x6aa37a, 0x3f7856, 0, 0);
    });
    save(dir + "/fg" + std::to_string(n) + ".png", near(haze, depth, 150), [](cairo_t* cr) {
        Ridge g = ridge(150, 31, {{2, 26}, {4, 12}, {9, 5}});
        fill_ground(cr, g, pal::green3, pal::green1, pal::green1, 3);
        Rng r(32);
        for (int i = 0; i < 9; ++i) {
            double x = r.range(0, W), h = r.range(60, 100);
            wrap(cr, x, [&](cairo_t* c, double xx) { round_tree(c, xx, g(xx) + 8, h, pal::green2, pal::brown2, pal::green1, 2); });
        }
        for (int i = 0; i < 40; ++i) {
            double x = r.range(0, W), dy = r.range(14, 200);
            uint32_t col = i % 3 == 0 ? pal::yellow : (i % 3 == 1 ? pal::white : pal::pink);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                circle(c, xx, g(xx) + dy, 3);
                set(c, col, 0.9);
                cairo_fill(c);
            });
        }
    });
}

void forest(const std::string& dir, int n) {
    const uint32_t haze = 0xd8d69a, depth = 0x1a2a1c;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x8fb57a, 0xf1e2a6);
        circle(cr, 470, 170, 60);
        set(cr, 0xfff4c8, 0.8);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            poly(cr, {{470, 170}, {200 + i * 90.0, 480}, {240 + i * 90.0, 480}});
            set(cr, 0xfff4c8, 0.12);
            cairo_fill(cr);
        }
    });
    save(dir + "/mg" + std::to_string(n) + ".png", far(haze, depth, 150), [](cairo_t* cr) {
        Ridge g = ridge(150, 41, {{2, 20}, {5, 8}});
        fill_ground(cr, g, 0x4f7d5c, 0x2f5840, 0, 0);
        Rng r(42);
        for (int i = 0; i < 26; ++i) {
            double x = r.range(0, W), h = r.range(60, 130);
            wrap(cr, x, [&](cairo_t* c, double xx) { pine(c, xx, g(xx) + 20, h, 0x3f6c4e, 0x2f5840, 0); });
        }
    });
    // The round crowns stand where the pibbit climbs; hazed further than the
    // other themes' front layers so they never pass for a canopy to land on.
    save(dir + "/fg" + std::to_string(n) + ".png", nearer_than_usual(haze, depth, 150, 0.5), [](cairo_t* cr) {
        Ridge g = ridge(150, 51, {{2, 18}, {4, 10}, {10, 4}});
        Rng r(52);
        for (int i = 0; i < 6; ++i) {
            double x = r.range(0, W) , w = r.range(28, 46);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                rrect(c, xx - w / 2, 40, w, g(xx), 6);
                fill_line(c, pal::brown2, pal::brown1, 2);
                for (int k = 0; k < 5; ++k) seg(c, xx - w / 4 + k * 3, 20 + k * 40, xx - w / 4 + k * 3, 50 + k * 40, pal::brown1, 2);
                blob(c, {{xx - 70, 50}, {xx - 40, 12}, {xx + 40, 10}, {xx + 70, 50}, {xx + 20, 80}, {xx - 30, 80}});
                fill_vgrad(c, 10, pal::green3, 80, pal::green2);
                blob(c, {{xx - 70, 50}, {xx - 40, 12}, {xx + 40, 10}, {xx + 70, 50}, {xx + 20, 80}, {xx - 30, 80}});
                stroke(c, pal::green2, 2);
            });
        }
        fill_ground(cr, g, pal::green2, pal::green1, pal::green1, 3);
        for (int i = 0; i < 16; ++i) {
            double x = r.range(0, W);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                double y = g(xx) + 6;
                for (int f = -2; f <= 2; ++f) {
                    cairo_move_to(c, xx, y);
                    cairo_curve_to(c, xx + f * 6, y - 20, xx + f * 14, y - 26, xx + f * 18, y - 18);
                    stroke(c, pal::green3, 3);
                }
            });
        }
    });
}

void caves(const std::string& dir, int n) {
    const uint32_t haze = 0x35283a, depth = 0x0e0b14;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x1c1626, 0x35283a);
        Rng r(61);
        for (int i = 0; i < 60; ++i) {
            double x = r.range(0, W), y = r.range(0, H), s = r.range(8, 30);
            blob(cr, {{x - s, y}, {x - s * 0.3, y - s * 0.6}, {x + s * 0.7, y - s * 0.4}, {x + s, y + s * 0.3}, {x, y + s * 0.6}});
            set(cr, 0x44344a, 0.35);
            cairo_fill(cr);
        }
        for (int i = 0; i < 25; ++i) {
            double x = r.range(0, W), y = r.range(0, H);
            circle(cr, x, y, 1.5);
            set(cr, i % 2 ? pal::teal : pal::purple3, 0.7);
            cairo_fill(cr);
        }
    });
    save(dir + "/mg" + std::to_string(n) + ".png", far(haze, depth, 200), [](cairo_t* cr) {
        // tall spires of rock rising from the cave floor
        Rng r(62);
        for (int i = 0; i < 9; ++i) {
            double x = i * W / 9.0 + r.range(0, 30), w = r.range(26, 50), top = r.range(40, 200);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                blob(c, {{xx - w * 0.55, 490}, {xx - w * 0.3, (top + 490) / 2}, {xx - 3, top + 6}, {xx + 3, top + 6},
                         {xx + w * 0.3, (top + 490) / 2}, {xx + w * 0.55, 490}});
                set(c, 0x3b3045, 0.95);
                cairo_fill(c);
            });
        }
        fill_ground(cr, ridge(380, 63, {{3, 14}, {8, 6}}), 0x3b3045, 0x2a2233, 0, 0);
    });
    save(dir + "/fg" + std::to_string(n) + ".png", near(haze, depth, 130), [](cairo_t* cr) {
        Ridge g = ridge(130, 71, {{2, 20}, {5, 10}, {13, 4}});
        Rng r(72);
        fill_ground(cr, g, 0x4a3d54, 0x251e2c, pal::ink, 3);
        for (int i = 0; i < 10; ++i) {
            double x = r.range(0, W), h = r.range(30, 80);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                poly(c, {{xx - 14, g(xx) + 6}, {xx, g(xx) - h}, {xx + 14, g(xx) + 6}});
                fill_line(c, 0x4a3d54, pal::ink, 2.5);
            });
        }
        for (int i = 0; i < 7; ++i) {
            double x = r.range(0, W), dy = r.range(30, 250);
            uint32_t col = i % 2 ? pal::teal : pal::purple3;
            wrap(cr, x, [&](cairo_t* c, double xx) {
                double y = g(xx) + dy;
                for (int k = -1; k <= 1; ++k) {
                    poly(c, {{xx + k * 7 - 4, y}, {xx + k * 9, y - 22 + std::abs(k) * 8}, {xx + k * 7 + 4, y}});
                    fill_line(c, col, pal::ink, 1.5);
                }
            });
        }
    });
}

void lake(const std::string& dir, int n) {
    const uint32_t haze = 0xc4dce4, depth = 0x1e3a56;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x6fb2e0, 0xf3e6c0);
        clouds(cr, 81, 6, 40, 200, pal::white, 0.75);
        cairo_rectangle(cr, 0, 300, W, 180);
        fill_vgrad(cr, 300, 0x5a9cc8, H, 0x2d5f90);
        for (int i = 0; i < 30; ++i) {
            Rng r(82 + i);
            double x = r.range(0, W), y = r.range(305, 470);
            seg(cr, x, y, x + r.range(10, 40), y, pal::blue4, 1.5);
        }
    });
    save(dir + "/mg" + std::to_string(n) + ".png", far(haze, depth, 200), [](cairo_t* cr) {
        Rng r(83);
        for (int i = 0; i < 3; ++i) {
            double x = r.range(0, W), w = r.range(120, 200), h = r.range(40, 90);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                cairo_move_to(c, xx - w / 2, 200);
                cairo_curve_to(c, xx - w / 4, 200 - h, xx + w / 4, 200 - h, xx + w / 2, 200);
                cairo_close_path(c);
                set(c, 0x4d8a78);
                cairo_fill(c);
            });
        }
        cairo_rectangle(cr, 0, 200, W, 280);
        fill_vgrad(cr, 200, 0x4f93c0, H, 0x2a5a88);
        for (int i = 0; i < 24; ++i) {
            double x = r.range(0, W), y = r.range(210, 470);
            wrap(cr, x, [&](cairo_t* c, double xx) { seg(c, xx, y, xx + 30, y, pal::blue4, 1.5); });
        }
    });
    // The far shore: pale sand would pass for a beach beside the water, so
    // it lies in shade and sinks toward the lake within a few rows.
    save(dir + "/fg" + std::to_string(n) + ".png", nearer_than_usual(haze, depth, 150, 0.4), [](cairo_t* cr) {
        Ridge g = ridge(150, 91, {{2, 16}, {5, 8}});
        fill_ground(cr, g, 0xd6c8a0, 0x8a8468, 0x9a8058, 3);
        Rng r(92);
        for (int i = 0; i < 22; ++i) {
            double x = r.range(0, W), h = r.range(40, 90);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                double y = g(xx) + 4;
                for (int k = -1; k <= 1; ++k) {
                    cairo_move_to(c, xx + k * 4, y);
                    cairo_curve_to(c, xx + k * 4, y - h * 0.5, xx + k * 8, y - h * 0.8, xx + k * 10, y - h);
                    stroke(c, pal::green2, 3);
                }
                ellipse(c, xx + 3, y - h * 0.8, 3, 9);
                fill_line(c, pal::brown2, pal::brown1, 1.5);
            });
        }
    });
}

void mountains(const std::string& dir, int n) {
    const uint32_t haze = 0xc8dcec, depth = 0x34425e;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x8db5d9, 0xe9f1f4);
        clouds(cr, 101, 5, 60, 180, pal::white, 0.6);
    });
    // The far peaks sit lower in the haze than other themes' far layers, so
    // their flanks stay a shade darker than the snow on the map.
    save(dir + "/mg" + std::to_string(n) + ".png", Distance{haze, 0.32, depth, 230, 490, 0.6}, [](cairo_t* cr) {
        // jagged peaks: a ridge with sharp teeth, snow on the tops
        Ridge g = ridge(190, 102, {{2, 30}, {3, 20}, {5, 14}, {9, 10}, {16, 5}});
        auto jag = [&](double x) { return g(x) - 40 * std::fabs(std::sin(5 * M_PI * x / W)); };
        cairo_move_to(cr, -2, H);
        for (int x = -2; x <= W + 2; x += 2) cairo_line_to(cr, x, jag(x));
        cairo_line_to(cr, W + 2, H);
        cairo_close_path(cr);
        fill_vgrad(cr, 80, 0x8490b0, H, 0x56648a);
        cairo_move_to(cr, -2, jag(-2));
        for (int x = -2; x <= W + 2; x += 2) cairo_line_to(cr, x, jag(x));
        for (int x = W + 2; x >= -2; x -= 2) cairo_line_to(cr, x, jag(x) + 14 + 6 * std::sin(x * 0.3));
        cairo_close_path(cr);
        set(cr, pal::white, 0.9);
        cairo_fill(cr);
    });
    // A snowfield reads as ground: it lies in deep blue shade under a thin
    // lit rim, and drops into the valley's depth within a few rows, so even
    // the rows just under its crest never pass for somewhere to land.
    save(dir + "/fg" + std::to_string(n) + ".png", nearer_than_usual(haze, depth, 140, 0.15), [](cairo_t* cr) {
        Ridge g = ridge(140, 111, {{2, 22}, {4, 12}, {9, 4}});
        fill_ground(cr, g, 0x7a8eb0, 0x44557a, 0xc8d6e8, 2);
        Rng r(112);
        for (int i = 0; i < 18; ++i) {
            double x = r.range(0, W), h = r.range(60, 110);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                pine(c, xx, g(xx) + 10, h, pal::green1, 0x1a3a36, 2);
                // snow on the branches
                poly(c, {{xx - h * 0.12, xx * 0 + g(xx) + 10 - h * 0.72}, {xx, g(xx) + 10 - h}, {xx + h * 0.12, g(xx) + 10 - h * 0.72}});
                set(c, pal::white);
                cairo_fill(c);
            });
        }
    });
}

void volcano(const std::string& dir, int n) {
    const uint32_t haze = 0xa84a36, depth = 0x220e10;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x3a1a22, 0xd8643a);
        clouds(cr, 121, 10, 30, 220, 0x2a1a20, 0.5);
        Rng r(122);
        for (int i = 0; i < 40; ++i) {
            circle(cr, r.range(0, W), r.range(0, H), r.range(0.8, 2));
            set(cr, pal::orange, 0.7);
            cairo_fill(cr);
        }
    });
    save(dir + "/mg" + std::to_string(n) + ".png", far(haze, depth, 260), [](cairo_t* cr) {
        Ridge g = ridge(260, 123, {{3, 14}, {7, 6}});
        fill_ground(cr, g, 0x4a2a2c, 0x2a171c, 0, 0);
        for (double x : {150.0, 470.0}) {
            double w = x < 300 ? 260 : 200, h = x < 300 ? 200 : 150;
            poly(cr, {{x - w / 2, 300}, {x - 26, 300 - h}, {x + 26, 300 - h}, {x + w / 2, 300}});
            set(cr, 0x55302e);
            cairo_fill(cr);
            poly(cr, {{x - 22, 300 - h}, {x + 22, 300 - h}, {x + 8, 300 - h + 60}, {x - 4, 300 - h + 30}});
            set(cr, pal::red3);
            cairo_fill(cr);
            soft_cloud(cr, x + 10, 300 - h - 40, 30, 0x2a1a20, 0.6);
        }
    });
    save(dir + "/fg" + std::to_string(n) + ".png", near(haze, depth, 140), [](cairo_t* cr) {
        Ridge g = ridge(140, 131, {{2, 20}, {6, 10}, {13, 5}});
        fill_ground(cr, g, 0x3a2a2e, 0x1a1216, pal::ink, 3);
        Rng r(132);
        for (int i = 0; i < 6; ++i) {
            double x = r.range(0, W);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                double y = g(xx) + r.range(0, 0);
                cairo_move_to(c, xx, y + 5);
                cairo_curve_to(c, xx + 20, y + 60, xx - 20, y + 120, xx + 10, y + 200);
                stroke(c, pal::red3, 5);
                cairo_move_to(c, xx, y + 5);
                cairo_curve_to(c, xx + 20, y + 60, xx - 20, y + 120, xx + 10, y + 200);
                stroke(c, pal::yellow, 1.5);
            });
        }
    });
}

void night(const std::string& dir, int n) {
    const uint32_t haze = 0x343a70, depth = 0x0a0c1c;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x0e1230, 0x3a3f78);
        Rng r(141);
        for (int i = 0; i < 120; ++i) {
            circle(cr, r.range(0, W), r.range(0, 380), r.range(0.5, 1.6));
            set(cr, pal::white, r.range(0.4, 1));
            cairo_fill(cr);
        }
        circle(cr, 500, 110, 40);
        set(cr, 0xf5f0d0);
        cairo_fill(cr);
        circle(cr, 488, 100, 8);
        set(cr, 0xd8d2b0);
        cairo_fill(cr);
    });
    save(dir + "/mg" + std::to_string(n) + ".png", far(haze, depth, 170), [](cairo_t* cr) {
        fill_ground(cr, ridge(170, 142, {{2, 30}, {4, 12}}), 0x23295a, 0x161a3e, 0, 0);
    });
    save(dir + "/fg" + std::to_string(n) + ".png", near(haze, depth, 170), [](cairo_t* cr) {
        Ridge g = ridge(170, 151, {{2, 20}, {5, 10}});
        Rng r(152);
        for (int i = 0; i < 8; ++i) {
            double x = r.range(0, W), h = r.range(80, 130);
            wrap(cr, x, [&](cairo_t* c, double xx) { round_tree(c, xx, g(xx) + 8, h, 0x1c2a3e, 0x141c2a, pal::ink, 2); });
        }
        fill_ground(cr, g, 0x1c2a3e, 0x0e1422, pal::ink, 3);
        for (int i = 0; i < 30; ++i) {
            double x = r.range(0, W), dy = r.range(-60, 200);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                circle(c, xx, g(xx) + dy, 4);
                set(c, pal::yellow, 0.25);
                cairo_fill(c);
                circle(c, xx, g(xx) + dy, 1.5);
                set(c, pal::yellow, 0.9);
                cairo_fill(c);
            });
        }
    });
}

// A bank of cloud seen from above, as the skies' backdrop layers show it:
// rows of round billows with no outline, each lit along its top and shaded
// underneath in tones close together, over a body that sinks into the deep
// blue below. Plainly not the white, outlined cloud of the map.
struct Billows {
    uint32_t lit, body, shade, deep;
    double crest;       // row of the billows' centres
    double rise;        // how far the centres wander up and down
    double rmin, rmax;  // billow sizes
    double step;        // pixels between billows along a row
    uint32_t seed;
};

void billow(cairo_t* cr, double x, double y, double r, const Billows& b) {
    circle(cr, x, y, r);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - r, 0, y + r);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(g, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    };
    stop(0, b.lit);
    stop(0.35, b.body);
    stop(1, b.shade);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void cloud_bank(cairo_t* cr, const Billows& b) {
    Rng r(b.seed);
    struct One {
        double x, y, r;
    };
    // Billows along the crest, close enough that each one's body meets the
    // next; each carries two small ones on its shoulders.
    std::vector<One> row;
    const int count = static_cast<int>(W / b.step);
    for (int i = 0; i < count; ++i)
        row.push_back({(i + r.range(-0.15, 0.15)) * b.step, b.crest + r.range(-b.rise, b.rise), r.range(b.rmin, b.rmax)});
    // The body under every billow, from its centre down: under the round tops
    // it has no straight edge anywhere.
    for (const One& o : row)
        wrap(cr, o.x, [&](cairo_t* c, double xx) {
            const double x0 = std::floor(xx - o.r * 0.9), x1 = std::ceil(xx + o.r * 0.9);
            cairo_rectangle(c, x0, o.y, x1 - x0, H - o.y + 2);
            fill_vgrad(c, b.crest, b.shade, b.crest + b.rmax + 90, b.deep);
        });
    for (const One& o : row)
        wrap(cr, o.x, [&](cairo_t* c, double xx) {
            for (int side = -1; side <= 1; side += 2)
                billow(c, xx + side * o.r * 0.45, o.y - o.r * 0.5, o.r * 0.5, b);
            billow(c, xx, o.y, o.r, b);
        });
}

void skies(const std::string& dir, int n) {
    const uint32_t haze = 0x9ccff0, depth = 0x23467c;
    save(dir + "/bg" + std::to_string(n) + ".png", [](cairo_t* cr) {
        sky(cr, 0x2f7cc8, 0xa8d8f0);
        clouds(cr, 161, 5, 30, 120, pal::white, 0.5);
    });
    // Far below: a muted sea of cloud in blue shade.
    save(dir + "/mg" + std::to_string(n) + ".png", Distance{haze, 0.12, depth, 190, 400, 0.6}, [](cairo_t* cr) {
        cloud_bank(cr, {0x93acd2, 0x809dc6, 0x6f8cb8, 0x3a6298, 150, 10, 20, 30, 26, 162});
    });
    // Nearer: bigger billows, still in shade, that sink into the deep within a
    // few rows of their crest so a gap never shows a bank to land on.
    save(dir + "/fg" + std::to_string(n) + ".png", Distance{haze, 0.08, depth, 160, 300, 0.75}, [](cairo_t* cr) {
        cloud_bank(cr, {0xa8bcdc, 0x8ea6cb, 0x7890b9, 0x3f669c, 120, 14, 26, 40, 36, 171});
    });
}

}  // namespace

void make_theme_backdrops(const std::string& dir) {
    meadow(dir, 1);
    forest(dir, 2);
    caves(dir, 3);
    lake(dir, 4);
    mountains(dir, 5);
    volcano(dir, 6);
    night(dir, 7);
    skies(dir, 8);
}

void make_title_backdrops(const std::string& dir) {
    // The title uses bg1 (the meadow sky) behind these two layers; mg0 is drawn
    // from y 50 and fg0 from y 100, scrolling slowly to the left.
    save(dir + "/mg0.png", [](cairo_t* cr) {
        fill_ground(cr, ridge(190, 201, {{2, 40}, {3, 18}, {8, 6}}), 0x86b6b0, 0x5b8f86, 0, 0);
        fill_ground(cr, ridge(250, 202, {{2, 26}, {5, 12}}), 0x6aa37a, 0x3f7856, 0, 0);
    });
    save(dir + "/fg0.png", [](cairo_t* cr) {
        Ridge g = ridge(250, 211, {{1, 20}, {3, 14}, {7, 5}});
        fill_ground(cr, g, pal::green3, pal::green1, pal::green1, 3);
        Rng r(212);
        for (int i = 0; i < 12; ++i) {
            double x = r.range(0, W), h = r.range(60, 100);
            wrap(cr, x, [&](cairo_t* c, double xx) {
                double y = g(xx) + 6;
                for (int f = -3; f <= 3; ++f) {
                    cairo_move_to(c, xx, y);
                    cairo_curve_to(c, xx + f * 5, y - h * 0.5, xx + f * 12, y - h * 0.8, xx + f * 16, y - h * 0.6);
                    stroke(c, f % 2 ? pal::green2 : pal::green3, 3);
                }
            });
        }
    });
}

}  // namespace art
