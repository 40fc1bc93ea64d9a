// The pibbit's moves for the level pilot: running and jumping toward a
// point, swimming, shooting enemies, fighting a boss, and dodging what is
// about to touch it.
#include <algorithm>
#include <string>
#include <vector>

#include "game/actor.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/projectile.hpp"
#include "pilot_controller.hpp"
#include "pilot_world.hpp"

namespace pilot {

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
                // Take off in the middle of the frames that get across, as a
                // careful player does: a late key still clears the gap.
                takeoff_.use(game::map.get());
                const TakeOff::Choice c = takeoff_.choose(p->x, p->y, dir, p->x + dir * edge);
                if (c == TakeOff::Choice::Jump) w.jump = 2;
                if (c != TakeOff::Choice::Unknown) return;
                // Else a little before the edge; from its very brink for a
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
// pibbit if it ran or swam (dir, swim) and jumped (or not) from now on; 0
// for none within the look-ahead. Walls are not looked at; shots and enemies
// fly on as they go.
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

}  // namespace pilot
