/*
 * Runs three layout checks on a level and returns each breach as a full message that starts with
 * its place. The first flags a front or middle backdrop whose travel outruns the map's vertical
 * scroll range. The second flags water or lava with open air directly left or right of it. The
 * third flags fighting objects near the player start; a negative start column skips that check.
 */
#include "check_layout.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shared/level_source.hpp"

namespace levels::detail {

std::vector<std::string> LayoutBreaches(const CheckInput& in, int startc, int startr) {
    std::vector<std::string> out;
    auto at = [&](int c, int r, const std::string& text) { out.push_back(in.where(c, r) + ": " + text); };

    // The game moves a backdrop its whole travel over the map's vertical
    // scroll range: on a short map it races past the ground.
    const int range = in.height * 32 - 480;
    auto backdrop = [&](const char* key, int shown, int travel, const char* which) {
        // The backdrop check is skipped when the backdrop is off (-1) or the map is exactly 480
        // pixels tall, where range 0 would divide by zero below. It is also skipped when the range
        // already covers the travel.
        if (shown == -1 || range == 0 || range >= travel) return;
        char speed[32];
        std::snprintf(speed, sizeof speed, "%.1f", static_cast<double>(travel) / range);
        // Rounds up to whole rows: a travel of 480 gives (480 + 480 + 31) / 32 = 30 rows, and 240
        // gives 751 / 32 = 23 rows.
        const int rows = (480 + travel + 31) / 32;
        out.push_back((in.where_key ? in.where_key(key) : in.file) + ": the " + which + " backdrop moves " + std::to_string(travel) +
                      " pixels over the map's vertical scroll range of " + std::to_string(range) + " (" + std::to_string(in.height) +
                      " rows), " + speed + " times as fast as the ground; make the map " + std::to_string(rows) +
                      " rows or more, or set " + key + " = -1");
    };
    backdrop("fg", in.fg, kFrontTravel, "front");
    backdrop("mg", in.mg, kMiddleTravel, "middle");

    // Columns outside the map never count as air, so a liquid on the map's edge is not flagged
    // there; rows above and below are not tested at all.
    auto air = [&](int c, int r) { return c >= 0 && c < in.width && in.at(c, r).quarters == 0 && in.at(c, r).kind == 0; };
    for (int r = 0; r < in.height; ++r)
        for (int c = 0; c < in.width; ++c) {
            const CheckCell& cell = in.at(c, r);
            // Tile kind 2 counts as water, while lava comes from its own flag, so a cell can be
            // tested for either.
            const bool water = cell.kind == 2;
            if (!water && !cell.lava) continue;
            for (int d : {-1, 1})
                if (air(c + d, r))
                    at(c, r, std::string("this ") + (water ? "water" : "lava") + " has open air at its " + (d < 0 ? "left" : "right") +
                                 " (" + in.where(c + d, r) + "); a liquid needs ground or more liquid at both sides");
        }

    // Scans a square clamped to the map, so distance is the larger of the column and row gaps.
    // Every code from enemy_first to portal_last counts as something that fights.
    if (startc >= 0)
        for (int r = std::max(0, startr - kStartClear); r <= std::min(in.height - 1, startr + kStartClear); ++r)
            for (int c = std::max(0, startc - kStartClear); c <= std::min(in.width - 1, startc + kStartClear); ++c) {
                const int code = in.at(c, r).code;
                if (code < code::enemy_first || code > code::portal_last) continue;
                const int cells = std::max(std::abs(c - startc), std::abs(r - startr));
                at(c, r, "this " + CodeName(code) + " is " + std::to_string(cells) + " cells from the player start at " +
                             in.where(startc, startr) + "; nothing that fights may start within " + std::to_string(kStartClear));
            }
    return out;
}

}  // namespace levels::detail
