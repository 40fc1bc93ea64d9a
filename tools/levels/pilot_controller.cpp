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

namespace pilot {
namespace {

constexpr float kCell = 32;
constexpr int64_t kStepLimit = 1800;  // frames a step may take before the pilot gives up
constexpr int kTrackEvery = 4;

float Centre(int cell) { return cell * kCell + kCell / 2; }
int CellOf(float v) { return static_cast<int>(std::floor(v / kCell)); }
int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool Solid(float x, float y) { return game::Collision(x, y, game::solidblock) != 0; }
bool Floor(float x, float y) { return game::Collision(x, y, game::solidquarter) != 0 || game::Collision(x, y, game::water) != 0; }
bool Hazard(float x, float y) { return game::Collision(x, y, game::hazard) != 0; }

std::shared_ptr<game::typ_actor> Player() { return game::typ_actor::findplayer(); }

bool Grounded(game::typ_actor& p) { return !p.vehicle && !p.inwater() && p.onplatform() > 0; }

// A square of ground the pibbit must not step on at its feet level.
bool BadGround(float x, float y) { return !Floor(x, y + 17) || Hazard(x, y + 8) || Hazard(x, y + 17); }

// Nothing solid on the straight line between two points at one height.
bool ClearLine(float x0, float x1, float y) {
    const int dir = Sign(x1 - x0);
    for (float x = x0; dir * (x1 - x) > 0; x += dir * 8.0f)
        if (Solid(x, y)) return false;
    return true;
}

}  // namespace

Controller::Controller(std::vector<Step> route, int noise, uint64_t seed, plat::HeadlessBackend& backend, int64_t start,
                       bool steer)
    : route_(std::move(route)), noise_(noise), rng_(seed), backend_(backend), start_(start), steer_(steer) {
    trace_ = std::getenv("LEVELPILOT_TRACE") != nullptr;
}

std::string Controller::cell_text() const {
    return "cell " + std::to_string(CellOf(px_)) + "," + std::to_string(CellOf(py_));
}

void Controller::note(const std::string& what) {
    notes_.push_back("frame " + std::to_string(rel_) + ": " + what);
}

void Controller::frame(int64_t presented) {
    rel_ = presented - start_;
    if (won_at_ < 0 && game::levelexit == 2) won_at_ = rel_;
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

// Feet, water and air toward a point: run, jump walls, gaps and hazards,
// climb toward a point above, swim with an eye on the breath.
void Controller::navigate(float tx, float ty, bool walk, Want& w) {
    auto p = Player();
    const float dx = tx - p->x;
    const int dir = std::fabs(dx) > 3 ? Sign(dx) : 0;
    if (p->vehicle) {
        w.jump = 2;  // get off: the route goes on foot
        return;
    }
    if (p->inwater()) {
        w.x = dir;
        // A point out of the water is left for once the pibbit is near it:
        // rising to the surface leaps out at once.
        const bool out = !game::Collision(tx, ty, game::water);
        const bool shore = dir != 0 && Solid(p->x + dir * 18, p->y);
        if (out && std::fabs(dx) > 2 * kCell && !shore) w.y = 0;
        else if (ty < p->y - 4) w.y = 1;
        else if (ty > p->y + 4) w.y = -1;
        // Head up in time: the surface straight above, at 1.75 pixels a frame.
        float up = 0;
        while (up < 40 * kCell && game::Collision(p->x, p->y - up, game::water)) up += 8;
        if (p->breath < up / 1.75f / 60.0f + 1.5f) w.y = 1;
        dodge(w);
        return;
    }
    if (!Grounded(*p)) {
        w.x = std::fabs(dx) > 6 ? Sign(dx) : 0;
        if (jump_hold_ > 0) w.jump = 3;  // keep holding
        return;
    }
    w.x = dir;
    if (dir == 0 && ty > p->y + 16) {
        // Right above the point: off the nearer edge of what it stands on.
        for (float a = 2; a <= 2 * kCell && w.x == 0; a += 2)
            for (int side : {1, -1})
                if (w.x == 0 && BadGround(p->x + side * a, p->y)) w.x = side;
        return;
    }
    if (walk) return;
    if (dir != 0) {
        // A wall in the way.
        for (float y : {p->y - 15, p->y, p->y + 15})
            if (Solid(p->x + dir * 18, y)) {
                w.jump = 2;
                return;
            }
        // The edge of a gap or hazard ahead, and the ground beyond it.
        // The edge is where the ground ends, counted from the centre: below 0
        // once the centre is past it (the pibbit stands until its trailing
        // foot, 14 pixels behind, leaves the ground).
        float edge = 0;
        bool found = false, body_hazard = false;
        for (float a = -12; a <= 40; a += 2)
            if (BadGround(p->x + dir * a, p->y)) {
                edge = a;
                found = true;
                body_hazard = Hazard(p->x + dir * a, p->y + 8);
                break;
            }
        if (found && std::fabs(dx) > edge) {
            float land = std::max(edge, 0.0f);
            while (land < 8 * kCell && BadGround(p->x + dir * land, p->y)) land += 4;
            const float gap = land - edge;
            // Stepping down: no hazard anywhere below and the point is lower.
            bool safe_drop = ty > p->y + 16 && !Hazard(p->x + dir * (edge + 8), p->y + 8);
            if (safe_drop) {
                safe_drop = false;
                for (float y = p->y + 17; y < p->y + 20 * kCell; y += 8) {
                    if (Hazard(p->x + dir * (edge + 16), y)) break;
                    if (Floor(p->x + dir * (edge + 16), y)) {
                        safe_drop = true;
                        break;
                    }
                }
            }
            if (!safe_drop) {
                // Take off a little before the edge; from its very brink for a
                // wide gap. A hazard the body would touch (its centre entering
                // the cell kills) wants the pibbit risen a few pixels first.
                const float at = body_hazard ? 16.0f : (gap >= 3.5f * kCell ? -4.0f : 6.0f);
                if (edge <= at + 2.5f) w.jump = 2;
                return;
            }
        }
    }
    // A point above within reach: jump toward it.
    if (ty < p->y - 20 && std::fabs(dx) < 40) w.jump = 2;
}

// Shoots the nearest enemy in line: one ahead while it is advancing, any
// while it stands; stops short of one close ahead, and turns to face one
// close behind, standing until it is gone.
void Controller::fight(Want& w, bool advancing, int& travel) {
    auto p = Player();
    if (!p || p->inwater()) return;
    std::shared_ptr<game::typ_actor> target;
    float best = 7 * kCell;
    const float shot_y = p->y - (p->vehicle ? 0 : 6);
    for (const auto& a : *game::typ_actor::list) {
        if (a->typ == 0 || a->health <= 0) continue;
        const float box = a->typ >= 9 ? 64 : 16;
        if (std::fabs(shot_y - a->y) >= box - 2) continue;
        const float d = std::fabs(a->x - p->x);
        const int side = Sign(a->x - p->x);
        if (advancing && travel != 0 && side != travel && d > 2.5f * kCell) continue;
        if (d < best && ClearLine(p->x, a->x, shot_y)) best = d, target = a;
    }
    if (!target) {
        retreat_ = 0;
        dodge(w);
        return;
    }
    const int side = Sign(target->x - p->x);
    const bool facing = (p->dir == 1) == (side > 0);
    const bool ahead = advancing && travel == side;
    const bool on_foot = !p->vehicle && Grounded(*p);
    why_ += " enemy at " + std::to_string(static_cast<int>(target->x)) + "," + std::to_string(static_cast<int>(target->y));
    // One that walks up close: step back a little, then turn and shoot again;
    // with no room behind, jump over it while it is not yet too close.
    const bool deadly = game::data_actors[target->typ][7] == 1 && target->typ < 9;
    if (on_foot && deadly && retreat_ == 0 && best < 2 * kCell) {
        float room = 0;
        while (room < 2 * kCell && !Solid(p->x - side * (room + 18), p->y) && !BadGround(p->x - side * (room + 18), p->y))
            room += 8;
        if (room >= 2 * kCell) retreat_ = 12;
        else if (best > 44) {
            travel = side;
            w.jump = 2;
            why_ += " over it";
            dodge(w);
            return;
        }
    }
    if (retreat_ > 0) {
        --retreat_;
        travel = -side;
        why_ += " back off";
    } else if (!facing) {
        if (!p->vehicle) travel = side;  // a step toward it turns the pibbit
    } else {
        w.shoot = true;
        if (on_foot && (!ahead || best < 3 * kCell)) travel = 0;
    }
    dodge(w);
}

// Keeps the boss at a shooting distance: shoots it standing (jumping to
// fire at one flying above), backs away when it comes close at the
// pibbit's height, and jumps over it when there is no room behind.
void Controller::fight_boss(game::typ_actor& boss, Want& w) {
    auto p = Player();
    const float dx = boss.x - p->x;
    const int side = dx > 0 ? 1 : -1;
    const float dist = std::fabs(dx);
    const bool low = std::fabs(boss.y - p->y) < 48;  // at a height to touch the pibbit
    if (!Grounded(*p) && !p->inwater()) {
        w.x = boss_mode_ == BossMode::Vault ? vault_ : 0;
        if (jump_hold_ > 0) w.jump = 3;
        fight(w, false, w.x);  // fires when in line on the way up; steers clear of shots
        return;
    }
    float room = 0;
    while (room < 4 * kCell && !Solid(p->x - side * (room + 18), p->y) && !BadGround(p->x - side * (room + 18), p->y))
        room += 8;
    switch (boss_mode_) {
        case BossMode::Shoot:
            if (low && dist < 3.5f * kCell) {
                boss_mode_ = room >= 3 * kCell ? BossMode::Retreat : BossMode::Vault;
                vault_ = side;
            }
            break;
        case BossMode::Retreat:
            if (dist >= 6 * kCell || room < kCell || !low) boss_mode_ = dist < 3 * kCell && low ? BossMode::Vault : BossMode::Shoot;
            vault_ = side;
            break;
        case BossMode::Vault:
            if (side != vault_ || !low) boss_mode_ = BossMode::Shoot;  // over it
            break;
    }
    if (boss_mode_ == BossMode::Retreat) {
        w.x = -side;
        why_ += " boss: back away";
        dodge(w);
        return;
    }
    if (boss_mode_ == BossMode::Vault) {
        w.x = vault_;
        if (dist < 3 * kCell) w.jump = 2;
        why_ += " boss: over it";
        return;
    }
    if (dist > 8 * kCell) navigate(boss.x, p->y, false, w);  // go and find it
    const float shot_y = p->y - 6;
    const bool facing = (p->dir == 1) == (side > 0);
    if (dist <= 8 * kCell && facing && std::fabs(shot_y - boss.y) >= 62 && boss.y < shot_y && boss.y > shot_y - 150 &&
        !wanted_[kJump] && danger(0, true) == 0 && boss.shootdelay > 40) {
        // Up to where a pebble reaches it, while it is not about to fire (it
        // shows its weapon before a shot; a shot met in the air cannot be
        // dodged).
        w.jump = 2;
        why_ += " boss: jump and shoot";
    }
    fight(w, dist > 8 * kCell, w.x);
}

// The first frame (1..) on which a shot or a deadly enemy would touch the
// pibbit if it ran (dir) and jumped (or not) from now on; 0 for none within
// the look-ahead. The pibbit is taken on flat ground, the others flying on
// as they go.
int Controller::danger(int dir, bool jump, int swim, bool* by_shot) const {
    auto p = Player();
    constexpr int kAhead = 36;
    struct Mover {
        float x, y, vx, vy, ax, ay, box;
    };
    std::vector<Mover> movers;
    for (const auto& s : *game::typ_projectile::list) {
        if (s->owner == 0) continue;
        const auto& wpn = game::data_weapons[s->typ];
        movers.push_back({s->x, s->y, s->xspeed, s->yspeed, wpn[2] / 60.0f, wpn[3] / 60.0f, 18});
    }
    for (const auto& a : *game::typ_actor::list)
        if (a->typ != 0 && a->health > 0 && game::data_actors[a->typ][7] == 1 && std::fabs(a->x - p->x) < 8 * kCell &&
            std::fabs(a->y - p->y) < 8 * kCell)
            movers.push_back({a->x, a->y, a->xspeed, game::data_actors[a->typ][10] == 1 ? a->yspeed : 0, 0, 0, 30});
    if (movers.empty()) return 0;
    // The pibbit: running, or in the air from a jump now or already, with
    // the air control held one way, landing on the map's floor.
    constexpr float kGravity = 20.0f / 3.0f / 30.0f;
    const bool in_water = p->inwater() != 0;
    bool air = !in_water && (jump || !Grounded(*p));
    float x = p->x, y = p->y;
    float vx = air && !jump ? p->xspeed : dir * 2.5f, vy = jump ? -20.0f / 3.0f : (air ? p->yspeed : 0);
    for (int t = 1; t <= kAhead; ++t) {
        if (in_water) {
            x += dir * 2.5f;
            y += 0.25f - 2.0f * static_cast<float>(swim);
        } else if (air) {
            x += vx;
            vx = std::clamp(vx + dir * 0.12f, -2.4f, 2.4f);
            vy = std::min(vy + kGravity, 20.0f / 3.0f);
            if (vy > 0 && Floor(x, y + vy + 16)) air = false;
            else y += vy;
        } else {
            x += dir * 2.5f;
        }
        for (auto& m : movers) {
            m.x += m.vx;
            m.y += m.vy;
            m.vx += m.ax * static_cast<float>(Sign(m.vx));
            m.vy += m.ay;
            if (std::fabs(m.x - x) < m.box && std::fabs(m.y - y) < m.box) {
                if (by_shot) *by_shot = m.box < 20;
                return t;
            }
        }
    }
    return 0;
}

// Changes the plan when a shot or an enemy is about to touch the pibbit on
// the ground: the planned move if it is safe, else the first safe one of
// standing, running either way and jumping, else the one touched last.
bool Controller::dodge(Want& w) {
    auto p = Player();
    if (p->invincible > 0.2f) return false;
    if (p->inwater()) return dodge_swimming(w);
    if (p->vehicle) return false;
    const bool can_jump = !wanted_[kJump] && Grounded(*p);
    bool by_shot = false;
    const int planned = danger(w.x, w.jump > 0 && can_jump, 0, &by_shot);
    // A shot is dodged in time; an enemy on foot is the fight's business
    // until it is about to touch.
    if (planned == 0 || planned > (by_shot || !Grounded(*p) ? 24 : 6)) return false;
    struct Option {
        int x;
        bool jump;
    };
    const Option options[] = {{0, false}, {-1, false}, {1, false}, {w.x, true}, {1, true}, {-1, true}, {0, true}};
    int best_t = planned;
    Option best{w.x, w.jump > 0};
    for (const Option& o : options) {
        if (o.jump && !can_jump) continue;
        if (o.x != 0 && Solid(p->x + o.x * 18, p->y)) continue;
        if (o.x != 0 && !o.jump && Grounded(*p) && BadGround(p->x + o.x * 20, p->y)) continue;
        const int t = danger(o.x, o.jump);
        if (t == 0) {
            best = o;
            best_t = 0;
            break;
        }
        if (t > best_t) best = o, best_t = t;
    }
    w.x = best.x;
    if (can_jump || Grounded(*p)) w.jump = best.jump ? 2 : 0;  // in the air a held jump stays held
    why_ = "dodge (met in " + std::to_string(planned) + ", now " + std::to_string(best_t) + ")";
    return true;
}

// Under water: the planned stroke if nothing meets the pibbit on it, else
// the safe stroke closest to the plan, else the one met last.
bool Controller::dodge_swimming(Want& w) {
    auto p = Player();
    const int planned = danger(w.x, false, w.y);
    if (planned == 0 || planned > 30) return false;
    int best_t = planned, best_score = -100;
    int bx = w.x, by = w.y;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            if (x != 0 && Solid(p->x + x * 18, p->y)) continue;
            const int t = danger(x, false, y);
            const int score = (x == w.x ? 2 : 0) + (y == w.y ? 1 : 0) + (y == 1 && p->breath < 3 ? 4 : 0);
            if ((t == 0 && (best_t != 0 || score > best_score)) || (t > best_t && best_t != 0)) {
                best_t = t;
                best_score = score;
                bx = x;
                by = y;
            }
        }
    w.x = bx;
    w.y = by;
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
        if (wanted_[kJump]) jump = jump_hold_ > 0;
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
