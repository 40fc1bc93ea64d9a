/*
 * Creates, draws, updates and moves vehicles. make appends a shared vehicle to the class list, and
 * handle runs once per frame for each vehicle. It resolves a hit, applies riderless fall and drag,
 * moves along x and then y with positionactor after each step so a rider follows, and finally
 * tests for hazards. movex and movey check the other listed vehicles first, swapping speeds and
 * passing on hits. They then check walls, bouncing and snapping to the 16-pixel grid.
 */
#include "game/vehicle.hpp"

#include <utility>

#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/object_tables.hpp"
#include "game/sound.hpp"

namespace game {

plat::List<typ_vehicle> typ_vehicle::list = plat::CreateList<typ_vehicle>();

using plat::Sgn;
using plat::TruncToInt;

namespace {

// The seat is the position plus the table's offsets (the sideways offset only when facing right);
// the point counts as seated when InCollBox places it within a 16 by 16 box there.
bool atseat(const typ_vehicle& v, int px, int py, int colx, int coly) {
    const int seatx = TruncToInt(v.x + vehicledata(v.typ, colx) * v.facing());
    const int seaty = TruncToInt(v.y + vehicledata(v.typ, coly));
    return InCollBox(px, py, seatx, seaty, 16, 16) == 1;
}

}  // namespace

int typ_vehicle::ontop(int px, int py) {
    return atseat(*this, px, py, vehiclecol::topx, vehiclecol::topy) ? 1 : 0;
}

int typ_vehicle::onbot(int px, int py) {
    // A kind whose bot column is 0 has no lower seat.
    if (vehicledata(typ, vehiclecol::bot) == 0) return 0;
    return atseat(*this, px, py, vehiclecol::botx, vehiclecol::boty) ? 1 : 0;
}

std::shared_ptr<typ_vehicle> typ_vehicle::make(int t, int x, int y) {
    auto v = std::make_shared<typ_vehicle>();
    v->x = static_cast<float>(x);
    v->y = static_cast<float>(y);
    v->typ = t;
    plat::ListAddLast(list, v);
    return v;
}

int typ_vehicle::draw() {
    if (!vehiclekindvalid(typ)) return 0;  // a kind with no cells
    // A horizontal scale of 1 - 2*dir is 1 facing left and -1 facing right, mirroring the strip.
    // Hit cells sit 8 after the normal ones, so a hit kind 3 draws cell 11.
    plat::SetScale(static_cast<float>(1 - 2 * dir), 1);
    spr_vehicles.draw(TruncToInt(x) - scrlx, TruncToInt(y) - scrly, typ + 8 * hit);
    plat::SetScale(1, 1);
    return 0;
}

int typ_vehicle::handle(int order) {
    // kill unlinks the vehicle, yet the rest of this update still runs.
    auto self = weak_from_this().lock();
    this->order = order;

    if (hit == 1) {
        // hittimer is 0 only on a hit's first frame, so the effect is made once. An explosion
        // value of 0 plays a pop, 1 makes one explosion, and 2 makes three at x-32, x and x+32.
        if (hittimer == 0) {
            const int shown = TruncToInt(vehicledata(typ, vehiclecol::explosion));
            if (shown == 0) {
                typ_sound::make(snd_balloonpop, 1);
            } else if (shown == 1) {
                typ_misc::make(misckind::explosion, TruncToInt(x), TruncToInt(y), 0, 0);
            } else if (shown == 2) {
                for (int i = 0; i < 3; ++i) {
                    typ_misc::make(misckind::explosion, TruncToInt(x - 32.0f + 32.0f * i),
                                   TruncToInt(y), 0, 0);
                }
            }
        }
        // Counts frames at 60 per second; after about a quarter second the vehicle turns into its
        // changeto kind or is removed.
        hittimer += 1.0f / 60.0f;
        if (hittimer > 0.25f) {
            const int next = TruncToInt(vehicledata(typ, vehiclecol::changeto));
            if (!vehiclekindvalid(next)) {
                kill();  // -1, or a kind the table does not have
            } else {
                typ = next;
                hit = 0;
                hittimer = 0;
            }
        }
    }

    // Only kinds marked to fall, and only when no actor rides them, gain half of gravity each
    // frame.
    if (vehicledata(typ, vehiclecol::fall) == 1 && !ridden()) yspeed += gravity / 2.0f;
    // 2% drag per frame: a speed of 4 becomes 3.92.
    xspeed *= 0.98f;
    yspeed *= 0.98f;

    const bool fragile = vehicledata(typ, vehiclecol::fragile) == 1;
    positionactor();
    // movex returns 1 only for a wall, and movey only for a ceiling, so a fragile vehicle breaks
    // on those but not on landing or on bumping another vehicle.
    if (movex(xspeed) == 1 && fragile) hit = 1;
    positionactor();
    if (movey(yspeed) != 0 && fragile) hit = 1;
    positionactor();

    // A 3 x 3 grid from 8 pixels up-left of the centre to the centre.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Grid points fall at offsets -8, -4 and 0 on each axis; the first hazard ends the
            // update with the vehicle marked hit.
            if (Collision(x - 8.0f + 4.0f * i, y - 8.0f + 4.0f * j, hazard) == 1) {
                hit = 1;
                return 0;
            }
        }
    }
    return 0;
}

