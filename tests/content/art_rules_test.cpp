// The rules the art has to keep for the game to show it right: hard edges on
// sprites, cells facing and standing where the code expects, backdrops that
// repeat without a seam, fonts the game can tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "content_set.hpp"
#include "plat/platform.hpp"

namespace content_test {
namespace {

class Art : public ::testing::Test {
protected:
    void SetUp() override { start_platform(); }

    static plat::Image strip(const std::string& file, int w, int h, int n) {
        plat::Image img = plat::LoadAnimImage("media\\images\\" + file, w, h, 0, n);
        EXPECT_NE(img, nullptr) << file;
        return img;
    }
    static int opaque_count(const plat::Image& img, int frame) {
        int n = 0;
        for (int y = 0; y < plat::ImageHeight(img); ++y)
            for (int x = 0; x < plat::ImageWidth(img); ++x) n += alpha(pixel(img, frame, x, y)) > 0;
        return n;
    }
};

// Sprites are drawn with a mask test, so a soft edge would come out as
// whatever side of one half the pixel falls on. Only the water surface is
// drawn blended and may be soft.
TEST_F(Art, SpritesHaveHardEdgesAndEveryDrawnCellShowsSomething) {
    for (const Strip& s : sprites()) {
        if (s.file == "water.png") continue;
        SCOPED_TRACE(s.file);
        plat::Image img = s.cellw ? strip(s.file, s.cellw, s.cellh, s.cells) : plat::LoadImage("media\\images\\" + s.file);
        ASSERT_NE(img, nullptr);
        int soft = 0;
        for (int f = 0; f < plat::ImageFrames(img); ++f)
            for (int y = 0; y < plat::ImageHeight(img); ++y)
                for (int x = 0; x < plat::ImageWidth(img); ++x) {
                    int a = alpha(pixel(img, f, x, y));
                    soft += a != 0 && a != 255;
                }
        EXPECT_EQ(soft, 0);
    }
    // cells the game draws must not be empty; the ones left empty on purpose
    // are the unarmed hand (projectiles 7) and the unused projectile 15
    struct Blank {
        const char* file;
        int w, h, n;
        std::vector<int> empty;
    };
    const std::vector<Blank> sheets = {
        {"pibbit.png", 32, 32, 30, {}},       {"enemies.png", 32, 32, 60, {}},     {"waterenemies.png", 64, 32, 18, {}},
        {"projectiles.png", 32, 32, 16, {7, 15}}, {"vehicles.png", 64, 64, 16, {}}, {"collectables.png", 32, 32, 20, {}},
        {"misc.png", 64, 64, 8, {}},          {"water.png", 32, 32, 20, {}},       {"levelicons.png", 32, 32, 18, {}},
        {"accessories.png", 32, 32, 8, {}},   {"explosion.png", 32, 32, 6, {}},    {"xtralife.png", 32, 32, 4, {}},
        {"mapicons.png", 16, 16, 2, {}},      {"boss.png", 256, 128, 2, {}},
    };
    for (const Blank& b : sheets) {
        plat::Image img = strip(b.file, b.w, b.h, b.n);
        ASSERT_NE(img, nullptr);
        for (int c = 0; c < b.n; ++c) {
            bool should_be_empty = std::find(b.empty.begin(), b.empty.end(), c) != b.empty.end();
            EXPECT_EQ(opaque_count(img, c) == 0, should_be_empty) << b.file << " cell " << c;
        }
    }
}

// The pibbit faces left: its long beak reaches the left edge of the cell
// while its back stays clear of the right edge, and it stands on the bottom row.
TEST_F(Art, PibbitFacesLeftAndStandsOnTheCellFloor) {
    plat::Image img = strip("pibbit.png", 32, 32, 30);
    ASSERT_NE(img, nullptr);
    for (int cell : {0, 1, 2, 3, 4}) {
        int left = 32, right = -1, bottom = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (alpha(pixel(img, cell, x, y))) left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
        EXPECT_LE(left, 1) << "cell " << cell;
        EXPECT_LE(right, 31) << "cell " << cell;
        EXPECT_GE(bottom, 30) << "cell " << cell;
    }
}

// Accessories are worn on cell 0 of the pibbit, over its head: each one
// touches the standing pibbit and is centred near its head (13, 15).
TEST_F(Art, AccessoriesSitOnTheStandingPibbitsHead) {
    plat::Image body = strip("pibbit.png", 32, 32, 30);
    plat::Image acc = strip("accessories.png", 32, 32, 8);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(acc, nullptr);
    for (int k = 0; k < 8; ++k) {
        int touching = 0, total = 0;
        double sx = 0, sy = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (!alpha(pixel(acc, k, x, y))) continue;
                ++total;
                sx += x;
                sy += y;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        int X = x + dx, Y = y + dy;
                        near = X >= 0 && Y >= 0 && X < 32 && Y < 32 && alpha(pixel(body, 0, X, Y));
                    }
                touching += near;
            }
        ASSERT_GT(total, 0) << "accessory " << k;
        EXPECT_GT(touching, 0) << "accessory " << k << " floats away from the pibbit";
        EXPECT_LT(std::hypot(sx / total - 13, sy / total - 15), 12) << "accessory " << k;
    }
}

