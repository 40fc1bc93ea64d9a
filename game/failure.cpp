/*
 * Both stops print one line and end with status 1; stopwithmessage builds its line around the file
 * name.
 */
#include "game/failure.hpp"

#include "plat/platform.hpp"

namespace game {

void stopwithmessage(const std::string& file) {
    stopprogram("Brackenwyn cannot go on: " + file + " is missing or cannot be read.");
}

void stopprogram(const std::string& line) {
    plat::Print(line);
    plat::EndWithStatus(1);
}

}  // namespace game
