// Named columns of the actor table and guarded reads of the actor and
// vehicle tables, for the actor code. A kind outside its table reads as
// zeros instead of reaching past the array.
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
enum : int { xspeed = 1, yspeed = 2, topx = 5, topy = 6, botx = 8, boty = 9 };
}  // namespace vehiclecol

inline bool actorkindvalid(int kind) { return kind >= 0 && kind < 11; }
inline bool vehiclekindvalid(int kind) { return kind >= 0 && kind < 8; }
inline bool weaponkindvalid(int kind) { return kind >= 0 && kind < 8; }

inline float actordata(int kind, int column) {
    return actorkindvalid(kind) ? data_actors[kind][column] : 0.0f;
}
inline float vehicledata(int kind, int column) {
    return vehiclekindvalid(kind) ? data_vehicles[kind][column] : 0.0f;
}

}  // namespace game
