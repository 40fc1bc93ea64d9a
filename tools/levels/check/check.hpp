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

#include <cstdint>
#include <functional>
#include <string>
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

// The path of every elevator as the game moves them (in map pixels), in
// the order the game creates them; for tests and pictures.
struct ElevatorTrack {
    int c = 0, r = 0;     // start cell
    bool vertical = true;
    std::vector<std::pair<float, float>> path;  // centre at every frame
    bool moved = false;   // ever left its start position
    bool left_map = false;
};
std::vector<ElevatorTrack> TrackElevators(const CheckInput& level, int frames);

// The movement model driven by controls, for comparing it with the game:
// one entry per frame, the pibbit's centre after that frame.
struct Controls {
    int x = 0;          // -1 left, 0, 1 right
    bool jump = false;  // the jump key is down this frame
};
std::vector<std::pair<float, float>> PlayControls(const CheckInput& level, const Physics& physics, float x, float y,
                                                  const std::vector<Controls>& frames);

// The pibbit's jump, measured by the movement model: frames and pixels from
// leaving the ground to the top of a jump with the key held, on open ground.
struct JumpShape {
    int rise_frames = 0;
    float rise_pixels = 0;
};
JumpShape MeasureJump(const Physics& physics);
// The same for the jump the margin rules allow: 8 pixels lower.
JumpShape MeasureMarginJump(const Physics& physics);

}  // namespace levels
