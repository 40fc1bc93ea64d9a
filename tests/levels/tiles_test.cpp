// The tiles the compiler picks never leave a hole in the ground: whatever
// surrounds a solid cell or a ledge, in every theme, the background shows
// through it only where open air lies beside it.
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <sstream>
#include <string>
#include <vector>

#include "compile/compile.hpp"
#include "compile/tiles.hpp"
#include "fixtures.hpp"

namespace {

using levels::Terrain;
using levels::Theme;

constexpr Theme kThemes[] = {Theme::Meadow, Theme::Forest,  Theme::Caves, Theme::Lake,
                             Theme::Mountains, Theme::Volcano, Theme::Night, Theme::Skies};
constexpr Terrain kMaterials[] = {Terrain::Earth, Terrain::Rock, Terrain::Brick, Terrain::Ice};
constexpr int kT = levels::kTile;

bool Clear(const levels::Tile& t, int x, int y) { return (t[static_cast<size_t>(y) * kT + x] >> 24) == 0; }

// Every clear pixel of the tile joined, through clear pixels, to the edge of a
// side whose bit is set in `open`.
int ClearPixelsCutOff(const levels::Tile& t, int open) {
    std::vector<char> seen(kT * kT, 0);
    std::vector<std::array<int, 2>> todo;
    for (int i = 0; i < kT; ++i) {
        if (open & levels::kOpenN) todo.push_back({i, 0});
        if (open & levels::kOpenS) todo.push_back({i, kT - 1});
        if (open & levels::kOpenW) todo.push_back({0, i});
        if (open & levels::kOpenE) todo.push_back({kT - 1, i});
    }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < 0 || y < 0 || x >= kT || y >= kT || seen[y * kT + x] || !Clear(t, x, y)) continue;
        seen[y * kT + x] = 1;
        todo.push_back({x + 1, y});
        todo.push_back({x - 1, y});
        todo.push_back({x, y + 1});
        todo.push_back({x, y - 1});
    }
    int cut_off = 0;
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) cut_off += Clear(t, x, y) && !seen[y * kT + x];
    return cut_off;
}

// Open masks as the compiler makes them: any open sides, and an inner corner
// only where both sides beside it are closed.
std::vector<int> OpenMasks() {
    std::vector<int> masks;
    for (int m = 0; m < 256; ++m) {
        const bool n = m & levels::kOpenN, e = m & levels::kOpenE, s = m & levels::kOpenS, w = m & levels::kOpenW;
        if ((m & levels::kNotchNE) && (n || e)) continue;
        if ((m & levels::kNotchSE) && (s || e)) continue;
        if ((m & levels::kNotchSW) && (s || w)) continue;
        if ((m & levels::kNotchNW) && (n || w)) continue;
        masks.push_back(m);
    }
    return masks;
}

// Every drawn solid and set-in ledge, in every theme, material, neighbourhood
// and variant: clear pixels only where an open side lets them out, so a
// buried cell is opaque throughout.
TEST(SolidTiles, LetTheBackgroundThroughOnlyAtTheirOpenSides) {
    const std::vector<int> masks = OpenMasks();
    ASSERT_EQ(masks.size(), 47u);
    for (Theme theme : kThemes)
        for (Terrain material : kMaterials)
            for (int open : masks)
                for (int variant = 0; variant < 3; ++variant) {
                    const std::string what = std::string(levels::ThemeName(theme)) + " " + levels::TerrainName(material) +
                                             " open " + std::to_string(open) + " variant " + std::to_string(variant);
                    EXPECT_EQ(ClearPixelsCutOff(levels::DrawSolid(theme, material, open, variant), open), 0) << what;
                    const bool left_end = variant == 1, right_end = variant == 2;
                    EXPECT_EQ(ClearPixelsCutOff(levels::DrawSetInLedge(theme, material, open, variant, left_end, right_end), open), 0)
                        << "ledge set into " << what;
                }
}

// A ledge in the air lets the background through around its plank, never
// through a hole in it.
TEST(LedgeTiles, HaveNoHoles) {
    const int all_sides = levels::kOpenN | levels::kOpenE | levels::kOpenS | levels::kOpenW;
    for (Theme theme : kThemes)
        for (bool left_end : {false, true})
            for (bool right_end : {false, true})
                EXPECT_EQ(ClearPixelsCutOff(levels::DrawLedge(theme, left_end, right_end), all_sides), 0)
                    << levels::ThemeName(theme) << " ends " << left_end << right_end;
}

