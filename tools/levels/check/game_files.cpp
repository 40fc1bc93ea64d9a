/*
 * Builds the checker's inputs from the game's files. Key=value tables are read line by line into
 * numbered rows, and the pibbit's and vehicles' numbers are taken from two of them, with the
 * defaults of Physics as fallback. A compiled map is loaded through the tile-map reader, and a
 * CheckInput is made either from that map's two layers or straight from a level source.
 * PointIntoSource then swaps the map's cell locations for the source's when the sizes match.
 */
#include "game_files.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "compile/compile.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace levels {

Table ReadTable(const std::string& path, const std::string& rowkey) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LevelError(path + ": cannot be read");
    Table table;
    int row = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping carriage returns makes files with CRLF line endings give the same keys and
        // values.
        std::erase(line, '\r');
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string value = line.substr(eq + 1);
        // A row-key line starts a new row, and later keys belong to it until the next one; keys
        // before any row-key line land in row 0, and a repeated key keeps its last value. For
        // example "ID=3" then "Time=90" gives table[3]["time"] = "90".
        if (key == rowkey) {
            row = std::atoi(value.c_str());
            continue;
        }
        table[row][key] = value;
    }
    return table;
}

Physics ReadPhysics(const std::string& tables_dir) {
    Physics p;
    const Table actors = ReadTable(tables_dir + "/actors.dat", "actorid");
    const Table vehicles = ReadTable(tables_dir + "/vehicles.dat", "id");
    // A missing row or key keeps the default; text that strtof cannot read gives 0.
    auto number = [](const Table& t, int row, const std::string& key, float fallback) {
        auto r = t.find(row);
        if (r == t.end()) return fallback;
        auto k = r->second.find(key);
        return k == r->second.end() ? fallback : std::strtof(k->second.c_str(), nullptr);
    };
    p.speed = number(actors, 0, "speed", p.speed);
    p.breath = number(actors, 0, "breath", p.breath);
    for (int k = 0; k < 2; ++k) {
        // Seat offsets are cut toward zero to whole pixels, so 22.7 becomes 22 and -14.5 becomes
        // -14.
        p.seat_x[k] = static_cast<float>(static_cast<int>(number(vehicles, k, "topx", p.seat_x[k])));
        p.seat_y[k] = static_cast<float>(static_cast<int>(number(vehicles, k, "topy", p.seat_y[k])));
    }
    return p;
}

std::shared_ptr<MappyMap> LoadCompiledMap(int number) {
    TileMapInit();
    const std::string path = "data\\levels\\" + std::to_string(number) + ".fmp";
    if (plat::FileType(path) != 1) throw LevelError(plat::ResolvePath(path) + ": no such map");
    auto map = std::make_shared<MappyMap>();
    map->MapLoad(path, 2);
    if (map->maperror != MAPERR_NONE)
        throw LevelError(plat::ResolvePath(path) + ": the tile-map reader reports error " + std::to_string(map->maperror));
    map->MapInitAnims();
    return map;
}

CheckInput CheckInputOf(const MappyMap& constmap, int number, int time, const std::string& file) {
    // MapGetBlock reads through the map's current layer, so the const map is switched to layer 0
    // (terrain) and layer 1 (objects) for every cell, and the caller's layer is put back at the
    // end.
    MappyMap& map = const_cast<MappyMap&>(constmap);
    CheckInput in;
    in.number = number;
    in.width = map.mapwidth;
    in.height = map.mapheight;
    in.time = time;
    in.file = file;
    in.cells.resize(static_cast<size_t>(in.width) * in.height);
    const int layer = map.mapcurlyr;
    for (int r = 0; r < in.height; ++r)
        for (int c = 0; c < in.width; ++c) {
            CheckCell& cell = in.cells[static_cast<size_t>(r) * in.width + c];
            map.mapcurlyr = 0;
            const BLKSTR& t = map.MapGetBlock(c, r);
            cell.quarters = static_cast<uint8_t>((t.tl ? 1 : 0) | (t.tr ? 2 : 0) | (t.bl ? 4 : 0) | (t.br ? 8 : 0));
            cell.kind = t.user2;
            cell.lava = cell.kind == kKindHazard && map.mappt.get(c, r, 0) < 0;  // spikes stand still
            map.mapcurlyr = 1;
            cell.code = map.MapGetBlock(c, r).user1;
        }
    map.mapcurlyr = layer;
    // Only where is set here; where_key stays empty and fg and mg stay -1 until PointIntoSource or
    // the caller fills them.
    in.where = [file](int c, int r) { return file + ": cell " + std::to_string(c) + "," + std::to_string(r); };
    return in;
}

CheckInput CheckInputOf(const LevelSource& lv) {
    CheckInput in;
    in.number = lv.number;
    in.width = lv.width;
    in.height = lv.height;
    in.time = lv.time;
    in.file = lv.file;
    in.cells.resize(static_cast<size_t>(lv.width) * lv.height);
    for (int r = 0; r < lv.height; ++r)
        for (int c = 0; c < lv.width; ++c) {
            CheckCell& cell = in.cells[static_cast<size_t>(r) * lv.width + c];
            const Terrain t = lv.at(c, r);
            // Solid terrain fills all four quarters and a ledge only the top two (bits 0 and 1);
            // the ledge test comes second, so a ledge ends with 3 either way.
            if (IsSolid(t)) cell.quarters = 15;
            if (t == Terrain::Ledge) cell.quarters = 3;
            if (t == Terrain::Water) cell.kind = kKindWater;
            if (t == Terrain::Spikes || t == Terrain::Lava) cell.kind = kKindHazard;
            cell.lava = t == Terrain::Lava;
            cell.code = lv.object(c, r);
        }
    PointIntoSource(in, lv);
    return in;
}

void PointIntoSource(CheckInput& in, const LevelSource& lv) {
    // Sizes that disagree keep the map's own cell locations, so a message never names a source
    // cell that the map lacks.
    if (in.width != lv.width || in.height != lv.height) return;
    in.file = lv.file;
    // Object problems point at the object grid, terrain ones would do as well:
    // both rows hold the same columns.
    in.where = [lv](int c, int r) { return lv.where(c, r, 1); };
    in.where_key = [lv](const std::string& key) { return lv.wherekey(key); };
    in.fg = lv.fg;
    in.mg = lv.mg;
}

}  // namespace levels
