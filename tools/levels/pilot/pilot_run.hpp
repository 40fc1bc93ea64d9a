// One play of a level through the real game, in a child process of its own
// (the game keeps its state in globals, so runs side by side must not share
// a process): a fresh start-up, then playlevel, steered by the controller on
// a route or by a recorded key script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pilot_controller.hpp"
#include "pilot_route.hpp"
#include "pilot_session.hpp"

namespace pilot {

struct RunPlan {
    std::string game_dir;
    int level = 1;
    bool replay = false;            // play `keys` instead of the route
    std::vector<Step> route;
    std::vector<KeyEvent> keys;
    int noise = 0;
    uint64_t seed = 1;
    int64_t max_frames = 60 * 60 * 6;  // six minutes of play
};

struct RunResult {
    bool finished = false;  // playlevel returned
    int next = -1;          // its answer
    bool won = false;
    int64_t frames = 0;     // from the call of playlevel to its return (or the stop)
    int64_t won_at = -1;    // frame of the win
    std::string won_by;     // what won it: "beating the boss", "opening every cage", "lasting out the time"
    int deaths = 0;
    std::vector<std::string> notes;
    std::vector<KeyEvent> keys;  // as the game got them
    Track track;
    std::string error;
};

// Runs one play in this process: installs the headless backend, starts the
// game and plays the level.
RunResult RunHere(const RunPlan& plan);

// Runs the plays in child processes, at most `jobs` at once; results in order.
std::vector<RunResult> RunMany(const std::vector<RunPlan>& plans, int jobs);

}  // namespace pilot
