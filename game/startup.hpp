// The program's entry: the start-up steps, then the title loop.
#pragma once

#include <string>

#include "game/game.hpp"  // run(): start-up, then the title loop

namespace game {

// Start-up steps 1 to 24: state, settings, display, tables and assets. run()
// follows it with the title loop.
void startup();

// Opens (or reopens) the 640 x 480 display: a window when fs is 0 with the
// pointer shown, else full screen at depth 32 with the pointer hidden.
int loadgraphics(int fs);

// Orderly stop for a file or resource the game cannot run without: prints a
// line naming it and ends the program.
[[noreturn]] void stopwithmessage(const std::string& what);

}  // namespace game
