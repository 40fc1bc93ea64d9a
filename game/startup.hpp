// The program's entry: the start-up steps, then the title loop.
#pragma once

#include <string>

namespace game {

// Runs start-up and the top-level flow; ends only through plat::End.
int run();

// Opens (or reopens) the 640 x 480 display: a window when fs is 0 with the
// pointer shown, else full screen at depth 32 with the pointer hidden.
int loadgraphics(int fs);

// Orderly stop for a file or resource the game cannot run without: prints a
// line naming it and ends the program.
[[noreturn]] void stopwithmessage(const std::string& what);

}  // namespace game
