// A rideable object: drifts, falls riderless, bumps, bounces, floats on
// water, and pops or explodes when hit.
#pragma once

#include <memory>

#include "plat/platform.hpp"

namespace game {

struct typ_vehicle : std::enable_shared_from_this<typ_vehicle> {
    float x = 0;
    float y = 0;
    int typ = 0;  // row of data_vehicles
    int dir = 0;  // 0 left, 1 right
    int posx = 0;  // seat offset of the current rider, before the facing rule
    int posy = 0;
    float xspeed = 0;
    float yspeed = 0;
    int order = 0;  // position in the list during this frame's update
    int hit = 0;
    float hittimer = 0;  // seconds since the hit began

    static plat::List<typ_vehicle> list;

    // Seat offsets apply sideways only when the vehicle faces right; facing
    // left the seat sits on the centre line.
    float facing() const { return dir == 1 ? 1.0f : 0.0f; }

    // kill, positionactor and ridden reach the actors and the shots: they
    // are in vehicle_links.cpp, the rest in vehicle.cpp.
    int ontop(int px, int py);
    int onbot(int px, int py);
    static std::shared_ptr<typ_vehicle> make(int t, int x, int y);
    int draw();
    int kill();
    int handle(int order);
    int positionactor();
    int movex(float dx);
    int movey(float dy);
    int vehiclehit(typ_vehicle& other);
    bool ridden() const;  // an actor rides it
};

}  // namespace game
