// Actor core: creation, the per-frame order, death and riding.
#include "game/actor.hpp"

#include "game/checkpoint.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/object_tables.hpp"
#include "game/sound.hpp"
#include "game/vehicle.hpp"
#include "tilemap/tilemap.hpp"

namespace game {

using plat::TruncToInt;

plat::List<typ_actor> typ_actor::list = plat::CreateList<typ_actor>();

namespace {

const plat::Sound& diesound(int kind) {
    static const plat::Sound none;
    return actorkindvalid(kind) ? snd_die[kind] : none;
}

}  // namespace

std::shared_ptr<typ_actor> typ_actor::make(int typ, int x, int y,
                                           const std::shared_ptr<typ_portal>& portal, int flag) {
    auto a = std::make_shared<typ_actor>();
    a->x = static_cast<float>(x);
    a->y = static_cast<float>(y);
    a->typ = typ;
    a->ydir = 1;
    a->health = TruncToInt(actordata(typ, actorcol::health));
    if (a->health == 0) a->health = 1;
    a->portal = portal;
    // A weapon number that names no row of the weapon table means no weapon.
    a->weapon = TruncToInt(actordata(typ, actorcol::weapon));
    if (!weaponkindvalid(a->weapon)) a->weapon = 0;
    a->shootdelay = TruncToInt(plat::Rnd(actordata(typ, actorcol::minshootdelay),
                                         actordata(typ, actorcol::maxshootdelay)) *
                               60);

    // Made in mid-air and out of water, a non-boss gets a vehicle of its own.
    // A vehicle number that names no row of the vehicle table means none.
    const int vehiclekind = TruncToInt(actordata(typ, actorcol::vehicle));
    bool getsvehicle = false;
    if (a->inwater() == 0) {
        getsvehicle = wallcollide(3, a->x, a->y, solidquarter, 0) == 0 &&
                      vehiclekindvalid(vehiclekind) && typ < 9 && flag == 0;
    } else {
        a->breath = actordata(typ, actorcol::breath);
    }

    if (typ != 0) {
        a->sprite = &spr_enemies;
        a->dir = plat::Rand(0, 1);
        a->faceplayer();
    } else {
        a->sprite = &spr_pibbit;
        player = a;
        savecheckpoint(x, y, getsvehicle ? 1 : 0, 0);
        a->invincible = 3;
        a->dir = 1;
    }
    if (typ >= 7) {
        if (typ == 9 || typ == 10) {
            a->sprite = &spr_bosses;
            a->dir = 0;
        } else if (typ == 7 || typ == 8) {
            a->sprite = &spr_waterenemies;
        }
    }

    // The actor must be in the list before positionactor looks for its rider.
    plat::ListAddLast(list, a);

    if (getsvehicle) {
        a->vehicle = typ_vehicle::make(vehiclekind, x, y);
        a->vehicle->posx = TruncToInt(vehicledata(vehiclekind, vehiclecol::topx));
        a->vehicle->posy = TruncToInt(vehicledata(vehiclekind, vehiclecol::topy));
        a->vehicle->positionactor();
    }
    return a;
}

std::shared_ptr<typ_actor> typ_actor::findplayer() {
    if (!list) return nullptr;
    for (const auto& a : *list)
        if (a->typ == 0) return a;
    return nullptr;
}

int typ_actor::handle() {
    // Keeps this actor alive through its own removal from the list.
    const auto self = weak_from_this().lock();

    // A rider out of view is frozen; its vehicle still carries it.
    if (onscreen(TruncToInt(x), TruncToInt(y), 0) == 0 && vehicle) return 0;

    if (typ == 0) {
        // Standing still on the map, up and down pan the view.
        int look = 0;
        if (!vehicle && onplatform() == 1 && inwater() == 0 && controlx() == 0) look = controly();
        if (health > 0)
            centerscreen(TruncToInt(x), TruncToInt(y + 4.8f * static_cast<float>(look)), dir, look);
    }

    if (invincible > 0) invincible -= 1.0f / 60.0f;

    // Below the bottom of the map: nothing protects but debug mode.
    if (map && y / static_cast<float>(map->mapblockheight) > static_cast<float>(map->mapheight)) {
        invincible = 0;
        kill();
    }

    if (health > 0) {
        if (inwater()) {
            reload = 0;
            if (breath < 0 && actordata(typ, actorcol::breath) > -1) kill();
            breath -= 1.0f / 60.0f;
        } else {
            breath = actordata(typ, actorcol::breath);
        }

        if (!vehicle) {
            handlex();
            handley();
        } else {
            xspeed = 0;
            yspeed = 0;
            handlevehicle();
        }

        if (Collision(x, y, hazard) == 1) kill();
        ActorCollision();
        handleshooting();
    } else {
        // Dead: rise, slow down, then fall through everything and leave the
        // list once below the view.
        vehicle = nullptr;
        y -= yspeed;
        yspeed -= gravity;
        if (yspeed < -jump) yspeed = -jump;
        if (y > static_cast<float>(scrly + 480) && yspeed < 0) plat::ListRemove(list, this);
    }
    return 0;
}

int typ_actor::kill() {
    if (levelexit == 2 && typ == 0) return 0;
    if (invincible > 0) return 0;
    // A boss's death wins the level, even when it is already dead.
    if (typ >= 9) levelexit = 2;
    if (typ == 0 && debugmode == 1) return 0;
    if (health == 0) return 0;
    vehicle = nullptr;
    yspeed = jump / 2;
    health = 0;
    if (onscreen(TruncToInt(x), TruncToInt(y), 0) == 1) typ_sound::make(diesound(typ), 1);
    return 0;
}

int typ_actor::handlevehicle() {
    if (!vehicle) return 0;
    float steerx = 0;
    float steery = 0;
    const int kind = vehicle->typ;
    typ_sound::make(vehiclekindvalid(kind) ? snd_vehicles[kind] : plat::Sound(), 0);

    if (typ == 0) {
        updatecheckpoint(TruncToInt(x), TruncToInt(y), 1);
        if (controljump() == 2) {
            // Jumping off: down held drops, otherwise a full jump upwards.
            vehicle = nullptr;
            vehicleoff = 1;
            if (controly() < 0)
                yspeed = 0;
            else
                yspeed = -jump;
            return 0;
        }
        steerx = static_cast<float>(controlx());
        steery = static_cast<float>(-controly());
    } else {
        // An enemy rider steers toward the player at half strength.
        player = findplayer();
        if (player) {
            steerx = static_cast<float>(plat::Sgn(player->x - x)) * 0.5f;
            steery = static_cast<float>(plat::Sgn(player->y - y)) * 0.5f;
        }
    }

    const int s = plat::Sgn(steerx);
    if (s == -1) dir = 0;
    if (s == 1) dir = 1;
    vehicle->dir = dir;
    vehicle->xspeed += steerx * vehicledata(kind, vehiclecol::xspeed);
    vehicle->yspeed += steery * vehicledata(kind, vehiclecol::yspeed);
    return 0;
}

}  // namespace game
