// The types every part of the level checker shares: the level as checked,
// the game's numbers that decide what can be reached, and what the movement
// model gives back. The parts include this rather than check.hpp, the
// checker's entry, which sits above them all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace levels {

struct CheckCell {
    uint8_t quarters = 0;  // bit 0 tl, 1 tr, 2 bl, 3 br
    int kind = 0;          // user2 of the terrain layer: 1 hazard, 2 water
    int code = 0;          // user1 of the object layer
    bool lava = false;     // a hazard that flows (animated), not spikes
};

// The numbers of the game's tables that decide what can be reached.
struct Physics {
    float speed = 2.5f;   // the pibbit's run speed (actors.dat row 0)
    float breath = 10;    // seconds under water (actors.dat row 0)
    float jump = 20.0f / 3.0f;
    float seat_y[2] = {22, -14};  // top seat of vehicle kinds 0 and 1 (vehicles.dat)
    float seat_x[2] = {0, 0};
};

struct CheckInput {
    int number = 0;  // level number
    int width = 0, height = 0;
    std::vector<CheckCell> cells;  // row by row
    int time = -1;                 // levels.dat time
    int fg = -1, mg = -1;          // front and middle backdrops shown, -1 none
    std::string file;              // for messages about the whole level
    // Where a cell is, for messages: "file:line:column" or "file: cell c,r".
    std::function<std::string(int c, int r)> where;
    // Where a header key is set ("file:line"), else the file.
    std::function<std::string(const std::string& key)> where_key;

    const CheckCell& at(int c, int r) const { return cells[static_cast<size_t>(r) * width + c]; }
};

// What the reachability estimate found, for pictures.
struct Reach {
    int width = 0, height = 0;
    std::vector<uint8_t> cells;  // bit 0: passed through, bit 1: stood on its floor, bit 2: swum, bit 3: flown
    std::vector<std::vector<std::pair<float, float>>> elevator_paths;  // per elevator, its centre over time
};

// The path of one elevator as the game moves it (in map pixels).
struct ElevatorTrack {
    int c = 0, r = 0;     // start cell
    bool vertical = true;
    std::vector<std::pair<float, float>> path;  // centre at every frame
    bool moved = false;   // ever left its start position
    bool left_map = false;
};

// One frame of controls for the movement model.
struct Controls {
    int x = 0;          // -1 left, 0, 1 right
    bool jump = false;  // the jump key is down this frame
};

// The pibbit's jump, measured by the movement model: frames and pixels from
// leaving the ground to the top of a jump with the key held, on open ground.
struct JumpShape {
    int rise_frames = 0;
    float rise_pixels = 0;
};

}  // namespace levels
