// Shared pieces of the game's art: the palette every picture draws from and
// the figures that appear in more than one picture.
#pragma once

#include <cstdint>
#include <string>

#include "kit/canvas.hpp"
#include "kit/sheet.hpp"

namespace art {

// ---- palette (0xRRGGBB) ----------------------------------------------------
// One small set of colours for everything, so sprites and backdrops match.
namespace pal {
constexpr uint32_t ink = 0x22182a;     // outlines
constexpr uint32_t ink2 = 0x3f2c40;    // inner lines
constexpr uint32_t white = 0xf6f2e4;
constexpr uint32_t cream = 0xe9dcae;
constexpr uint32_t brown1 = 0x4b2f22;
constexpr uint32_t brown2 = 0x71492f;
constexpr uint32_t brown3 = 0x9a6a40;
constexpr uint32_t brown4 = 0xc4935c;
constexpr uint32_t beak = 0xe0b96a;
constexpr uint32_t beak2 = 0xa97a3a;
constexpr uint32_t leg = 0xdd8f45;
constexpr uint32_t green1 = 0x1d4429;
constexpr uint32_t green2 = 0x2e6b3c;
constexpr uint32_t green3 = 0x4f9a45;
constexpr uint32_t green4 = 0x93c95a;
constexpr uint32_t blue1 = 0x1b2b55;
constexpr uint32_t blue2 = 0x2a5899;
constexpr uint32_t blue3 = 0x4f8fd0;
constexpr uint32_t blue4 = 0x9fd0f0;
constexpr uint32_t red1 = 0x76202a;
constexpr uint32_t red2 = 0xc23a2e;
constexpr uint32_t red3 = 0xec6a3e;
constexpr uint32_t orange = 0xf2a233;
constexpr uint32_t yellow = 0xf7d85c;
constexpr uint32_t purple1 = 0x3c2357;
constexpr uint32_t purple2 = 0x6a3d8f;
constexpr uint32_t purple3 = 0xa774cc;
constexpr uint32_t pink = 0xea8eab;
constexpr uint32_t grey1 = 0x383d48;
constexpr uint32_t grey2 = 0x5e6574;
constexpr uint32_t grey3 = 0x9198a5;
constexpr uint32_t grey4 = 0xc7ccd4;
constexpr uint32_t teal = 0x3aa6a0;
}  // namespace pal

// ---- the pibbit ---------------------------------------------------------------
// A pose of the pibbit in a 32 x 32 cell, facing left, feet on the bottom row
// unless the pose lifts them.
struct Pose {
    double bx = 19.6, by = 20;   // body centre
    double tilt = 0;             // body turn, radians (positive = nose down)
    double beak = 0.12;          // beak angle from horizontal (positive = down)
    // feet as offsets from the hips; the knee bends forwards (to the left)
    double f1x = -1, f1y = 8;    // front leg
    double f2x = 1, f2y = 8;     // back leg
    bool legs = true;
    int eye = 0;                 // 0 open, 1 shut, 2 crossed out (dead)
    bool upside = false;         // flipped on its back
};

// Draws the pibbit with `pose`; the caller's transform places the cell.
void draw_pibbit(cairo_t* cr, const Pose& pose);
// Standing pose: cell 0 of the player sheet, the base of every accessory.
Pose stand_pose();

// A shot of weapon w (1..7) centred in a 32 x 32 cell.
void draw_shot(cairo_t* cr, int w);

// ---- sheet writers -----------------------------------------------------------
// Each writes one file under `dir` (media/images).
void make_pibbit(const std::string& dir);
void make_accessories(const std::string& dir);
void make_mapicons(const std::string& dir);
void make_enemies(const std::string& dir);
void make_waterenemies(const std::string& dir);
void make_projectiles(const std::string& dir);
void make_vehicles(const std::string& dir);
void make_collectables(const std::string& dir, const kit::Font& font);
void make_misc(const std::string& dir);
void make_water(const std::string& dir);
void make_levelicons(const std::string& dir);
void make_effects(const std::string& dir);  // elevator, explosion, xtralife, bubble
void make_logo(const std::string& dir, const kit::Font& font);
void make_bosses(const std::string& dir);    // boss.png and damage.png

// ---- backdrops (media/backdrops) -------------------------------------------------
void make_title_backdrops(const std::string& dir);
void make_theme_backdrops(const std::string& dir);
void make_levelmap(const std::string& dir, const kit::Font& font);
void make_ending(const std::string& dir);
// Where the level stops lie on the level-select map (levelx, levely).
extern const kit::P kLevelStops[16];

// Writes a sprite sheet with hard alpha and outlines.
void save_sprites(const kit::Sheet& sheet, const std::string& path);

}  // namespace art
