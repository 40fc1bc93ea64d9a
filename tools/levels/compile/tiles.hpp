// Tile art of the levels, drawn with the content set's palette and outline
// style: one look per theme for every terrain kind and front piece, with the
// variants that the compiler picks from a cell's neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/level_source.hpp"

namespace levels {

constexpr int kTile = 32;
// 32 x 32 pixels, 0xAARRGGBB, alpha 0 (transparent) or 255.
using Tile = std::vector<uint32_t>;

// Open sides of a solid cell: a side is open when its neighbour is not solid.
enum Open : int {
    kOpenN = 1, kOpenE = 2, kOpenS = 4, kOpenW = 8,
    // Inner corners: the diagonal neighbour is open while both sides next to it are closed.
    kNotchNE = 16, kNotchSE = 32, kNotchSW = 64, kNotchNW = 128,
};

constexpr int kWaterFrames = 8;
constexpr int kLavaFrames = 8;

// Earth, rock, brick or ice with the given open sides; variant 0..2 changes
// the texture only, so neighbours of one material still join up.
Tile DrawSolid(Theme theme, Terrain material, int open, int variant);
// A ledge; left_end/right_end: the ledge stops there (no ledge or wall beside it).
Tile DrawLedge(Theme theme, bool left_end, bool right_end);
// A ledge set into the ground (solid below it): the plank over the material
// below, drawn as a solid cell with the given open sides, so no pocket of
// background shows under the plank.
Tile DrawSetInLedge(Theme theme, Terrain below, int open, int variant, bool left_end, bool right_end);
// Water and lava, frame 0..k-1 of their loops; top: open air above; lava
// variants 0..2 differ inside the cell only.
Tile DrawWater(Theme theme, bool top, int frame);
Tile DrawLava(Theme theme, bool top, int frame, int variant);
// Spikes growing from the solid side: 0 floor (pointing up), 1 ceiling, 2 left wall, 3 right wall.
Tile DrawSpikes(Theme theme, int from);
Tile DrawDecor(Theme theme, int variant);
// Back wall: open sides as for solids.
Tile DrawBackwall(Theme theme, int open, int variant);
// A trunk or pillar: top, bottom: the column ends there (a trunk that goes
// on into a crown above does not end).
Tile DrawColumn(Theme theme, bool top, bool bottom);

// Front pieces. Bush: open sides and inner corners toward cells that are not
// bush; trunk: a trunk grows into it from the cell below. Hanging: top (hangs
// from what is above), bottom (the strands end here).
Tile DrawFoliage(Theme theme, int variant);
Tile DrawBush(Theme theme, int open, int variant, bool trunk = false);
Tile DrawHanging(Theme theme, bool top, bool bottom, int variant);

// A fixed per-cell number for variants, the same on every build.
int CellHash(int c, int r);

}  // namespace levels
