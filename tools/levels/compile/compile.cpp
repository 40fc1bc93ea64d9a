/*
 * Turns one LevelSource into an fmp::Map, and the whole level list into the text of levels.dat.
 * CompileLevel walks the grid once, row by row. For each cell it reads the neighbours to decide
 * which drawing the cell needs: open sides, plank ends, liquid surface, spike facing. It asks the
 * Bank for that graphic under a text key, wraps it in a block with collision quarters and a kind
 * in user2, and stores the block index, or a negative animation value, in layer 0. Objects go to
 * layer 1 and front art to layer 2. The Bank keeps one copy per key, so each key must name every
 * input of its draw call.
 */
#include "compile.hpp"

#include <map>
#include <sstream>
#include <tuple>

#include "tiles.hpp"

namespace levels {

namespace {

// Collects graphics, block structures and animations without repeats.
// Graphic 0 and block structure 0 stay empty: the game never draws graphic 0
// and reads block 0 beyond the map's edges.
class Bank {
public:
    // Pushes the reserved empty graphic and block first, so every index handed out later is at
    // least 1 and callers can use 0 to mean nothing. The bank holds only a reference, so the map
    // must outlive it.
    explicit Bank(fmp::Map& map) : map_(map) {
        map_.graphics.push_back(fmp::Graphic::Filled(kTile, kTile, 0x00000000));
        map_.blocks.push_back(fmp::Block{});
    }

    // Returns the index stored under key, calling draw only on the first request for that key. A
    // later call with the same key never draws, so the key must carry every argument the picture
    // depends on; otherwise two different tiles would share one graphic. Indices count up from 1
    // in first-request order.
    template <class Draw>
    int graphic(const std::string& key, Draw draw) {
        auto it = graphics_.find(key);
        if (it != graphics_.end()) return it->second;
        fmp::Graphic g;
        g.argb = draw();
        map_.graphics.push_back(std::move(g));
        const int index = static_cast<int>(map_.graphics.size()) - 1;
        graphics_[key] = index;
        return index;
    }

    // quarters: bit 0 tl, 1 tr, 2 bl, 3 br
    int block(int bg, int user1, int user2, int quarters) {
        const auto key = std::make_tuple(bg, user1, user2, quarters);
        auto it = blocks_.find(key);
        if (it != blocks_.end()) return it->second;
        fmp::Block b;
        b.bg = bg;
        b.user1 = user1;
        b.user2 = user2;
        b.tl = quarters & 1;
        b.tr = quarters & 2;
        b.bl = quarters & 4;
        b.br = quarters & 8;
        map_.blocks.push_back(b);
        const int index = static_cast<int>(map_.blocks.size()) - 1;
        blocks_[key] = index;
        return index;
    }

