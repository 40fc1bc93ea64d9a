// The game's display: opened by the start-up, reopened by the options
// screen when the display mode changes.
#pragma once

namespace game {

// Opens (or reopens) the 640 x 480 display: a window when fs is 0 with the
// pointer shown, else full screen at depth 32 with the pointer hidden.
int loadgraphics(int fs);

}  // namespace game
