// A spawn portal: opens while near the view and lets out enemies of one
// kind, never more than three of its own at a time.
#pragma once

#include <memory>

#include "plat/platform.hpp"

namespace game {

struct typ_portal : std::enable_shared_from_this<typ_portal> {
    int x = 0;
    int y = 0;
    int typ = 0;  // actor kind it releases
    float timer = 0;  // seconds left in the state; runs only near the view
    int state = 0;  // 0 closed, 1 opening, 2 open, 3 closing
    int spawncounter = 0;  // enemies released in this open phase

    static plat::List<typ_portal> list;

    static int make(int t, int x, int y);
    int handle();
    int draw();
};

}  // namespace game
