// The margin rules: what the plain search reaches must be reached with room
// to spare, and a vehicle or elevator the way needs must not be lost to
// fighting or to a miss.
#pragma once

#include <string>
#include <vector>

#include "check_types.hpp"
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

// The deadly-window rule: a needed jump whose miss costs a life (a take-off
// just before or after its window ends in a pit or a hazard) must work from
// kDeadlyWindow take-offs in a row. *tightest gets the fewest take-offs in a
// row of such a jump that the way uses, breached or not (-1 none).
std::vector<std::string> DeadlyBreaches(const CheckInput& in, const Physics& physics, const std::vector<ElevatorTrack>& tracks,
                                        const Search& plainsearch, int startc, int startr, int* tightest);

}  // namespace levels::detail

namespace levels {

// The jump the margin rules allow: kHeightMargin pixels lower than the game's.
JumpShape MeasureMarginJump(const Physics& physics);

}  // namespace levels
