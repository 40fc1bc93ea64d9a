// The ending: eight pibbits with their accessories and the scrolling credits.
#pragma once

namespace game {

// Runs until a key is pressed after the first 320 frames.
int endgame();

}  // namespace game
