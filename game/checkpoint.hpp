// The two latest safe positions of the player in the running level
// (global checkpoint: row 1 the latest, row 0 the one before, where the
// player reappears).
#pragma once

namespace game {

int clearcheckpoints();
// first 1 (or no checkpoint yet) makes both rows the new point; otherwise
// the rows move on.
int savecheckpoint(int x, int y, int flag, int first);
// Records the point when it lies 320 or more (city-block) from the latest.
int updatecheckpoint(int x, int y, int flag);

}  // namespace game
