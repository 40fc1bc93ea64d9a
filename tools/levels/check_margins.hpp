// The margin rules: what the plain search reaches must be reached with room
// to spare, and a vehicle or elevator the way needs must not be lost to
// fighting or to a miss.
#pragma once

#include <string>
#include <vector>

#include "check.hpp"
#include "check_search.hpp"

namespace levels::detail {

// The jump impulse that rises kHeightMargin less than the game's, gravity unchanged.
float ShorterImpulse(const Physics& p);

// The margin rules: every cage, letter and boss the plain estimate reaches
// must be reached with room to spare, and a vehicle or elevator that the way
// needs must not wait among enemies.
std::vector<std::string> MarginBreaches(const CheckInput& in, const Physics& physics,
                                        const std::vector<ElevatorTrack>& tracks, const Search& plainsearch,
                                        int startc, int startr);

}  // namespace levels::detail
