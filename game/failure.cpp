#include "game/failure.hpp"

#include "plat/platform.hpp"

namespace game {

void stopwithmessage(const std::string& what) {
    plat::Print("Brackenwyn cannot go on: " + what + " is missing or cannot be read.");
    plat::End();
}

}  // namespace game
