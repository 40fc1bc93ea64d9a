// The level pilot's hands: after every presented frame it reads the running
// game (the pibbit, enemies, shots, cages, elevators, vehicles, the map) and
// decides which of the six controls to hold for the next frame, following
// the route of a hint file. With noise K each change of a key reaches the
// game 0..K frames after it was decided, the way a person's would.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pilot_keys.hpp"
#include "pilot_route.hpp"
#include "pilot_session.hpp"
#include "pilot_takeoff.hpp"
#include "plat/headless.hpp"

namespace game {
struct typ_actor;
}

namespace pilot {

// Frames from the call of playlevel to the first frame of play (the
// "Ready", "Set", "Go" intro reads no input).
inline constexpr int64_t kIntroFrames = 91;

struct Track {
    std::vector<std::pair<int, int>> points;  // the pibbit's centre, map pixels, every few frames
    std::vector<int> deaths;                  // indices into points where it died
};

class Controller {
public:
    // steer false only watches (a replay of recorded keys).
    Controller(std::vector<Step> route, int noise, uint64_t seed, plat::HeadlessBackend& backend, int64_t start,
               bool steer = true);
    // Called from the backend's on_present; throws plat::StopRun when the
    // pilot gives up (stuck on a step).
    void frame(int64_t presented);

    const std::vector<KeyEvent>& keys() const { return keys_; }
    int deaths() const { return deaths_; }
    int64_t won_at() const { return won_at_; }  // frame of the win from playlevel, -1
    const std::string& won_by() const { return won_by_; }  // "beating the boss", ...
    const std::vector<std::string>& notes() const { return notes_; }
    const Track& track() const { return track_; }

private:
    struct Want {
        int x = 0;          // -1 left, 1 right
        int y = 0;          // 1 up, -1 down
        int jump = 0;       // start a jump now: 1 short, 2 full; 3 keep holding it; 4 hold the key down
        bool shoot = false; // fire when the sling is ready
    };
    void decide(int64_t rel);
    void check_route();
    bool step_done(const Step& s, Want& w);
    void navigate(float tx, float ty, bool walk, Want& w);
    void fight(Want& w, bool advancing, int& travel);
    bool dodge(Want& w);
    int danger(int dir, bool jump, int swim = 0, bool* by_shot = nullptr) const;
    bool dodge_swimming(Want& w);
    void fight_boss(game::typ_actor& boss, Want& w);
    void apply(const Want& w, int64_t presented);
    void set_key(int key, bool down, int64_t presented);
    void flush(int64_t presented);
    std::string cell_text() const;
    static std::string WonBy();
    void note(const std::string& what);

    std::vector<Step> route_;
    size_t step_ = 0;
    int64_t step_frames_ = 0;
    int noise_;
    std::mt19937_64 rng_;
    plat::HeadlessBackend& backend_;
    int64_t start_;
    int64_t rel_ = 0;
    bool steer_ = true;
    bool route_checked_ = false;
    bool trace_ = false;  // LEVELPILOT_TRACE set: every decision on stderr
    std::string why_;     // for the trace: what changed the plan this frame

    bool wanted_[kKeyCount] = {};
    bool applied_[kKeyCount] = {};  // as handed to the game
    int64_t last_due_[kKeyCount] = {};
    struct Pending {
        int64_t due;
        int key;
        bool down;
    };
    std::vector<Pending> pending_;
    std::vector<KeyEvent> keys_;

    enum class BossMode { Shoot, Retreat, Vault } boss_mode_ = BossMode::Shoot;
    int vault_ = 0;      // side of a jump over the boss
    int retreat_ = 0;    // frames still to back away from an enemy
    int jump_dir_ = 0;   // run direction of a jump or hop step
    int jump_hold_ = 0;  // frames the jump key is still to be held
    int shoot_phase_ = 0;
    int counter_ = 0;    // per-step counter (shots fired, frames stood)
    const void* player_ = nullptr;
    bool player_dead_ = false;
    float px_ = 0, py_ = 0;
    int deaths_ = 0;
    int64_t won_at_ = -1;
    std::string won_by_;
    std::vector<std::pair<std::pair<int, int>, size_t>> checkpoint_steps_;  // checkpoint -> step
    std::vector<std::string> notes_;
    Track track_;
    TakeOff takeoff_;
};

}  // namespace pilot
