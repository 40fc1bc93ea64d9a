// The game's own text files: settings, tables and credits.
#pragma once

#include <cstdint>
#include <string>

#include "plat/platform.hpp"

namespace game {

// They are a few kilobytes. A larger file is not one of them (a huge
// sparse file would take minutes to read line by line, and a line with no
// end would fill memory) and is taken as a file that cannot be read.
inline constexpr int64_t kMostTextFileBytes = int64_t{1} << 20;

// Opens one for reading; null when it cannot be read or is too large to be
// one.
plat::Stream opentextfile(const std::string& path);

}  // namespace game
