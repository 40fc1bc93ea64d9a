// Named columns of the actor, vehicle and weapon tables, read with a guard
// so that a kind outside its table reads as all zeros instead of reaching
// past the array.
#pragma once

#include "game/globals.hpp"

namespace game {

namespace actorcol {
enum : int {
    speed = 0,
    walkoffledges = 2,
    breath = 3,
    weapon = 4,
    minshootdelay = 5,
    maxshootdelay = 6,
    deadly = 7,
    vehicle = 8,
    health = 9,
    fly = 10,
    yspeed = 11,  // a flyer's vertical speed limit
    yaccel = 12,
    scaledspeed = 13,
};
}  // namespace actorcol

namespace vehiclecol {
enum : int {
    changeto = 0,
    xspeed = 1,
    yspeed = 2,
    topx = 5,
    topy = 6,
    bot = 7,
    botx = 8,
    boty = 9,
    fragile = 11,
    fall = 12,
    explosion = 13,
};
}  // namespace vehiclecol

namespace weaponcol {
enum : int {
    xspeed = 0,
    yspeed = 1,
    xaccel = 2,
    yaccel = 3,
    reload = 4,
    pickup = 5,
    explosion = 6,
    power = 7,
};
}  // namespace weaponcol

inline bool actorkindvalid(int kind) { return kind >= 0 && kind < 11; }
inline bool vehiclekindvalid(int kind) { return kind >= 0 && kind < 8; }
inline bool weaponkindvalid(int kind) { return kind >= 0 && kind < 8; }

inline float actordata(int kind, int column) {
    return actorkindvalid(kind) ? data_actors[kind][column] : 0.0f;
}
inline float vehicledata(int kind, int column) {
    return vehiclekindvalid(kind) ? data_vehicles[kind][column] : 0.0f;
}
inline float weapondata(int kind, int column) {
    return weaponkindvalid(kind) ? data_weapons[kind][column] : 0.0f;
}

}  // namespace game
