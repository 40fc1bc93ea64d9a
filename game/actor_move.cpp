// Actor movement: speeds from the controls or an enemy's walking decisions,
// gravity, jumps, swimming and bobbing, and moves stopped by the map's walls,
// ceilings and floors or carried by moving platforms.
#include <cmath>

#include "game/actor.hpp"
#include "game/checkpoint.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/misc.hpp"
#include "game/object_tables.hpp"
#include "game/sound.hpp"

namespace game {

using plat::TruncToInt;

namespace {

constexpr float kAirControl = 0.12f;    // per frame per unit of controlx
constexpr float kAirSpeedLimit = 2.4f;  // the player's horizontal limit in the air
constexpr float kSinking = 0.25f;       // per frame in water
constexpr float kSwimming = 2.0f;       // per frame per unit of controly
constexpr float kCutShort = 2.5f;       // extra gravity while rising with jump up

bool iselevator(const typ_misc& m) { return m.typ == misckind::elevator; }

}  // namespace

int typ_actor::handlex() {
    if (typ == 0) {
        if (onplatform() > 0 || inwater() > 0) {
            updatecheckpoint(TruncToInt(x), TruncToInt(y), 0);
            xspeed = static_cast<float>(controlx()) * actordata(typ, actorcol::speed);
        } else {
            // In the air: the limit follows in handley.
            xspeed += static_cast<float>(controlx()) * kAirControl;
        }
    } else {
        const float walkoff = actordata(typ, actorcol::walkoffledges);
        // A walker in the air neither steers nor moves sideways.
        if (actordata(typ, actorcol::fly) == 0 && onplatform() == 0 && walkoff != 2) return 0;
        const int left = pathblocked(0);
        const int right = pathblocked(1);
        if (left == 1 && right == 1) {
            faceplayer();
            return 0;
        }
        if ((left == 1 && walkingdir == 0) || (right == 1 && walkingdir == 1)) {
            Flipactor();
            return 0;
        }
        xspeed = xspeed * 0.95f;
        const float accel = actordata(typ, actorcol::scaledspeed);
        if (walkingdir == 0) xspeed -= accel;
        if (walkingdir == 1) xspeed += accel;
    }

    if (xspeed == 0) return 0;
    const int before = onplatform();
    movex(xspeed);
    const int after = onplatform();
    // Off the map's ground (a moving platform does not count).
    if (before == 1 && after == 0) {
        if (typ == 0) xspeed = 0;
        if (actordata(typ, actorcol::walkoffledges) == 2) yspeed = -jump;
    }
    return 0;
}

int typ_actor::movex(float dx) {
    if (dx == 0) return 0;
    const int side = dx < 0 ? 0 : 1;
    if (wallcollide(side, x + dx, y, solidblock, 0)) {
        // Stop in the middle of the current 32-pixel column.
        x = static_cast<float>((TruncToInt(x) / 32) * 32 + 16);
        if (typ != 0) Flipactor();
    } else {
        x += dx;
    }
    return 0;
}

int typ_actor::handley() {
    if (actordata(typ, actorcol::fly) == 1) {
        // Flyers and swimmers bob between their speed limits, no gravity.
        yspeed += actordata(typ, actorcol::yaccel) * (1.0f / 60.0f) * static_cast<float>(ydir);
        if (std::fabs(yspeed) > actordata(typ, actorcol::yspeed) && plat::Sgn(yspeed) == ydir)
            ydir = -ydir;
        if (inwater() && Collision(x, y + static_cast<float>(32 * ydir), water) == 0) ydir = -ydir;
        movey(yspeed);
        return 0;
    }

    if (inwater()) {
        movey(kSinking);
        if (typ == 0) movey(-kSwimming * static_cast<float>(controly()));
        if (!inwater()) {
            // Surfacing is a full leap that cannot be cut short.
            typ_sound::make(snd_splashout, 1);
            jumpdelay = 0;
            yspeed = -jump;
        }
        return 0;
    }

    yspeed += gravity;
    movey(yspeed);
    // Limited after the move, so a long fall moves jump + gravity per frame.
    yspeed = limitvalue(yspeed, -jump, jump);
    if (inwater()) {
        typ_sound::make(snd_splashin, 1);
        return 0;
    }
    if (onplatform() != 0) {
        if (typ == 0 && controljump() == 2) {
            jumpdelay = 1;
            yspeed = -jump;
            typ_sound::make(snd_jump, 1);
        }
        return 0;
    }
    // Jump is queried only while the player rises: a press made while falling
    // stays pending for the landing.
    if (yspeed < 0 && typ == 0) {
        if (controljump() == 0 && jumpdelay == 1) yspeed += kCutShort * gravity;
    }
    xspeed = limitvalue(xspeed, -kAirSpeedLimit, kAirSpeedLimit);
    if (yspeed > jump) yspeed = jump;
    return 0;
}

int typ_actor::movey(float dy) {
    if (dy == 0) return 0;
    if (dy < 0) {
        const float snap = static_cast<float>((TruncToInt(y + dy) / 16) * 16 + 16);
        // A snap that would push the actor down lets it pass.
        if (wallcollide(2, x, y + dy, solidblock, 0) && snap <= y) {
            y = snap;
            yspeed = 0;
        } else {
            y += dy;
        }
        return 0;
    }

    if (typ_misc::list) {
        for (const auto& m : *typ_misc::list) {
            if (!iselevator(*m)) continue;
            if (InCollBox(TruncToInt(x), TruncToInt(y + 16 + dy), TruncToInt(m->x), TruncToInt(m->y),
                          32, 8)) {
                // Ride along: the platform moves after the actors this frame.
                movex(m->xspeed);
                y = m->y - 16 + m->yspeed;
                yspeed = 0;
                return 0;
            }
        }
    }

    const float snap = static_cast<float>((TruncToInt(y + dy) / 16) * 16);
    // Feet already inside a solid quarter fall on through it.
    if (wallcollide(3, x, y + dy, solidquarter, 0) && snap >= y) {
        y = snap;
        yspeed = 0;
    } else {
        y += dy;
    }
    return 0;
}

int typ_actor::Flipactor() {
    walkingdir = walkingdir == 0 ? 1 : 0;
    return 0;
}

int typ_actor::inwater() { return Collision(x, y, water) == 1 ? 1 : 0; }

int typ_actor::onplatform() {
    if (typ_misc::list) {
        for (const auto& m : *typ_misc::list) {
            if (iselevator(*m) && InCollBox(TruncToInt(x), TruncToInt(y + 16), TruncToInt(m->x),
                                            TruncToInt(m->y), 32, 8))
                return 2;
        }
    }
    if (wallcollide(3, x, y, solidquarter, 1) && yspeed >= 0) return 1;
    return 0;
}

int typ_actor::pathblocked(int side) {
    const int offset = side == 0 ? -32 : (side == 1 ? 32 : 0);
    const float ax = x + static_cast<float>(offset);
    if (Collision(ax, y, hazard) == 1) return 1;
    if (Collision(ax, y, solidblock) == 1) return 1;
    if (wallcollide(3, ax, y, solidquarter, 0) == 0 && actordata(typ, actorcol::fly) == 0) {
        // A ledge.
        if (onscreen(TruncToInt(x), TruncToInt(y), 0) == 0) return 1;
        const float walkoff = actordata(typ, actorcol::walkoffledges);
        if (walkoff == 0) return 1;
        const auto p = findplayer();
        if (!p) return 0;
        if (p->y > y || walkoff == 2) return plat::Sgn(x - p->x) == plat::Sgn(offset) ? 1 : 0;
        return 1;
    }
    return 0;
}

int typ_actor::faceplayer() {
    const auto p = findplayer();
    if (p) dir = x < p->x ? 1 : 0;
    walkingdir = dir;
    return 0;
}

}  // namespace game
