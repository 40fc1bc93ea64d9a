// The orderly stop for a file or resource the game cannot run without.
#pragma once

#include <string>

namespace game {

// Prints one line naming the file that is missing or unreadable, and ends
// the program.
[[noreturn]] void stopwithmessage(const std::string& file);
// Prints the line and ends the program with a failure status.
[[noreturn]] void stopprogram(const std::string& line);

}  // namespace game
