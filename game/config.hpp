// The settings file config.dat and the four game data tables.
#pragma once

#include <string>

namespace game {

inline constexpr const char* kConfigFile = "config.dat";

int readconfig();   // reads config.dat into the ten settings
int writeconfig();  // writes the ten settings to config.dat (CR LF lines)

// Fills one table from its key=value file. Which table follows from the
// path's file name: actors.dat, levels.dat, weapons.dat or vehicles.dat.
// Returns 1 when the file was read, 0 when it could not be opened.
int readtable(const std::string& path);

// Start-up step 15: the four tables in their order; a table that cannot be
// opened stops the program with a message naming it.
void readtables();

}  // namespace game
