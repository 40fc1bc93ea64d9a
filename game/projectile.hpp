// A shot in flight, fired by an actor with the weapon it carries.
#pragma once

#include <memory>

#include "plat/platform.hpp"

namespace game {

struct typ_actor;
struct typ_vehicle;

struct typ_projectile : std::enable_shared_from_this<typ_projectile> {
    float x = 0;
    float y = 0;
    int typ = 0;  // weapon kind, a row of data_weapons
    float xspeed = 0;
    float yspeed = 0;
    int owner = 0;  // actor kind of the shooter; 0 is the player
    // The vehicle the shooter rode when it fired; never hit by this shot.
    std::shared_ptr<typ_vehicle> ownervehicle;

    static plat::List<typ_projectile> list;

    static int Make(const typ_actor& shooter, int weapon);
    int Handle();
    int draw();
    int kill();
};

}  // namespace game
