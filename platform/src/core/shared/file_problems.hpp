// One channel for problems with files from outside the program: a picture,
// a sound, a map, a table or the settings that cannot be used. Each problem
// is one line through the backend's print_line, the same line plat::Print
// writes, so the player sees the game's own messages about its files and
// the platform's in one place and a test reads them all from one list.
#pragma once

#include <string>

namespace plat::detail {

// Reports one line naming the file and what is wrong with it. Safe from any
// thread: sounds decoded ahead report damage from a decoding thread.
void ReportFileProblem(const std::string& line);

}  // namespace plat::detail