// A level made of every neighbourhood of the ground: each window is three by
// three cells, its middle a material, a ledge or air; its sides air, ledge or
// the material; its corners air or the next material, so two materials meet
// too. Air takes turns among every character that is neither solid nor a
// ledge (they all leave the ground's tiles alike). Windows sit side by side,
// so the cells at their edges meet other windows as well.
struct Windows {
    std::vector<std::string> rows;
    int count = 0;
};

Windows EveryNeighbourhood() {
    const std::string materials = "#%BI", airs = ".~^L*:|";
    std::vector<std::array<std::string, 3>> windows;
    int turn = 0;
    auto air = [&] { return airs[turn++ % airs.size()]; };
    for (size_t i = 0; i < materials.size(); ++i) {
        const char m = materials[i], other = materials[(i + 1) % materials.size()];
        for (int middle = 0; middle < 3; ++middle)
            for (int k = 0; k < 81 * 16; ++k) {
                int v = k;
                auto pick = [&](int choices, char second, char third) {
                    const int c = v % choices;
                    v /= choices;
                    return c == 0 ? air() : (c == 1 ? second : third);
                };
                const char n = pick(3, '=', m), e = pick(3, '=', m), s = pick(3, '=', m), w = pick(3, '=', m);
                const char ne = pick(2, other, 0), se = pick(2, other, 0), sw = pick(2, other, 0), nw = pick(2, other, 0);
                const char mid = middle == 0 ? m : (middle == 1 ? '=' : air());
                windows.push_back({std::string{nw, n, ne}, std::string{w, mid, e}, std::string{sw, s, se}});
            }
    }
    Windows out;
    out.count = static_cast<int>(windows.size());
    const int across = 96;
    const int down = (out.count + across - 1) / across;
    out.rows.assign(static_cast<size_t>(down) * 3, std::string(static_cast<size_t>(across) * 3, '.'));
    for (int i = 0; i < out.count; ++i)
        for (int r = 0; r < 3; ++r)
            out.rows[static_cast<size_t>(i / across) * 3 + r].replace(static_cast<size_t>(i % across) * 3, 3, windows[i][r]);
    return out;
}

levels::LevelSource Level(Theme theme, const std::vector<std::string>& rows, const std::vector<std::string>& front = {}) {
    const levels::Legend& legend = leveltest::TheLegend();
    levels::LevelSource lv;
    lv.theme = theme;
    lv.width = static_cast<int>(rows[0].size());
    lv.height = static_cast<int>(rows.size());
    for (const std::string& row : rows)
        for (char c : row) lv.terrain.push_back(legend.terrain.at(c));
    lv.objects.assign(lv.terrain.size(), 0);
    for (const std::string& row : front)
        for (char c : row) lv.front.push_back(legend.front.at(c));
    lv.front.resize(lv.terrain.size(), levels::Front::Empty);
    return lv;
}

// The ground of a compiled level: every clear pixel of a solid cell, or of a
// ledge lying on solid ground, must be joined through clear pixels of such
// cells to open air: any other cell (empty, water, spikes, a plant, a ledge
// over space a player can stand in). A pocket walled in by the ground shows
// the background where the player sees rock.
struct Pocket {
    int c, r, pixels;
};

