// Reading back what the game reads: a compiled map through the game's own
// tile-map reader, the level table and the numbers of the other tables that
// the checker needs.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "check_types.hpp"
#include "shared/level_source.hpp"

struct MappyMap;

namespace levels {

// key=value rows of one of the game's tables: row id -> key -> value text.
using Table = std::map<int, std::map<std::string, std::string>>;
// Reads a table the way the game does (split at the first "=", keys lower-cased).
Table ReadTable(const std::string& path, const std::string& rowkey);

// The pibbit's numbers and the vehicle seats from actors.dat and vehicles.dat
// in a folder of tables (the game folder's data, or the sources of the tables).
Physics ReadPhysics(const std::string& tables_dir);

// Loads data/levels/<n>.fmp of a game folder with the tile-map reader. The
// headless platform must be installed with its root at the game folder.
// Throws LevelError when the file is missing or damaged.
std::shared_ptr<MappyMap> LoadCompiledMap(int number);

// The cells of a loaded map as the checker sees them.
CheckInput CheckInputOf(const MappyMap& map, int number, int time, const std::string& file);
// The same, straight from a source (what the compiled map will hold).
CheckInput CheckInputOf(const LevelSource& level);

// Messages about a compiled map point into its source when the sizes agree.
void PointIntoSource(CheckInput& input, const LevelSource& level);

}  // namespace levels