    // A looping animation over the given blocks; the cell value that shows it.
    int anim(const std::string& key, const std::vector<int>& frames, int ticks) {
        auto it = anims_.find(key);
        if (it != anims_.end()) return it->second;
        fmp::Anim a;
        a.type = fmp::kAnimLoopForward;
        a.delay = ticks - 1;
        a.count = ticks - 1;
        a.start = a.cur = static_cast<int32_t>(map_.frames.size());
        map_.frames.insert(map_.frames.end(), frames.begin(), frames.end());
        a.end = static_cast<int32_t>(map_.frames.size());
        map_.anims.push_back(a);
        const int value = -static_cast<int>(map_.anims.size());
        anims_[key] = value;
        return value;
    }

private:
    fmp::Map& map_;
    // Key to the index or cell value already handed out; these maps are what make a repeated
    // request return the same number.
    std::map<std::string, int> graphics_;
    std::map<std::tuple<int, int, int, int>, int> blocks_;
    std::map<std::string, int> anims_;
};

// All four quarter bits: the cell collides everywhere.
constexpr int kAllQuarters = 15;
// Bits 0 and 1 only (top left and top right): a ledge collides on its upper half.
constexpr int kTopQuarters = 3;

}  // namespace

fmp::Map CompileLevel(const LevelSource& lv) {
    fmp::Map map;
    map.header.width = lv.width;
    map.header.height = lv.height;
    map.header.depth = 32;
    map.header.maptype = 1;
    // The bank is made after the header is set and before any layer is filled; its constructor
    // puts graphic 0 and block 0 in place.
    Bank bank(map);
    const Theme theme = lv.theme;
    // The theme name starts every key, so tiles of different themes never share a graphic.
    const std::string tname = ThemeName(theme);

    // Outside the map counts as the cell itself, so edges of the map show no rims.
    auto terrain = [&](int c, int r, Terrain self) {
        // self is what a caller wants reported outside the map. Solids pass their own type, so the
        // map edge reads as closed; spikes pass Empty.
        if (c < 0 || r < 0 || c >= lv.width || r >= lv.height) return self;
        return lv.at(c, r);
    };
    // A side is open when the neighbour there fails the closed-test. A corner notch is set when
    // both sides by that corner are closed but the diagonal cell between them is open. Example:
    // solid to the north and east with an empty north-east cell gives kNotchNE and neither kOpenN
    // nor kOpenE.
    auto openmask = [&](int c, int r, auto closed) {
        int open = 0;
        const bool n = !closed(c, r - 1), e = !closed(c + 1, r), s = !closed(c, r + 1), w = !closed(c - 1, r);
        if (n) open |= kOpenN;
        if (e) open |= kOpenE;
        if (s) open |= kOpenS;
        if (w) open |= kOpenW;
        if (!n && !e && !closed(c + 1, r - 1)) open |= kNotchNE;
        if (!s && !e && !closed(c + 1, r + 1)) open |= kNotchSE;
        if (!s && !w && !closed(c - 1, r + 1)) open |= kNotchSW;
        if (!n && !w && !closed(c - 1, r - 1)) open |= kNotchNW;
        return open;
    };

    // A ledge with solid ground under it is set into that ground: it fills its
    // cell, and the solids around it join it without a rim.
    auto set_in = [&](int c, int r) {
        return terrain(c, r, Terrain::Empty) == Terrain::Ledge && IsSolid(terrain(c, r + 1, Terrain::Ledge));
    };
    // The closed-test for solids: a set-in ledge counts as closed, so the ground beside it draws
    // no rim against it.
    auto fills = [&](int c, int r, Terrain self) { return IsSolid(terrain(c, r, self)) || set_in(c, r); };

    std::vector<int32_t>& layer0 = map.layer(0);
    std::vector<int32_t>& layer1 = map.layer(1);
    std::vector<int32_t>& layer2 = map.layer(2);
    // One int per cell, row-major, index r * width + c. Layers 1 and 2 are copies of the all-zero
    // layer 0, so cells with no object or front art stay 0.
    layer0.assign(static_cast<size_t>(lv.width) * lv.height, 0);
    layer1 = layer0;
    layer2 = layer0;

    for (int r = 0; r < lv.height; ++r) {
        for (int c = 0; c < lv.width; ++c) {
            const size_t i = static_cast<size_t>(r) * lv.width + c;
            const Terrain t = lv.at(c, r);
            // CellHash is never negative, so variant is 0, 1 or 2 and fixed for a given cell.
            // Neighbouring cells of one kind can therefore get different drawings.
            const int variant = CellHash(c, r) % 3;
            int value = 0;
            switch (t) {
            case Terrain::Empty: break;
            case Terrain::Earth:
            case Terrain::Rock:
            case Terrain::Brick:
            case Terrain::Ice: {
                // Out-of-map cells count as the same material, so a solid at the map edge shows no
                // outline there.
                const int open = openmask(c, r, [&](int x, int y) { return fills(x, y, t); });
                // Theme, material, open flags and variant: exactly the arguments DrawSolid takes.
                const std::string key = tname + ":" + TerrainName(t) + ":" + std::to_string(open) + ":" + std::to_string(variant);
                const int g = bank.graphic(key, [&] { return DrawSolid(theme, t, open, variant); });
                value = bank.block(g, 0, 0, kAllQuarters);
                break;
            }
            case Terrain::Ledge: {
                auto holds = [&](int x, int y) {
                    const Terrain n = terrain(x, y, t);
                    return n == Terrain::Ledge || IsSolid(n);
                };
                // le and re are true when the neighbour on that side is neither ledge nor solid,
                // i.e. the plank ends in this cell.
                const bool le = !holds(c - 1, r), re = !holds(c + 1, r);
                int g = 0;
                // A set-in ledge is drawn as the solid under it with the plank on top. Its open
                // flags are measured as if the cell were that solid, so they match the ground
                // around it.
                if (set_in(c, r)) {
                    const Terrain below = terrain(c, r + 1, t);
                    const int open = openmask(c, r, [&](int x, int y) { return fills(x, y, below); });
                    const std::string key = tname + ":setin:" + TerrainName(below) + ":" + std::to_string(open) + ":" +
                                            std::to_string(variant) + std::to_string(le) + std::to_string(re);
                    g = bank.graphic(key, [&] { return DrawSetInLedge(theme, below, open, variant, le, re); });
                } else {
                    const std::string key = tname + ":ledge:" + std::to_string(le) + std::to_string(re);
                    g = bank.graphic(key, [&] { return DrawLedge(theme, le, re); });
                }
                // Both kinds of ledge get only the top quarters.
                value = bank.block(g, 0, 0, kTopQuarters);
                break;
            }
            case Terrain::Water:
            case Terrain::Lava: {
                const bool water = t == Terrain::Water;
                const Terrain above = terrain(c, r - 1, t);
                // top marks the surface: the cell above is neither the same liquid nor solid.
                // Above the top row counts as the same liquid, so liquid there shows no surface.
                const bool top = above != t && !IsSolid(above);
                // Water's key has no variant because DrawWater takes none; lava's key includes it.
                const std::string key = tname + (water ? ":water:" + std::to_string(top)
                                                       : ":lava:" + std::to_string(top) + ":" + std::to_string(variant));
                std::vector<int> frames;
                const int count = water ? kWaterFrames : kLavaFrames;
                // One graphic and one block per frame. Each block carries the tile kind in user2
                // and quarters 0, so liquid never collides and only user2 tells water from hazard.
                for (int f = 0; f < count; ++f) {
                    const int g = bank.graphic(key + ":" + std::to_string(f), [&] {
                        return water ? DrawWater(theme, top, f) : DrawLava(theme, top, f, variant);
                    });
                    frames.push_back(bank.block(g, 0, water ? kKindWater : kKindHazard, 0));
                }
                // The animation key is the base graphic key, so each distinct liquid look becomes
                // one animation, shared by every cell with that look.
                value = bank.anim(key, frames, water ? kWaterTicks : kLavaTicks);
                break;
            }
            case Terrain::Spikes: {
                // Spikes on spikes stand like the bed below them, even beside a wall.
                const Terrain below = terrain(c, r + 1, Terrain::Empty);
                // from picks what the spikes grow out of: 0 floor, 1 ceiling, 2 left wall, 3 right
                // wall. The tests run in that order and the first match wins, so a cell with both
                // floor and wall gets 0. When nothing holds the spikes, from stays 0. Outside the
                // map counts as Empty here.
                int from = 0;
                if (IsSolid(below) || below == Terrain::Ledge || below == Terrain::Spikes) from = 0;
                else if (IsSolid(terrain(c, r - 1, Terrain::Empty))) from = 1;
                else if (IsSolid(terrain(c - 1, r, Terrain::Empty))) from = 2;
                else if (IsSolid(terrain(c + 1, r, Terrain::Empty))) from = 3;
                const int g = bank.graphic(tname + ":spikes:" + std::to_string(from), [&] { return DrawSpikes(theme, from); });
                // Hazard kind with no collision quarters.
                value = bank.block(g, 0, kKindHazard, 0);
                break;
            }
            case Terrain::Decor: {
                const int g = bank.graphic(tname + ":decor:" + std::to_string(variant), [&] { return DrawDecor(theme, variant); });
                value = bank.block(g, 0, 0, 0);
                break;
            }
            case Terrain::Backwall: {
                // Backwall and anything that fills count as closed. The & 15 keeps only the four
                // side flags, which is all DrawBackwall reads, so the key does not split on
                // notches.
                const int open = openmask(c, r, [&](int x, int y) {
                    const Terrain n = terrain(x, y, t);
                    return n == Terrain::Backwall || fills(x, y, t);
                }) & 15;
                // variant % 2: backwall has two drawings.
                const int g = bank.graphic(tname + ":backwall:" + std::to_string(open) + ":" + std::to_string(variant % 2),
                                           [&] { return DrawBackwall(theme, open, variant % 2); });
                value = bank.block(g, 0, 0, 0);
                break;
            }
            case Terrain::Column: {
                // a trunk goes on up into a crown of bush above it
                const bool top = terrain(c, r - 1, t) != Terrain::Column &&
                                 (r == 0 || lv.frontat(c, r - 1) != Front::Bush);
                const bool bottom = terrain(c, r + 1, t) != Terrain::Column;
                const int g = bank.graphic(tname + ":column:" + std::to_string(top) + std::to_string(bottom),
                                           [&] { return DrawColumn(theme, top, bottom); });
                value = bank.block(g, 0, 0, 0);
                break;
            }
            }
            layer0[i] = value;

            // Objects go to layer 1 as blocks with the empty graphic 0 and the object code in
            // user1; a code of 0 leaves the cell at 0.
            if (const int code = lv.object(c, r)) layer1[i] = bank.block(0, code, 0, 0);

            const Front f = lv.frontat(c, r);
            // Outside the map repeats this cell's own front, so a bush at the map edge reads as
            // continuing past it.
            auto frontat = [&](int x, int y) {
                if (x < 0 || y < 0 || x >= lv.width || y >= lv.height) return f;
                return lv.frontat(x, y);
            };
            int g = 0;
            if (f == Front::Foliage) {
                g = bank.graphic(tname + ":foliage:" + std::to_string(variant), [&] { return DrawFoliage(theme, variant); });
            } else if (f == Front::Bush) {
                const int open = openmask(c, r, [&](int x, int y) { return frontat(x, y) == Front::Bush; });
                const int v = variant % 2;
                // A trunk shows only in a bush cell with no bush below it and a column below it;
                // DrawBush leaves it out when the theme has stone columns.
                const bool trunk = (open & kOpenS) && terrain(c, r + 1, Terrain::Empty) == Terrain::Column;
                g = bank.graphic(tname + ":bush:" + std::to_string(open) + ":" + std::to_string(v) + ":" + std::to_string(trunk),
                                 [&] { return DrawBush(theme, open, v, trunk); });
            } else if (f == Front::Hanging) {
                const bool top = frontat(c, r - 1) != Front::Hanging;
                const bool bottom = frontat(c, r + 1) != Front::Hanging;
                g = bank.graphic(tname + ":hanging:" + std::to_string(top) + std::to_string(bottom) + ":" + std::to_string(variant),
                                 [&] { return DrawHanging(theme, top, bottom, variant); });
            }
            // g stays 0 when there is no front art; graphic 0 is the reserved empty one, so 0 can
            // stand for none.
            if (g) layer2[i] = bank.block(g, 0, 0, 0);
        }
    }
    return map;
}

// Writes the header comment lines, then for each level, in the order given, a blank line and nine
// key=value lines in a fixed order. Fields map to the key names written here: number to id, iconx
// to levelx, icony to levely, song to music. Values are streamed as they are, unquoted.
std::string LevelsDat(const std::vector<LevelSource>& levels) {
    std::ostringstream out;
    out << "# Level table, made by the level compiler from content/levels. Every key\n"
           "# is written for every level: a missing time would win a level at once\n"
           "# and a missing backdrop number would load picture 0.\n";
    for (const LevelSource& lv : levels) {
        out << "\nid=" << lv.number << "\n"
            << "name=" << lv.name << "\n"
            << "levelx=" << lv.iconx << "\n"
            << "levely=" << lv.icony << "\n"
            << "fg=" << lv.fg << "\n"
            << "mg=" << lv.mg << "\n"
            << "bg=" << lv.bg << "\n"
            << "time=" << lv.time << "\n"
            << "music=" << lv.song << "\n";
    }
    return out.str();
}

}  // namespace levels
