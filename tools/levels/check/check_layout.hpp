// Rules on how a level is laid out, for a person who sees and plays it: no
// fight at the start, backdrops that move slower than the ground, liquids
// held at their sides.
#pragma once

#include <string>
#include <vector>

#include "check_types.hpp"

namespace levels::detail {

constexpr int kStartClear = 10;  // cells around the start without a portal or enemy
constexpr int kFrontTravel = 480, kMiddleTravel = 240;  // pixels a backdrop moves over the vertical scroll range

// Problems of the layout; startc < 0 when there is no usable start.
std::vector<std::string> LayoutBreaches(const CheckInput& in, int startc, int startr);

}  // namespace levels::detail
