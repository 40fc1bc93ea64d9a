// Level sources: the text files under content/levels that describe each
// level (a header of key = value lines and three grids of one character per
// map cell), and the shared legend that says what each character means.
//
// Every problem is reported as a LevelError whose text starts with
// "file:line:column: ", the way compilers report, so an editor can jump there.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace levels {

struct LevelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "file:line:column: text" (column 0 leaves the column out).
std::string Located(const std::string& file, int line, int column, const std::string& text);

// What a terrain character stands for. Each kind has one look per theme;
// the compiler picks the tile from the cell's neighbours.
enum class Terrain : uint8_t {
    Empty,
    Earth,     // solid ground, covered (grass, snow, moss...) where open to the sky
    Rock,      // solid stone
    Brick,     // solid masonry
    Ice,       // solid ice
    Ledge,     // stood on from above, passed from below and the sides
    Water,     // swum in
    Spikes,    // harms whoever walks into the cell
    Lava,      // harms, animated
    Decor,     // a small plant or crystal in front of the backdrop, not solid
    Backwall,  // a dark wall behind the playfield, not solid
    Column,    // a tree trunk or pillar behind the playfield, not solid
};

// Pieces of the front layer, drawn over every object.
enum class Front : uint8_t { Empty, Foliage, Bush, Hanging };

enum class Theme : uint8_t { Meadow, Forest, Caves, Lake, Mountains, Volcano, Night, Skies };

const char* TerrainName(Terrain t);
const char* ThemeName(Theme t);
bool IsSolid(Terrain t);  // all four quarters solid

// The game's object codes (user1 of the object layer).
namespace code {
constexpr int player = 1, cage = 2, enemy_first = 3, enemy_last = 10, portal_first = 11, portal_last = 17,
              boss = 18, letter_first = 19, letter_last = 23, vehicle0 = 26, vehicle1 = 27,
              elevator_vertical = 28, elevator_horizontal = 29, elevator_stop = 31, captive = 32;
}
// True for the codes the game makes something of.
bool KnownCode(int c);
// "cage", "enemy kind 3", "letter T"...
std::string CodeName(int c);

struct Legend {
    std::map<char, Terrain> terrain;
    std::map<char, int> objects;  // character -> object code
    std::map<char, Front> front;

    // Lines "section character meaning", e.g. "terrain # earth" or
    // "objects C cage"; ";" starts a comment. '.' must be empty in every section.
    static Legend Parse(const std::string& text, const std::string& file);
    static Legend Load(const std::string& path);
};

struct LevelSource {
    std::string file;
    int number = 0;  // 1..16
    std::string name;
    Theme theme = Theme::Meadow;
    int song = 0;
    int fg = -1, mg = -1, bg = -1;  // backdrop numbers, -1 none
    int time = -1;                  // seconds to survive, -1 untimed
    int iconx = 0, icony = 0;       // on the level-select map
    int width = 0, height = 0;      // in cells

    std::vector<Terrain> terrain;  // row by row
    std::vector<int> objects;      // object codes, 0 none
    std::vector<Front> front;

    // Source line of each row of each grid (0 terrain, 1 objects, 2 front),
    // and of each header key, for messages.
    std::vector<int> rowline[3];
    std::map<std::string, int> keyline;

    Terrain at(int c, int r) const { return terrain[static_cast<size_t>(r) * width + c]; }
    int object(int c, int r) const { return objects[static_cast<size_t>(r) * width + c]; }
    Front frontat(int c, int r) const { return front[static_cast<size_t>(r) * width + c]; }
    // "file:line:column" of a cell in a grid (default: the object grid).
    std::string where(int c, int r, int grid = 1) const;
    std::string wherekey(const std::string& key) const;
};

// Reads one level. Throws LevelError naming file, line and column.
LevelSource ParseLevel(const std::string& text, const std::string& file, const Legend& legend);
LevelSource LoadLevel(const std::string& path, const Legend& legend);

// Every "*.lvl" file of a folder, sorted by level number; checks that the
// numbers are 1..count without gaps or repeats.
std::vector<LevelSource> LoadLevels(const std::string& folder, const Legend& legend);

// x of level i's name on the level-select screen, and the widest name that fits.
int NameX(int level);
int MaxNameLength(int level);

std::string ReadText(const std::string& path);

}  // namespace levels
