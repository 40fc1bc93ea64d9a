// Runs every operation of a loaded map over a small area: the fuzz target
// and the regression test of its findings share it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tilemap/tilemap.hpp"

namespace fmp_fuzz {

inline int Clip(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

inline void ExerciseMap(MappyMap& map) {
    map.MapInitAnims();
    for (int i = 0; i < 4; ++i) map.MapUpdateAnims();

    const int w = std::clamp(map.mapwidth, -1, 24);
    const int h = std::clamp(map.mapheight, -1, 24);
    const int64_t bw = map.mapblockwidth, bh = map.mapblockheight;
    for (int layer = -1; layer <= 3; ++layer) {
        map.mapcurlyr = layer;
        for (int r = -1; r <= h + 1; ++r) {
            for (int c = -1; c <= w + 1; ++c) {
                const BLKSTR& b = map.MapGetBlock(c, r);
                const int x = Clip(c * bw + bw / 2), y = Clip(r * bh + bh / 2);
                map.MapGetBlockInPixels(x, y);
                map.MapGetXOffset(x, y);
                map.MapGetYOffset(x, y);
                map.MapCollision(x, y);
                map.MapPPCollision(x, y);
                map.MapClickMask(x, y, (c + r) & 1);
                if (b.user1 & 1) map.MapSetBlockInPixels(x, y, b.user2);
            }
        }
        // Writes inside, on the spare column and row, and outside the map.
        for (int r = -1; r <= h + 1; r += 2) {
            for (int c = -1; c <= w + 1; c += 3) map.MapSetBlock(c, r, (c * 7 + r) % 11 - 3);
        }
        if (layer < 0 || layer > 2) continue;
        const int m = (layer - 1) * 37;  // left of / at / into the map
        map.MapDrawBGT(m, m / 2, 8, 8, 48, 32);
        map.MapDrawBG(m / 3, m, 0, 0, 32, 24);
        map.MapDrawFG(m, m, 0, 0, 32, 24, layer - 1);
        map.MapDrawStagger(m, -m, 0, 0, 32, 24, layer + 1);
        map.MapDrawRow(m, m, 0, 0, 32, 24, layer);
    }
    // Every layer drawn over a full 640 x 480 view, from the map's corner,
    // from its far end and from a point left of and above it.
    const int64_t fw = int64_t{map.mapwidth} * bw, fh = int64_t{map.mapheight} * bh;
    const int starts[][2] = {{0, 0}, {Clip(fw - 320), Clip(fh - 200)}, {-100, -60}};
    for (int layer = 0; layer <= 2; ++layer) {
        map.mapcurlyr = layer;
        for (const auto& s : starts) {
            map.MapDrawBGT(s[0], s[1], 0, 0, 640, 480);
            map.MapDrawBG(s[0], s[1], 0, 0, 640, 480);
            map.MapDrawFG(s[0], s[1], 0, 0, 640, 480, layer);
            map.MapDrawStagger(s[0], s[1], 0, 0, 640, 480, layer + 1);
            map.MapDrawRow(s[0], s[1], 0, 0, 640, 480, layer);
        }
    }
    map.mapcurlyr = 0;
    for (int g = -1; g <= map.mapnumblockgfx && g < 8; ++g) {
        map.MapDrawImage(g, 3, 4, 0, g & 1);
        map.MapDrawImageRect(g, 10.5f, 7, 4, 2, 9.5f, 20, 0);
    }
    map.MapFreeMem();
    map.MapGetBlock(0, 0);
    map.MapDrawBGT(0, 0, 0, 0, 64, 48);
    map.MapUpdateAnims();
}

}  // namespace fmp_fuzz
