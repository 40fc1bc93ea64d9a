// When an actor fires, and when its weapon shows in its hand.
#include "game/actor.hpp"
#include "game/collision.hpp"
#include "game/input.hpp"
#include "game/object_tables.hpp"
#include "game/projectile.hpp"

namespace game {

using plat::TruncToInt;

int typ_actor::armed() {
    if (reload > 0) return 1;
    // An enemy shows its weapon during the last 15 frames before it may fire.
    if (typ != 0 && shootdelay < 15) return 1;
    return 0;
}

namespace {

// Whether an enemy at shooter may fire its weapon at target.
bool aimed(const typ_actor& shooter, const typ_actor& target) {
    if (weapondata(shooter.weapon, weaponcol::xspeed) == 0.0f) {
        // A dropping weapon: only straight down onto the player.
        return shooter.y <= target.y && target.x - 8 <= shooter.x && shooter.x <= target.x + 8;
    }
    if (shooter.x > target.x && shooter.dir == 1) return false;
    if (shooter.x < target.x && shooter.dir == 0) return false;
    return true;
}

int reloadframes(int weapon) { return TruncToInt(weapondata(weapon, weaponcol::reload) * 60.0f); }

}  // namespace

int typ_actor::handleshooting() {
    if (onscreen(TruncToInt(x), TruncToInt(y), 0) == 0) return 0;
    if (weapon == 0) return 0;
    reload -= 1;
    shootdelay -= 1;
    if (inwater()) {
        // A press made under water is dropped, not kept for later.
        if (typ == 0) controlshoot();
        return 0;
    }
    if (reload >= 0) return 0;

    if (typ == 0) {
        if (controlshoot() == 1) {
            typ_projectile::Make(*this, weapon);
            reload = reloadframes(weapon);
        }
        return 0;
    }

    if (shootdelay >= 0) return 0;
    const auto target = findplayer();
    if (!target) return 0;
    if (!aimed(*this, *target)) return 0;
    shootdelay = TruncToInt(plat::Rnd(actordata(typ, actorcol::minshootdelay),
                                      actordata(typ, actorcol::maxshootdelay)) *
                            60.0);
    typ_projectile::Make(*this, weapon);
    reload = reloadframes(weapon);
    return 0;
}

}  // namespace game
