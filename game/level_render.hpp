// One picture of a level: backdrops, map layers, water, objects, the
// heads-up display with its extra-life awards, minimap, debug overlay and
// the fade wipe; and the spawner of air bubbles.
#pragma once

namespace game {

// Draws the level into the back buffer; fade 0 draws no wipe, 1 blackens
// the whole screen from the left. Also follows the player with the camera
// and advances the block animations by one tick.
int drawlevel(float fade);

// The letters, the item count and the lives; awards an extra life for the
// complete word and for every 50 items.
int drawlives();

// The minimap of closed cages and players, top right.
int drawmap();

// The checkpoints as dots and the words "Debug mode on".
int drawdebug();

// The animated surface above every visible top water cell.
int drawwater();

// Tries one random cell: a water cell over a solid non-water cell gets a
// bubble.
int makebubbles();

}  // namespace game
