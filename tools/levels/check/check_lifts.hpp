// The elevator rule: an elevator the way needs must be one a person can
// board.
#pragma once

#include <string>
#include <vector>

#include "check_types.hpp"
#include "check_search.hpp"

namespace levels::detail {

// An elevator the way needs must be boardable by waiting at a landing: it
// comes flush (within kFlush pixels) to the landing's edge at its height and
// can be walked onto for kWalkOn frames of every pass; or a jump with a
// kDeadlyWindow-frame window boards it.
constexpr int kFlush = 4, kWalkOn = 30;
std::vector<std::string> LiftBreaches(const CheckInput& in, const Physics& physics, const std::vector<ElevatorTrack>& tracks,
                                      const Search& plainsearch, int startc, int startr);

}  // namespace levels::detail
