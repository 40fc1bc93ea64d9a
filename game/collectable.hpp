// Items lying in a level: letters, score items and weapon pickups.
#pragma once

#include <memory>

#include "plat/platform.hpp"

namespace game {

struct typ_actor;
struct typ_sprite;

struct typ_collectable : std::enable_shared_from_this<typ_collectable> {
    float x = 0;
    float y = 0;
    float typ = 0;  // kind, also the drawn cell: 0-4 letters, 5-12 items, 13-19 weapons
    const typ_sprite* sprite = nullptr;  // a global sprite, not owned

    static plat::List<typ_collectable> list;

    static int make(int t, int x, int y);
    int draw();
    int get(typ_actor& actor);
};

// The extra-life effect (icon and sparkles) at every player actor.
int xtralife();

}  // namespace game
