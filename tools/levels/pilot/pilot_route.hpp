// The route a hint file gives the level pilot: an ordered list of steps,
// each ending on a condition the pilot watches in the running game. Cells
// are map cells (column, row) counted from 0 at the top left, as in the
// level sources' grids.
#pragma once

#include <string>
#include <vector>

namespace pilot {

struct Step {
    enum Kind {
        To,        // go to cell (c, r) (r -1: any row), jumping walls, gaps and hazards on the way
        JumpAt,    // run toward column c and take off there with a full jump
        HopAt,     // the same with a short jump
        Wait,      // stand for n frames
        Elevator,  // stand until an elevator's centre is in cell (c, r)
        Onto,      // get onto the elevator nearest to where it would carry the pibbit in cell (c, r)
        Ride,      // stand (on whatever carries the pibbit) until the pibbit is in cell (c, r)
        Board,     // get onto the vehicle nearest to cell (c, r)
        Fly,       // steer the ridden vehicle until the pibbit is in cell (c, r)
        Leave,     // jump off the vehicle
        Drop,      // let go of the vehicle (jump with down held)
        Shoot,     // face side dir and fire n pebbles
        Clear,     // stand and shoot until no enemy is within n cells
        Boss,      // fight the boss until it is beaten
        Cages,     // open every closed cage, nearest first
        Hold,      // hold the keys of `keys` for n frames, nothing else
    };
    Kind kind = To;
    int c = -1, r = -1;
    int n = 0;
    int dir = 0;       // Shoot: -1 left, 1 right
    unsigned keys = 0; // Hold: bits of pilot::Key
    bool walk = false; // To: no jumps of its own
    bool calm = false; // no shooting during this step
    int line = 0;      // in the hint file
    std::string text;  // the line as written, for reports
};

// Parses a hint file's text. Throws std::runtime_error "file:line: message".
std::vector<Step> ParseRoute(const std::string& text, const std::string& file);
std::vector<Step> ReadRoute(const std::string& path);
// The route of a level without a hint: open the cages, then beat the boss.
std::vector<Step> DefaultRoute();

}  // namespace pilot
