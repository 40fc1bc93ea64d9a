// The level-select map.
#pragma once

namespace game {

// Shows the map starting on level; returns the level to play, 0 for the
// title. Unlocks (and saves) the level it is entered with.
int selectlevel(int level);

}  // namespace game