// Shots are drawn flipped upside down when they fly level, so their outline
// is the same upside down.
TEST_F(Art, ShotsAreSymmetricTopToBottom) {
    plat::Image img = strip("projectiles.png", 32, 32, 16);
    ASSERT_NE(img, nullptr);
    for (int cell = 0; cell < 7; ++cell) {
        int differ = 0, opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                bool a = alpha(pixel(img, cell, x, y)) > 0, b = alpha(pixel(img, cell, x, 31 - y)) > 0;
                differ += a != b;
                opaque += a;
            }
        EXPECT_LE(differ * 20, opaque) << "shot " << cell + 1;
    }
}

// The walking boss is held with its centre 16 pixels above the floor, so its
// feet must stand on row 80 with nothing below; its damage overlay may only
// mark the boss itself.
TEST_F(Art, BossStandsOnRowEightyAndDamageStaysOnTheBosses) {
    plat::Image boss = strip("boss.png", 256, 128, 2);
    plat::Image damage = strip("damage.png", 8, 128, 64);
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(damage, nullptr);
    int lowest = -1;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            if (alpha(pixel(boss, 0, x, y))) lowest = std::max(lowest, y);
    EXPECT_EQ(lowest, 80);
    for (int b = 0; b < 2; ++b) {
        int marks = 0;
        for (int strip_i = 0; strip_i < 32; ++strip_i)
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 8; ++x) {
                    if (!alpha(pixel(damage, b * 32 + strip_i, x, y))) continue;
                    ++marks;
                    EXPECT_GT(alpha(pixel(boss, b, strip_i * 8 + x, y)), 0)
                        << "boss " << b << " strip " << strip_i << " marks thin air at " << x << "," << y;
                }
        EXPECT_GT(marks, 200) << "boss " << b;
    }
}

// An actor on an elevator stands on its centre line: the top half is empty
// and the board spans about the 64 pixels an actor can stand on.
TEST_F(Art, ElevatorIsWalkedOnAtItsMiddle) {
    plat::Image img = plat::LoadImage("media\\images\\elevator.png");
    ASSERT_NE(img, nullptr);
    const int w = plat::ImageWidth(img), h = plat::ImageHeight(img);
    EXPECT_EQ(w, 64);
    int top = h, left = w, right = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(pixel(img, 0, x, y))) top = std::min(top, y), left = std::min(left, x), right = std::max(right, x);
    EXPECT_GE(top, h / 2 - 1);
    EXPECT_LE(top, h / 2 + 1);
    EXPECT_GE(right - left + 1, 60);
}

