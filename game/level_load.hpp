// Loading a level from its map and table row, and dropping it afterwards.
#pragma once

namespace game {

// Loads the level's backdrops and map, then creates every object its object
// layer names. Always returns 1.
int loadLevel(int level);

// Shows one blank frame, empties every object list but the sounds and puts
// the camera back at the map's top-left corner. The map and backdrops stay
// until the next loadLevel. Always returns 0.
int Clearlevel();

}  // namespace game
