// The level checker: what a level needs to be playable and winnable, tested
// on the cells as the game reads them (quarter collision and tile kind of
// the terrain layer, object codes of the object layer).
//
// Besides the plain rules (a player start with floor below, a way to win,
// elevators that turn, sizes, codes) it estimates where the pibbit can get
// to from its start: it plays the game's own movement rules (run speed, jump
// and gravity, air control, quarter collision, hazards, swimming with its
// breath, riding vehicles and elevators) over many jumps and walks, ignoring
// enemies, and reports every cage, letter and boss it never comes near.
//
// Then the margin rules: the same search with every needed move asked to
// leave room to spare (a jump 8 pixels lower, six take-off frames in a row,
// nothing touched on the way into a hazard, elevators caught where they are
// at that frame); what only the plain search reaches is a breach, reported
// at the move that lacks the room. A vehicle the way needs must not wait
// near enemies, and an elevator the way needs must leave a way back after a
// miss.
#pragma once

#include <string>
#include <vector>

#include "check_types.hpp"

namespace levels {

// Problems of one level, each a full message; empty when the level is fine.
// The margin rules (every needed move has room to spare: 8 pixels of height
// beyond what a jump needs, 6 frames in a row to take off from or to catch
// an elevator in, nothing touched only on a move into a hazard, no fighting
// where a needed vehicle or elevator waits) are problems too, unless
// margin_breaches is given: then they go there.
//
// The human rules, for a person's timing and eyes, are problems too unless
// human_breaches is given (then they go there): every needed jump whose miss
// costs a life works from 20 take-offs in a row; every needed elevator waits
// flush at a landing to be walked onto (or a jump with a 20-frame window
// boards it); no portal or enemy starts within 10 cells of the player; a front
// backdrop needs 480 pixels of vertical scroll (30 rows), a middle one 240 (23
// rows); no water or lava stands beside open air. tightest_deadly gets the
// take-offs in a row of the tightest deadly jump the way uses (-1 none).
std::vector<std::string> CheckLevel(const CheckInput& level, const Physics& physics, Reach* reach = nullptr,
                                    std::vector<std::string>* margin_breaches = nullptr,
                                    std::vector<std::string>* human_breaches = nullptr, int* tightest_deadly = nullptr);

}  // namespace levels
