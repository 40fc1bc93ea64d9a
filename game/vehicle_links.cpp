// What ties a vehicle to other objects: the actor riding it, placed on its
// seat, and the shots fired from it; a destroyed vehicle lets go of both.
// Apart from the vehicle's own motion, which needs neither.
#include "game/vehicle.hpp"

#include "game/actor.hpp"
#include "game/projectile.hpp"

namespace game {

bool typ_vehicle::ridden() const {
    for (const auto& a : *typ_actor::list) {
        if (a->vehicle.get() == this) return true;
    }
    return false;
}

int typ_vehicle::positionactor() {
    for (const auto& a : *typ_actor::list) {
        if (a->vehicle.get() == this) {
            a->x = x + static_cast<float>(posx) * facing();
            a->y = y + static_cast<float>(posy);
            return 0;
        }
    }
    return 0;
}

int typ_vehicle::kill() {
    for (const auto& a : *typ_actor::list) {
        if (a->vehicle.get() == this) a->vehicle = nullptr;
    }
    for (const auto& p : *typ_projectile::list) {
        if (p->ownervehicle.get() == this) p->ownervehicle = nullptr;
    }
    plat::ListRemove(list, this);
    return 0;
}

}  // namespace game
