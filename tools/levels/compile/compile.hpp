// The level compiler: a level source becomes the FMP map the game loads
// (terrain layer 0 with its tile kinds and quarter collision, object layer 1,
// front layer 2, tile graphics and block animations), and the set of levels
// becomes data/levels.dat.
#pragma once

#include <string>
#include <vector>

#include "fmp/fmp_writer.hpp"
#include "shared/level_source.hpp"

namespace levels {

// Tile kinds of the terrain layer (user2).
constexpr int kKindHazard = 1;
constexpr int kKindWater = 2;

// Ticks each frame of the water and lava loops shows (andelay + 1).
constexpr int kWaterTicks = 8;
constexpr int kLavaTicks = 6;

fmp::Map CompileLevel(const LevelSource& level);

// The text of data/levels.dat: one row per level with every key given.
std::string LevelsDat(const std::vector<LevelSource>& levels);

}  // namespace levels
