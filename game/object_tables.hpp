// Named columns of the weapon, vehicle and actor tables, read with a guard
// so that a kind outside its table reads as all zeros instead of reaching
// past the array.
#pragma once

#include "game/globals.hpp"

namespace game {

enum : int {
    weapon_xspeed = 0,
    weapon_yspeed = 1,
    weapon_xaccel = 2,
    weapon_yaccel = 3,
    weapon_reload = 4,
    weapon_pickup = 5,
    weapon_explosion = 6,
    weapon_power = 7,
};

enum : int {
    vehicle_changeto = 0,
    vehicle_xspeed = 1,
    vehicle_yspeed = 2,
    vehicle_topx = 5,
    vehicle_topy = 6,
    vehicle_bot = 7,
    vehicle_botx = 8,
    vehicle_boty = 9,
    vehicle_fragile = 11,
    vehicle_fall = 12,
    vehicle_explosion = 13,
};

enum : int {
    actor_minshootdelay = 5,
    actor_maxshootdelay = 6,
};

inline bool weaponkind(int kind) { return kind >= 0 && kind < 8; }
inline bool vehiclekind(int kind) { return kind >= 0 && kind < 8; }

inline float weaponvalue(int kind, int column) {
    return weaponkind(kind) ? data_weapons[kind][column] : 0.0f;
}
inline float vehiclevalue(int kind, int column) {
    return vehiclekind(kind) ? data_vehicles[kind][column] : 0.0f;
}
inline float actorvalue(int kind, int column) {
    return kind >= 0 && kind < 11 ? data_actors[kind][column] : 0.0f;
}

}  // namespace game
