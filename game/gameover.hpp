// The "Continue?" screen shown when the last life is lost.
#pragma once

namespace game {

// Returns level for "Yes", 0 for "No".
int gameover(int level);

}  // namespace game
