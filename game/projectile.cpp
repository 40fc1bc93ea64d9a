/*
 * Creates, moves and removes shots. Make copies the shooter's position, kind and facing and reads
 * the speeds from the weapon table. Each tick Handle moves and accelerates the shot, then tests
 * actors, then vehicles, then walls and the screen edge. The first hit ends the shot through kill,
 * which leaves an explosion for weapons that have one and unlinks the shot. Player shots (owner 0)
 * hurt only non-player actors, and other shots hurt only the player.
 */
#include "game/projectile.hpp"

#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/object_tables.hpp"
#include "game/sound.hpp"
#include "game/vehicle.hpp"

namespace game {

plat::List<typ_projectile> typ_projectile::list = plat::CreateList<typ_projectile>();

using plat::Sgn;
using plat::TruncToInt;

int typ_projectile::Make(const typ_actor& shooter, int weapon) {
    auto shot = std::make_shared<typ_projectile>();
    shot->x = shooter.x;
    shot->y = shooter.y;
    shot->owner = shooter.typ;
    shot->typ = weapon;
    shot->xspeed = weapondata(weapon, weaponcol::xspeed);
    shot->yspeed = weapondata(weapon, weaponcol::yspeed);
    if (weaponkindvalid(weapon)) typ_sound::make(snd_weapons[weapon], 1);
    // A shooter with dir 0 faces left, so the table speed is mirrored.
    if (shooter.dir == 0) shot->xspeed = -shot->xspeed;
    if (!shooter.vehicle) {
        shot->y -= 6;  // leaves from the beak, not the belly
    } else {
        // A riding shooter fires from its own position without the 6-pixel lift, and its vehicle
        // is remembered so this shot passes through it.
        shot->ownervehicle = shooter.vehicle;
    }
    plat::ListAddLast(list, shot);
    return 0;
}

namespace {

// Whether the shot at (sx, sy) touches the living actor a; bosses are big.
bool touches(int sx, int sy, const typ_actor& a) {
    if (a.health <= 0) return false;
    const int ax = TruncToInt(a.x), ay = TruncToInt(a.y);
    if (InCollBox(sx, sy, ax, ay, 16, 16)) return true;
    // Actor kinds 9 and up are also hit anywhere in a 64-pixel box.
    return a.typ >= 9 && InCollBox(sx, sy, ax, ay, 64, 64);
}

// What a killed enemy leaves behind: sometimes its weapon, else a score item.
void dropfor(const typ_actor& target) {
    const int dx = TruncToInt(target.x), dy = TruncToInt(target.y);
    // The weapon drops only when Rand(0, 4) gives 0 and the weapon's pickup column is 1. Its
    // collectable kind is the weapon plus 12; otherwise a score item of a random kind from 5 to 12
    // drops.
    if (target.weapon > 0 && plat::Rand(0, 4) == 0 &&
        weapondata(target.weapon, weaponcol::pickup) == 1.0f) {
        typ_collectable::make(target.weapon + 12, dx, dy);
    } else {
        typ_collectable::make(plat::Rand(5, 12), dx, dy);
    }
}

}  // namespace

int typ_projectile::Handle() {
    auto self = weak_from_this().lock();  // kill unlinks us from the list

    x += xspeed;
    y += yspeed;
    // The x acceleration pushes along the current direction of travel; a shot with zero x speed
    // gains none.
    xspeed += (weapondata(typ, weaponcol::xaccel) / 60.0f) * static_cast<float>(Sgn(xspeed));
    yspeed += weapondata(typ, weaponcol::yaccel) / 60.0f;

    const int sx = TruncToInt(x), sy = TruncToInt(y);
    for (const auto& target : *typ_actor::list) {
        if (!touches(sx, sy, *target)) continue;
        if (owner == 0 && target->typ != 0) {
            const float power = weapondata(typ, weaponcol::power);
            if (target->invincible > 0) {
                // spent without effect
            } else if (static_cast<float>(target->health) > power + 1.0f) {
                target->invincible = 0.25f;
                target->health = TruncToInt(static_cast<float>(target->health) - (power + 1.0f));
            } else {
                // Kinds 9 and up drop nothing when killed.
                if (target->typ < 9) dropfor(*target);
                target->kill();
            }
            // Kinds above 9 show an explosion on every hit, including hits spent on invincibility.
            if (target->typ > 9) typ_misc::make(misckind::explosion, sx, sy, 0, 0);
            kill();
            return 0;
        }
        // An enemy shot kills the player outright, whatever its health.
        if (owner != 0 && target->typ == 0) {
            target->kill();
            kill();
            return 0;
        }
    }

    int rider = 0;
    for (const auto& v : *typ_vehicle::list) {
        if (!InCollBox(sx, sy, TruncToInt(v->x), TruncToInt(v->y), 16, 16)) continue;
        // A vehicle already marked hit is passed through, as is the shooter's own vehicle.
        if (v == ownervehicle || v->hit != 0) continue;
        for (const auto& a : *typ_actor::list) {
            // A vehicle ridden by an actor of the shooter's kind does not stop the shot.
            if (a->vehicle == v && a->typ == owner) rider = 1;
        }
        if (rider == 0) {
            v->hit = 1;
            kill();
            return 0;
        }
    }

    const float aheadx = x + 8.0f * static_cast<float>(Sgn(xspeed));
    const float aheady = y + 8.0f * static_cast<float>(Sgn(yspeed));
    // The wall test looks 8 pixels ahead along each axis of travel.
    if (Collision(aheadx, aheady, solidblock) == 1 || onscreen(sx, sy, 0) == 0) kill();
    return 0;
}

int typ_projectile::kill() {
    if (weapondata(typ, weaponcol::explosion) > 0) typ_misc::make(misckind::explosion, TruncToInt(x), TruncToInt(y), 0, 0);
    plat::ListRemove(list, this);
    return 0;
}

int typ_projectile::draw() {
    // Cells 0 to 6 are the shots of weapons 1 to 7; the cells after them
    // show weapons in hand, not shots.
    if (typ < 1 || !weaponkindvalid(typ)) return 0;
    const float sx = xspeed < 0 ? -1.0f : 1.0f;
    const float sy = yspeed < 0 ? -1.0f : 1.0f;
    // The cell is flipped in x and y to match the direction of travel.
    plat::SetScale(-sx, -sy);
    spr_projectiles.draw(TruncToInt(x) - scrlx, TruncToInt(y) - scrly, typ - 1);
    plat::SetScale(1, 1);
    return 0;
}

}  // namespace game
