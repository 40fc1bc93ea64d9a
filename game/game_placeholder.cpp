// Placeholder until start-up lands: opens nothing and ends at once.
#include "game/game.hpp"

namespace game {

int run() { return 0; }

}  // namespace game