int typ_vehicle::movex(float dx) {
    if (dx == 0) return 0;
    // A vehicle within the 32-pixel box on the side being moved toward stops this move: speeds are
    // exchanged, hits are passed on, and x stays where it was.
    for (const auto& v : *list) {
        if (v.get() == this) continue;
        if (InCollBox(TruncToInt(x + dx), TruncToInt(y), TruncToInt(v->x), TruncToInt(v->y), 32, 32) &&
            Sgn(dx) == Sgn(v->x - x)) {
            std::swap(xspeed, v->xspeed);
            vehiclehit(*v);
            return 0;
        }
    }
    // Side 0 is left and 1 is right; the wall is probed at y and at y + posy.
    const int side = dx < 0 ? 0 : 1;
    for (int i = 0; i < 2; ++i) {
        if (wallcollide(side, x + dx, y + static_cast<float>(posy * i), solidquarter, 1) == 1) {
            xspeed = -xspeed / 2.0f;
            // The bounce reverses and halves the speed (3 becomes -1.5). With x + dx at 37.5,
            // snapped is 32: moving right sets x to 32, moving left sets it to 48.
            const int snapped = (TruncToInt(x + dx) / 16) * 16;
            x = static_cast<float>(dx < 0 ? snapped + 16 : snapped);
            return 1;
        }
    }
    x += dx;
    return 0;
}

int typ_vehicle::movey(float dy) {
    if (dy == 0) return 0;
    for (const auto& v : *list) {
        if (v.get() == this) continue;
        if (InCollBox(TruncToInt(x), TruncToInt(y + dy), TruncToInt(v->x), TruncToInt(v->y), 32, 32) &&
            Sgn(dy) == Sgn(v->y - y)) {
            std::swap(yspeed, v->yspeed);
            vehiclehit(*v);
            return 0;
        }
    }
    // Side 3 is below and 2 above; the snap works as in movex, but a landing reports no hit.
    const int side = dy > 0 ? 3 : 2;
    for (int i = 0; i < 2; ++i) {
        if (wallcollide(side, x, y + static_cast<float>(posy * i) + dy, solidquarter, 1) == 1) {
            yspeed = -yspeed / 2.0f;
            const int snapped = (TruncToInt(y + dy) / 16) * 16;
            if (dy > 0) {
                y = static_cast<float>(snapped);
                return 0;  // landing, also on water, is no hit
            }
            y = static_cast<float>(snapped + 16);
            return 1;
        }
    }
    y += dy;
    return 0;
}

int typ_vehicle::vehiclehit(typ_vehicle& other) {
    // Each vehicle whose kind is fragile marks the other one as hit, so two fragile vehicles break
    // each other.
    if (vehicledata(typ, vehiclecol::fragile) == 1) other.hit = 1;
    if (vehicledata(other.typ, vehiclecol::fragile) == 1) hit = 1;
    return 0;
}

}  // namespace game
