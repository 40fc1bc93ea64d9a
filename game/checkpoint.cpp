/*
 * Tracks the player's two latest safe positions in the global checkpoint table: updatecheckpoint
 * measures the city-block distance from the newest point and hands far enough moves to
 * savecheckpoint, which moves the rows on.
 */
#include "game/checkpoint.hpp"

#include "game/globals.hpp"

namespace game {

int clearcheckpoints() {
    for (auto& row : checkpoint)
        for (int& v : row) v = 0;
    return 0;
}

int savecheckpoint(int x, int y, int flag, int first) {
    // An x of 0 in row 1 counts as no checkpoint yet.
    if (first == 1 || checkpoint[1][0] == 0) {
        for (auto& row : checkpoint) {
            row[0] = x;
            row[1] = y;
            row[2] = flag;
        }
        return 0;
    }
    for (int k = 0; k < 3; ++k) checkpoint[0][k] = checkpoint[1][k];
    checkpoint[1][0] = x;
    checkpoint[1][1] = y;
    checkpoint[1][2] = flag;
    return 0;
}

int updatecheckpoint(int x, int y, int flag) {
    // Wide enough that no coordinate pair can overflow the sum.
    long long dx = static_cast<long long>(x) - checkpoint[1][0];
    long long dy = static_cast<long long>(y) - checkpoint[1][1];
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    // From (100, 200), a call at (400, 220) gives 300 + 20 = 320 and is saved; (399, 220) is not.
    if (dx + dy >= 320) savecheckpoint(x, y, flag, 0);
    return 0;
}

}  // namespace game
