// The elevators of a level, moved as the game moves them.
#pragma once

#include <vector>

#include "check_types.hpp"

namespace levels {

// The path of every elevator over the given frames, in the order the game
// creates them; for the rules, the tests and the pictures.
std::vector<ElevatorTrack> TrackElevators(const CheckInput& level, int frames);

}  // namespace levels