// Cages and portals stand on the bottom of their 64 x 64 cells; the unarmed
// hand shows nothing.
TEST_F(Art, CagesAndPortalsStandOnTheirCellFloor) {
    plat::Image img = strip("misc.png", 64, 64, 8);
    ASSERT_NE(img, nullptr);
    for (int c = 0; c < 8; ++c) {
        int bottom = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (alpha(pixel(img, c, x, y))) bottom = std::max(bottom, y);
        EXPECT_GE(bottom, 61) << "cell " << c;
    }
}

// The water surface belongs at the bottom of the cell above the water.
TEST_F(Art, WaterSurfaceSitsOnTheBottomOfItsCell) {
    plat::Image img = strip("water.png", 32, 32, 20);
    ASSERT_NE(img, nullptr);
    for (int f = 0; f < 20; ++f) {
        int top = 32;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (alpha(pixel(img, f, x, y))) top = std::min(top, y);
        EXPECT_GE(top, 18) << "frame " << f;
        for (int x = 0; x < 32; ++x) EXPECT_GT(alpha(pixel(img, f, x, 31)), 0) << "frame " << f;
    }
}

// The far and near layers repeat every 640 pixels and move up into view from
// below, so their left and right edges must meet and their top row must be
// clear (it would show as a hard line). The title sky is also drawn twice
// side by side.
TEST_F(Art, BackdropLayersRepeatWithoutASeam) {
    auto edge_gap = [](const plat::Image& img) {
        double sum = 0;
        for (int y = 0; y < 480; ++y) {
            uint32_t a = pixel(img, 0, 0, y), b = pixel(img, 0, 639, y);
            for (int s = 0; s < 32; s += 8) sum += std::abs(int((a >> s) & 255) - int((b >> s) & 255));
        }
        return sum / (480 * 4);
    };
    std::vector<std::string> layers = {"mg0", "fg0"};
    for (int t : themes()) layers.push_back("mg" + std::to_string(t)), layers.push_back("fg" + std::to_string(t));
    for (const std::string& f : layers) {
        plat::Image img = plat::LoadImage("media\\backdrops\\" + f + ".png");
        ASSERT_NE(img, nullptr) << f;
        EXPECT_LT(edge_gap(img), 12.0) << f;
        for (int x = 0; x < 640; ++x) {
            if (alpha(pixel(img, 0, x, 0)) != 0) {
                ADD_FAILURE() << f << " has paint on its top row at x " << x;
                break;
            }
        }
    }
    for (int t : themes()) {
        plat::Image bg = plat::LoadImage("media\\backdrops\\bg" + std::to_string(t) + ".png");
        ASSERT_NE(bg, nullptr);
        if (t == 1) {
            EXPECT_LT(edge_gap(bg), 12.0) << "bg1 is the title sky, drawn twice side by side";
        }
        EXPECT_EQ(alpha(pixel(bg, 0, 320, 240)), 255) << "bg" << t << " is the back of everything";
    }
}

// Under a pit the player sees the layers behind the map, some rows below
// their crest. There they must not pass for ground to land on: a pale
// expanse (snow, sand) reads as a slope or a beach. Between 60 and 140 rows
// under each column's crest at most 40% of a layer may be lighter than
// luminance 170, the skies' cloud banks too.
TEST_F(Art, LayersBehindTheMapDarkenBelowTheirCrest) {
    for (int t : themes()) {
        for (const std::string f : {"mg", "fg"}) {
            const std::string name = f + std::to_string(t);
            plat::Image img = plat::LoadImage("media\\backdrops\\" + name + ".png");
            ASSERT_NE(img, nullptr) << name;
            long seen = 0, pale = 0;
            for (int x = 0; x < 640; x += 2) {
                int crest = 0;
                while (crest < 480 && alpha(pixel(img, 0, x, crest)) < 128) ++crest;
                for (int y = crest + 60; y < std::min(480, crest + 140); ++y) {
                    const uint32_t p = pixel(img, 0, x, y);
                    if (alpha(p) < 128) continue;
                    const double lum = 0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255);
                    ++seen;
                    pale += lum > 170;
                }
            }
            ASSERT_GT(seen, 0) << name;
            EXPECT_LE(double(pale) / double(seen), 0.40) << name << ": " << pale << " of " << seen
                                                         << " pixels under the crest are pale";
        }
    }
}

