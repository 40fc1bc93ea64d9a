// The program's entry: the start-up steps, then the title loop.
#pragma once

#include <string>

#include "game/failure.hpp"
#include "game/game.hpp"  // run(): start-up, then the title loop

namespace game {

// The start-up: state, settings, display, tables and assets, in the game's
// order. run() follows it with the title loop.
void startup();

}  // namespace game
