// The orderly stop for a file or resource the game cannot run without.
#pragma once

#include <string>

namespace game {

// Prints one line naming what is missing and ends the program.
[[noreturn]] void stopwithmessage(const std::string& what);

}  // namespace game