std::vector<Pocket> WalledInPockets(const levels::LevelSource& lv, const fmp::Map& map) {
    const int w = lv.width, h = lv.height;
    std::vector<char> ground(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const Terrain t = lv.at(c, r);
            ground[static_cast<size_t>(r) * w + c] =
                levels::IsSolid(t) || (t == Terrain::Ledge && r + 1 < h && levels::IsSolid(lv.at(c, r + 1)));
        }
    const std::vector<int32_t>& layer = *map.layers[0];
    // Only cells whose tile has a clear pixel need a look; each gets its own
    // record of the pixels seen.
    std::vector<char> has_clear(map.graphics.size(), 0);
    for (size_t g = 0; g < map.graphics.size(); ++g)
        for (uint32_t p : map.graphics[g].argb) has_clear[g] |= (p >> 24) == 0;
    std::vector<int> slot(static_cast<size_t>(w) * h, -1);
    std::vector<std::bitset<kT * kT>> seen;
    auto tile = [&](size_t cell) -> const std::vector<uint32_t>* {
        const int32_t v = layer[cell];
        if (v < 0 || !has_clear[map.blocks[v].bg]) return nullptr;
        return &map.graphics[map.blocks[v].bg].argb;
    };
    for (size_t cell = 0; cell < slot.size(); ++cell)
        if (ground[cell] && tile(cell)) {
            slot[cell] = static_cast<int>(seen.size());
            seen.emplace_back();
        }
    std::vector<Pocket> pockets;
    std::vector<std::array<int, 2>> todo;
    for (size_t cell = 0; cell < slot.size(); ++cell) {
        if (slot[cell] < 0) continue;
        const int c = static_cast<int>(cell % w), r = static_cast<int>(cell / w);
        for (int i = 0; i < kT * kT; ++i) {
            if (seen[slot[cell]][i] || ((*tile(cell))[i] >> 24) != 0) continue;
            bool open_air = false;
            int pixels = 0;
            seen[slot[cell]][i] = true;
            todo.push_back({c * kT + i % kT, r * kT + i / kT});
            while (!todo.empty()) {
                const auto [px, py] = todo.back();
                todo.pop_back();
                ++pixels;
                for (const auto& [dx, dy] : {std::array<int, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = px + dx, ny = py + dy;
                    if (nx < 0 || ny < 0 || nx >= w * kT || ny >= h * kT) continue;
                    const size_t next = static_cast<size_t>(ny / kT) * w + nx / kT;
                    if (!ground[next]) {
                        open_air = true;
                        continue;
                    }
                    if (slot[next] < 0) continue;  // opaque throughout
                    const int j = (ny % kT) * kT + nx % kT;
                    if (seen[slot[next]][j] || ((*tile(next))[j] >> 24) != 0) continue;
                    seen[slot[next]][j] = true;
                    todo.push_back({nx, ny});
                }
            }
            if (!open_air) pockets.push_back({c, r, pixels});
        }
    }
    return pockets;
}

std::string Around(const levels::LevelSource& lv, const std::vector<std::string>& rows, int c, int r) {
    std::ostringstream s;
    for (int y = r - 1; y <= r + 1; ++y) {
        s << "\n    ";
        for (int x = c - 1; x <= c + 1; ++x)
            s << (x < 0 || y < 0 || x >= lv.width || y >= lv.height ? ' ' : rows[y][x]);
    }
    return s.str();
}

TEST(GroundTiles, EveryNeighbourhoodInEveryThemeLeavesNoWalledInHole) {
    const Windows windows = EveryNeighbourhood();
    for (Theme theme : kThemes) {
        const levels::LevelSource lv = Level(theme, windows.rows);
        const fmp::Map map = levels::CompileLevel(lv);
        const std::vector<Pocket> pockets = WalledInPockets(lv, map);
        for (size_t i = 0; i < pockets.size() && i < 8; ++i)
            ADD_FAILURE() << levels::ThemeName(theme) << ": " << pockets[i].pixels << " pixels walled in at cell "
                          << pockets[i].c << "," << pockets[i].r << Around(lv, windows.rows, pockets[i].c, pockets[i].r);
        EXPECT_TRUE(pockets.empty()) << levels::ThemeName(theme) << ": " << pockets.size() << " walled-in pockets";
    }
}

// The case seen in play: a ledge set into a rock floor to stop a lift.
TEST(GroundTiles, ALedgeSetIntoTheFloorIsFloor) {
    const std::vector<std::string> rows = {"......", "%%%=%%", "%%%%%%"};
    for (Theme theme : kThemes) {
        const levels::LevelSource lv = Level(theme, rows);
        EXPECT_TRUE(WalledInPockets(lv, levels::CompileLevel(lv)).empty()) << levels::ThemeName(theme);
    }
}

// A tree: a crown of bush over a trunk. Down the middle of the trunk, from
// the crown's heart to the ground, the picture is unbroken: the crown rests
// on the trunk with no sky between.
TEST(TreeTiles, TheCrownRestsOnItsTrunk) {
    const std::vector<std::string> terrain = {".....", ".....", ".....", "..|..", "..|..", "#####"};
    const std::vector<std::string> front = {"..&..", ".&&&.", ".&&&.", ".....", ".....", "....."};
    for (Theme theme : {Theme::Meadow, Theme::Forest, Theme::Lake, Theme::Night}) {
        const levels::LevelSource lv = Level(theme, terrain, front);
        const fmp::Map map = levels::CompileLevel(lv);
        auto opaque = [&](int layer, int c, int r, int x, int y) {
            const int32_t v = (*map.layers[layer])[static_cast<size_t>(r) * lv.width + c];
            if (v <= 0) return false;
            return (map.graphics[map.blocks[v].bg].argb[static_cast<size_t>(y) * kT + x] >> 24) != 0;
        };
        int gap = 0;
        for (int py = 2 * kT + kT / 2; py < 5 * kT; ++py)
            gap += !opaque(0, 2, py / kT, kT / 2, py % kT) && !opaque(2, 2, py / kT, kT / 2, py % kT);
        EXPECT_EQ(gap, 0) << levels::ThemeName(theme) << ": rows of sky between crown and trunk";
    }
}

}  // namespace
