// Scenery objects: cages, captives, the UFO, elevators and their stops,
// and short-lived effects (explosions, extra-life icon, sparkles, bubbles).
#pragma once

#include <memory>

#include "plat/platform.hpp"

namespace game {

// Kinds of scenery object (the typ field).
namespace misckind {
enum : int {
    cage = 0,
    captive = 1,
    ufo = 2,
    elevator = 3,
    elevatorstop = 4,
    explosion = 5,
    extralife = 6,
    sparkle = 7,
    bubble = 8,
};
}  // namespace misckind

struct typ_misc : std::enable_shared_from_this<typ_misc> {
    float x = 0;
    float y = 0;
    int typ = 0;
    float xspeed = 0;
    float yspeed = 0;
    float flag1 = 0;  // cage opened, captive being beamed up
    float frame = 0;  // drawn cell, captive number or age, by kind
    int health = 0;
    int reload = 0;
    int subtyp = 0;  // elevator axis (0 vertical) or sparkle direction

    static plat::List<typ_misc> list;

    static int make(int typ, int x, int y, int frame, int subtyp);
    int draw();
    int handle();
};

}  // namespace game