// Glyphs are white so a colour can tint them, sit in the left part of their
// cell (the advance), and the capitals are centred in height.
TEST_F(Art, FontGlyphsAreWhiteLeftAlignedAndCentred) {
    for (const FontCells& f : fonts()) {
        plat::Image img = plat::LoadAnimImage("media\\fonts\\" + f.file, f.cellw, f.cellh, 0, 64);
        ASSERT_NE(img, nullptr) << f.file;
        for (int c = 0; c < 64; ++c) {
            int brightest = 0, right = -1, top = f.cellh, bottom = -1;
            for (int y = 0; y < f.cellh; ++y)
                for (int x = 0; x < f.cellw; ++x) {
                    uint32_t p = pixel(img, c, x, y);
                    int grey = int((p >> 8) & 255);
                    if (alpha(p) > 200 && grey > 200) {
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                    if (alpha(p) > 200) brightest = std::max(brightest, grey);
                }
            SCOPED_TRACE(f.file + " glyph " + char(33 + c));
            EXPECT_GE(brightest, 220);
            EXPECT_LT(right, f.advance);
            if (c >= 32 && c <= 57 && c != 48) {  // capitals but Q, which has a tail
                double middle = (top + bottom) / 2.0;
                EXPECT_NEAR(middle, f.cellh / 2.0, 2.5);
            }
        }
    }
}

// White and tinted text must stand on any backdrop, the palest too: set over
// white, a glyph's fill has to be walled in by dark outline. A flood from the
// cell's border through every pixel lighter than luminance 100 may reach only
// a sliver of the fill (antialiased corners), never the glyph's body.
TEST_F(Art, FontOutlinesWallTheFillOffFromAWhiteBackdrop) {
    for (const FontCells& f : fonts()) {
        plat::Image img = plat::LoadAnimImage("media\\fonts\\" + f.file, f.cellw, f.cellh, 0, 64);
        ASSERT_NE(img, nullptr) << f.file;
        const int w = f.cellw, h = f.cellh;
        long fill = 0, reached = 0;
        for (int c = 0; c < 64; ++c) {
            std::vector<char> light(std::size_t(w) * h), seen(std::size_t(w) * h, 0), is_fill(std::size_t(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t p = pixel(img, c, x, y);
                    const double a = alpha(p) / 255.0;
                    const double lum = 0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255);
                    light[std::size_t(y) * w + x] = a * lum + (1 - a) * 255 > 100;
                    is_fill[std::size_t(y) * w + x] = alpha(p) > 200 && lum > 200;
                }
            std::vector<std::pair<int, int>> todo;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) todo.push_back({x, y});
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const std::size_t i = std::size_t(y) * w + x;
                if (seen[i] || !light[i]) continue;
                seen[i] = 1;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) todo.push_back({x + dx, y + dy});
            }
            for (std::size_t i = 0; i < is_fill.size(); ++i) {
                fill += is_fill[i];
                reached += is_fill[i] && seen[i];
            }
        }
        ASSERT_GT(fill, 0) << f.file;
        EXPECT_LE(double(reached) / double(fill), 0.05) << f.file << ": " << reached << " of " << fill
                                                        << " fill pixels reached from outside";
    }
}

// The level-select map and the ending are opaque full pictures.
TEST_F(Art, FullScreenPicturesAreOpaque) {
    for (const char* f : {"nz", "end"}) {
        plat::Image img = plat::LoadImage(std::string("media\\backdrops\\") + f + ".png");
        ASSERT_NE(img, nullptr);
        for (int y = 0; y < 480; y += 7)
            for (int x = 0; x < 640; x += 7) ASSERT_EQ(alpha(pixel(img, 0, x, y)), 255) << f;
    }
}

}  // namespace
}  // namespace content_test
