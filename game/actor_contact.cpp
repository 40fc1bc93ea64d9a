// What the player touches: deadly enemies, closed cages, collectables and
// vehicles to mount. Apart from the actor core, as it reaches every kind of
// object the player can meet.
#include "game/actor.hpp"

#include "game/collectable.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/object_tables.hpp"
#include "game/sound.hpp"
#include "game/vehicle.hpp"

namespace game {

using plat::TruncToInt;

// Only the player (kind 0) acts here; any other actor returns at once. There are four passes:
// enemies, cages, collectables and vehicles.
int typ_actor::ActorCollision() {
    if (typ != 0) return 0;
    const int px = TruncToInt(x);
    const int py = TruncToInt(y);

    for (const auto& a : *list) {
        // Skips other kind-0 actors and dead ones. kill still ignores a touch while the player is
        // invincible.
        if (a->typ == typ || a->health <= 0) continue;
        if (InCollBox(px, py, TruncToInt(a->x), TruncToInt(a->y), 28, 28) &&
            actordata(a->typ, actorcol::deadly) == 1)
            kill();
    }

    if (typ_misc::list) {
        for (const auto& m : *typ_misc::list) {
            // A flag1 of 0 marks a closed cage. Setting it to 1 makes the sound play only once per
            // cage.
            if (m->typ != misckind::cage || m->flag1 != 0) continue;
            if (InCollBox(px, py, TruncToInt(m->x), TruncToInt(m->y), 32, 32)) {
                typ_sound::make(snd_cage, 1);
                m->flag1 = 1;
            }
        }
    }

    if (typ_collectable::list) {
        for (const auto& c : *typ_collectable::list) {
            if (InCollBox(px, py, TruncToInt(c->x), TruncToInt(c->y), 32, 32)) c->get(*this);
        }
    }

    // Records whether any vehicle is within the 48 x 48 box. Only that decides when vehicleoff may
    // clear.
    int nearvehicle = 0;
    if (!vehicle && typ_vehicle::list) {
        for (const auto& v : *typ_vehicle::list) {
            if (InCollBox(px, py, TruncToInt(v->x), TruncToInt(v->y), 48, 48)) nearvehicle = 1;
            // After a dismount, the player cannot remount until they are clear of every vehicle.
            if (vehicleoff != 0) continue;
            if (v->ontop(px, py) == 0 && v->onbot(px, py) == 0) continue;
            // Mounting throws the previous rider off to its death.
            for (const auto& a : *list) {
                if (a->vehicle == v) {
                    a->vehicle = nullptr;
                    a->kill();
                }
            }
            vehicle = v;
            // The bottom test runs second, so when both tests hold the seat positions from the
            // bottom columns win.
            if (v->ontop(px, py)) {
                v->posx = TruncToInt(vehicledata(v->typ, vehiclecol::topx));
                v->posy = TruncToInt(vehicledata(v->typ, vehiclecol::topy));
            }
            if (v->onbot(px, py)) {
                v->posx = TruncToInt(vehicledata(v->typ, vehiclecol::botx));
                v->posy = TruncToInt(vehicledata(v->typ, vehiclecol::boty));
            }
            xspeed = 0;
            yspeed = 0;
            typ_sound::make(snd_balloonon, 1);
        }
    }
    // A rider skips the vehicle loop entirely, so nearvehicle stays 0 and vehicleoff is cleared.
    if (nearvehicle == 0) vehicleoff = 0;
    return 0;
}

}  // namespace game
