#include "pilot_controller.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/actor.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/projectile.hpp"
#include "game/vehicle.hpp"
#include "pilot_world.hpp"

namespace pilot {
namespace {

constexpr int64_t kStepLimit = 1800;  // frames a step may take before the pilot gives up
constexpr int kTrackEvery = 4;

}  // namespace

Controller::Controller(std::vector<Step> route, int noise, uint64_t seed, plat::HeadlessBackend& backend, int64_t start,
                       bool steer)
    : route_(std::move(route)), noise_(noise), rng_(seed), backend_(backend), start_(start), steer_(steer) {
    trace_ = std::getenv("LEVELPILOT_TRACE") != nullptr;
}

// What won the level, read on the frame the win is set.
std::string Controller::WonBy() {
    for (const auto& a : *game::typ_actor::list)
        if (a->typ >= 9 && a->health <= 0) return "beating the boss";
    if (game::leveltimer != -1 && game::leveltimer < 0) return "lasting out the time";
    int cages = 0, open = 0;
    for (const auto& m : *game::typ_misc::list)
        if (m->typ == game::misckind::cage) {
            ++cages;
            open += m->flag1 != 0 ? 1 : 0;
        }
    if (cages > 0 && open == cages) return "opening every cage";
    return "";
}

std::string Controller::cell_text() const {
    return "cell " + std::to_string(CellOf(px_)) + "," + std::to_string(CellOf(py_));
}

void Controller::note(const std::string& what) {
    notes_.push_back("frame " + std::to_string(rel_) + ": " + what);
}

void Controller::frame(int64_t presented) {
    rel_ = presented - start_;
    if (won_at_ < 0 && game::levelexit == 2) {
        won_at_ = rel_;
        won_by_ = WonBy();
    }
    auto p = Player();
    if (p) {
        px_ = p->x;
        py_ = p->y;
        if (rel_ % kTrackEvery == 0) track_.points.emplace_back(static_cast<int>(p->x), static_cast<int>(p->y));
        if (p.get() != player_ || (player_dead_ && p->health > 0)) {
            // A new pibbit: at the start, or back at the older checkpoint.
            if (player_) {
                const std::pair<int, int> at{static_cast<int>(p->x), static_cast<int>(p->y)};
                for (auto it = checkpoint_steps_.rbegin(); it != checkpoint_steps_.rend(); ++it)
                    if (it->first == at) {
                        step_ = std::min(step_, it->second);
                        break;
                    }
                step_frames_ = 0;
                counter_ = 0;
                retreat_ = 0;
                jump_hold_ = 0;
                boss_mode_ = BossMode::Shoot;
            }
            player_ = p.get();
            player_dead_ = false;
        }
        if (p->health <= 0 && !player_dead_) {
            player_dead_ = true;
            ++deaths_;
            track_.deaths.push_back(static_cast<int>(track_.points.size()) - 1);
            note("lost a life at " + cell_text() + " during \"" + (step_ < route_.size() ? route_[step_].text : "the end") + "\"");
        }
        const std::pair<int, int> saved{game::checkpoint[1][0], game::checkpoint[1][1]};
        if (checkpoint_steps_.empty() || checkpoint_steps_.back().first != saved) checkpoint_steps_.push_back({saved, step_});
    }
    if (!steer_) return;
    if (rel_ >= kIntroFrames - 1) decide(rel_);
    flush(presented);
}

// A "to" cell with nothing to stand on is usually a slip in the hint (a row
// one off); the play goes on, since something moving may carry the pibbit there.
void Controller::check_route() {
    for (const Step& s : route_) {
        if (s.kind != Step::To || s.r < 0) continue;
        const float x = Centre(s.c), y = Centre(s.r);
        if (!Floor(x - 14, y + 17) && !Floor(x, y + 17) && !Floor(x + 14, y + 17) && !game::Collision(x, y, game::water))
            note("hint line " + std::to_string(s.line) + ": nothing to stand on at cell " + std::to_string(s.c) + "," +
                 std::to_string(s.r) + " (\"" + s.text + "\")");
        if (Solid(x, y)) note("hint line " + std::to_string(s.line) + ": cell " + std::to_string(s.c) + "," + std::to_string(s.r) + " is solid");
    }
}

void Controller::decide(int64_t) {
    if (!route_checked_) {
        route_checked_ = true;
        check_route();
    }
    Want w;
    auto p = Player();
    if (game::levelexit != 0 || !p || p->health <= 0) {
        jump_hold_ = 0;
        apply(w, rel_ + start_);
        return;
    }
    while (step_ < route_.size()) {
        Step& s = route_[step_];
        w = Want{};
        if (!step_done(s, w)) break;
        ++step_;
        step_frames_ = 0;
        counter_ = 0;
    }
    if (step_ >= route_.size()) {
        // Past the route: stand and fight; a timed level is won by lasting,
        // any other should have been won by now.
        w = Want{};
        fight(w, false, w.x);
        if (game::leveltimer < 0 && ++step_frames_ > 600) {
            note("the route ended at " + cell_text() + " and the level is not won");
            throw plat::StopRun{};
        }
    } else if (++step_frames_ > (route_[step_].kind == Step::Wait ? route_[step_].n + 60 : kStepLimit * (route_[step_].kind == Step::Boss ? 5 : 1))) {
        note("stuck at " + cell_text() + " on \"" + route_[step_].text + "\" (hint line " + std::to_string(route_[step_].line) + ")");
        throw plat::StopRun{};
    }
    apply(w, rel_ + start_);
    if (trace_)
        std::fprintf(stderr, "%lld step %zu x %.1f y %.1f xs %.2f ys %.2f g %d want x %d y %d jump %d shoot %d %s\n",
                     static_cast<long long>(rel_), step_, p->x, p->y, p->xspeed, p->yspeed, Grounded(*p) ? 1 : 0, w.x, w.y,
                     w.jump, w.shoot ? 1 : 0, why_.c_str());
    why_.clear();
}

// Works toward the step; true once it is done (then w is ignored).
bool Controller::step_done(const Step& s, Want& w) {
    auto p = Player();
    const float tx = Centre(s.c), ty = s.r >= 0 ? Centre(s.r) : p->y;
    const bool in_cell = std::fabs(p->x - tx) <= 12 && (s.r < 0 || CellOf(p->y) == s.r);
    switch (s.kind) {
        case Step::To:
            if (in_cell && (Grounded(*p) || p->inwater() || p->vehicle)) return true;
            navigate(tx, ty, s.walk, w);
            if (!s.calm) fight(w, true, w.x);
            return false;
        case Step::JumpAt:
        case Step::HopAt: {
            if (counter_ > 0) {
                // Pressed: keep running the same way until the pibbit is off
                // the ground (a late key would otherwise jump on the spot).
                if (!Grounded(*p) || counter_++ > 8) return true;
                w.x = jump_dir_;
                w.jump = 3;
                return false;
            }
            if (p->vehicle) {
                navigate(tx, ty, false, w);  // a foot step: off the vehicle first
                return false;
            }
            const int dir = Sign(tx - p->x);
            w.x = dir == 0 ? (p->dir == 1 ? 1 : -1) : dir;
            if (Grounded(*p) && std::fabs(p->x - tx) <= 3) {
                w.jump = s.kind == Step::JumpAt ? 2 : 1;
                jump_dir_ = w.x;
                counter_ = 1;
            }
            return false;
        }
        case Step::Wait:
            if (counter_++ >= s.n) return true;
            if (!s.calm) fight(w, false, w.x);
            return false;
        case Step::Elevator:
            for (const auto& m : *game::typ_misc::list)
                // A pibbit standing on it has its centre 16 above the elevator's.
                if (m->typ == game::misckind::elevator && std::fabs(m->x - tx) < 16 &&
                    (s.r < 0 || std::fabs(m->y - 16 - ty) <= 16))
                    return true;
            if (!s.calm) fight(w, false, w.x);
            return false;
        case Step::Ride:
            // Near the cell's middle, so that the pibbit steps off level with
            // a floor there rather than a few pixels under it.
            // Anywhere on a platform over the column counts.
            if (std::fabs(p->x - tx) < 32 && (s.r < 0 || std::fabs(p->y - ty) <= 4)) return true;
            if (!s.calm) fight(w, false, w.x);
            w.x = 0;
            return false;
        case Step::Onto: {
            if (p->onplatform() == 2 && !p->inwater()) return true;
            std::shared_ptr<game::typ_misc> best;
            float best_d = 1e9f;
            for (const auto& m : *game::typ_misc::list)
                if (m->typ == game::misckind::elevator) {
                    const float d = std::fabs(m->x - tx) + std::fabs(m->y - 16 - ty);
                    if (d < best_d) best = m, best_d = d;
                }
            if (!best) return false;
            const float top = best->y - 16;  // where the pibbit's centre rides
            navigate(best->x, top, false, w);
            if (Grounded(*p) && std::fabs(best->x - p->x) < 48 && top < p->y - 4) w.jump = 2;
            return false;
        }
        case Step::Board: {
            if (p->vehicle) return true;
            std::shared_ptr<game::typ_vehicle> best;
            float best_d = 1e9f;
            for (const auto& v : *game::typ_vehicle::list) {
                const float d = std::fabs(v->x - tx) + std::fabs(v->y - Centre(s.r));
                if (!v->hit && d < best_d) best = v, best_d = d;
            }
            if (!best) return false;
            const int t = best->typ;
            const float sx = best->x + (best->dir == 1 ? game::data_vehicles[t][5] : 0.0f);
            const float sy = best->y + game::data_vehicles[t][6];
            navigate(sx, sy, false, w);
            if (std::fabs(sx - p->x) < 40 && sy < p->y - 8 && Grounded(*p)) w.jump = 2;
            return false;
        }
        case Step::Fly: {
            if (!p->vehicle) return true;  // fell off: go on with the route
            const auto& v = *p->vehicle;
            const float ex = tx - p->x, ey = ty - p->y;
            if (std::fabs(ex) < 12 && std::fabs(ey) < 12) return true;
            const float want_vx = std::clamp(ex / 24.0f, -2.5f, 2.5f), want_vy = std::clamp(ey / 24.0f, -2.5f, 2.5f);
            w.x = v.xspeed < want_vx - 0.05f ? 1 : (v.xspeed > want_vx + 0.05f ? -1 : 0);
            w.y = v.yspeed < want_vy - 0.05f ? -1 : (v.yspeed > want_vy + 0.05f ? 1 : 0);
            if (!s.calm) {
                int ignored = 0;
                fight(w, false, ignored);
            }
            return false;
        }
        case Step::Leave:
        case Step::Drop:
            if (!p->vehicle) return true;
            if (s.kind == Step::Drop) {
                // Down must be held when the jump press arrives, or it is a leap.
                w.y = -1;
                if (applied_[kDown]) w.jump = 2;
            } else {
                w.jump = 2;
            }
            return false;
        case Step::Shoot:
            if (counter_ >= s.n * 20) return true;
            if (p->dir != (s.dir > 0 ? 1 : 0) && counter_ == 0) {
                w.x = s.dir;
                return false;
            }
            w.shoot = counter_++ % 20 < 2;
            return false;
        case Step::Clear: {
            bool near = false;
            for (const auto& a : *game::typ_actor::list)
                if (a->typ != 0 && a->health > 0 && std::fabs(a->x - p->x) < s.n * kCell && std::fabs(a->y - p->y) < s.n * kCell)
                    near = true;
            if (!near || counter_++ > 1200) return true;
            fight(w, false, w.x);
            return false;
        }
        case Step::Boss: {
            std::shared_ptr<game::typ_actor> boss;
            for (const auto& a : *game::typ_actor::list)
                if (a->typ >= 9 && a->health > 0) boss = a;
            if (!boss) return true;
            fight_boss(*boss, w);
            return false;
        }
        case Step::Cages: {
            std::shared_ptr<game::typ_misc> best;
            float best_d = 1e9f;
            for (const auto& m : *game::typ_misc::list)
                if (m->typ == game::misckind::cage && m->flag1 == 0) {
                    const float d = std::fabs(m->x - p->x) + 2 * std::fabs(m->y - p->y);
                    if (d < best_d) best = m, best_d = d;
                }
            if (!best) return true;
            navigate(best->x, best->y, false, w);
            fight(w, true, w.x);
            return false;
        }
        case Step::Hold:
            if (counter_++ >= s.n) return true;
            w.x = (s.keys >> kRight & 1) - (s.keys >> kLeft & 1);
            w.y = (s.keys >> kUp & 1) - (s.keys >> kDown & 1);
            w.jump = (s.keys >> kJump & 1) ? 4 : 0;
            w.shoot = (s.keys >> kShoot & 1) != 0;
            return false;
    }
    return true;
}

void Controller::apply(const Want& w, int64_t presented) {
    set_key(kLeft, w.x < 0, presented);
    set_key(kRight, w.x > 0, presented);
    set_key(kUp, w.y > 0, presented);
    set_key(kDown, w.y < 0, presented);
    // Jump: a press starts a jump only from the key up; a full jump keeps it
    // down through the rise, a short one lets go at once.
    bool jump = false;
    if (w.jump == 4) jump = true;
    else if (w.jump == 3) jump = wanted_[kJump] && jump_hold_ > 0;
    else if (w.jump > 0) {
        // Held from this very jump (its press may still be on its way):
        // keep holding. Held from an earlier one: let go, press next frame.
        // No new press while falling (it would fire on landing) unless the
        // hint asks for one there.
        auto p = Player();
        const bool falling = p && !p->vehicle && !p->inwater() && p->onplatform() == 0 && p->yspeed > 0;
        const Step::Kind kind = step_ < route_.size() ? route_[step_].kind : Step::To;
        const bool hinted = kind == Step::JumpAt || kind == Step::HopAt || kind == Step::Leave || kind == Step::Drop;
        if (wanted_[kJump]) jump = jump_hold_ > 0;
        else if (falling && !hinted) jump = false;
        else {
            jump = true;
            jump_hold_ = w.jump == 2 ? 32 : 3;
        }
    } else if (jump_hold_ > 0) {
        auto p = Player();
        jump = p && p->yspeed < 0 && !p->inwater();
    }
    if (jump_hold_ > 0) --jump_hold_;
    set_key(kJump, jump, presented);
    // The sling fires on presses: alternate down and up.
    const bool shoot = w.shoot && !wanted_[kShoot];
    set_key(kShoot, shoot, presented);
}

void Controller::set_key(int key, bool down, int64_t presented) {
    if (wanted_[key] == down) return;
    wanted_[key] = down;
    int64_t due = presented;
    if (noise_ > 0) due += std::uniform_int_distribution<int>(0, noise_)(rng_);
    due = std::max(due, last_due_[key]);
    last_due_[key] = due;
    pending_.push_back({due, key, down});
}

// Hands the game the key changes due now; they count from the next frame.
void Controller::flush(int64_t presented) {
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    size_t done = 0;
    for (; done < pending_.size() && pending_[done].due <= presented; ++done) {
        const Pending& e = pending_[done];
        const int code = kKeyCodes[e.key];
        if (e.down) backend_.key_down(presented, code);
        else backend_.key_up(presented, code);
        keys_.push_back({presented - start_, e.down, code});
        applied_[e.key] = e.down;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

}  // namespace pilot
