/*
 * Runs spawn portals through the states closed, opening, open and closing. The state timer counts
 * down only while the portal is on screen. Each tick handle counts the actors whose portal is this
 * one. While open, the portal releases one actor of kind typ per second, as long as fewer than
 * spawnlimit of its own are about and fewer than spawnlimit have come out in this opening;
 * otherwise it closes. draw picks cells 4 to 7 of spr_misc from the state and the time left.
 */
#include "game/portal.hpp"

#include "game/actor.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"

namespace game {

plat::List<typ_portal> typ_portal::list = plat::CreateList<typ_portal>();

namespace {

enum : int { closed = 0, opening = 1, open = 2, closing = 3 };

// A portal never has more than this many of its enemies about, nor
// releases more than this many per opening.
constexpr int spawnlimit = 3;

}  // namespace

int typ_portal::make(int t, int x, int y) {
    auto p = std::make_shared<typ_portal>();
    p->typ = t;
    p->x = x;
    p->y = y;
    // The first opening waits a random 1.5 to 2.5 seconds of on-screen time, so portals do not
    // open in step.
    p->timer = static_cast<float>(plat::Rnd(1.5, 2.5));
    plat::ListAddLast(list, p);
    return 0;
}

int typ_portal::handle() {
    // One tick takes 1/60 of a second off the timer.
    if (onscreen(x, y, 0) == 1) timer -= 1.0f / 60.0f;

    int count = 0;
    for (const auto& a : *typ_actor::list) {
        if (a->portal.get() == this) ++count;
    }

    switch (state) {
        case closed:
            spawncounter = 0;
            // While the count is full the timer is reset to 10 every tick, so the portal waits a
            // full 10 seconds after one of its enemies goes.
            if (count >= spawnlimit) timer = 10;
            if (timer < 0) {
                timer = 0.5f;
                state = opening;
            }
            break;
        case opening:
            if (timer < 0) {
                timer = 1;
                state = open;
            }
            break;
        case open:
            if (timer < 0) {
                timer = 1;
                if (count < spawnlimit && spawncounter < spawnlimit) {
                    // The actor gets a pointer to this portal, which is what the count above
                    // matches on.
                    typ_actor::make(typ, x, y, weak_from_this().lock(), 0);
                    spawncounter += 1;
                } else {
                    state = closing;
                    timer = 0.5f;
                }
            }
            break;
        case closing:
            if (timer < 0) {
                state = closed;
                timer = 10;
            }
            break;
        default:
            break;
    }
    return 0;
}

int typ_portal::draw() {
    int c;
    switch (state) {
        case closed:
            return 0;
        case opening:
            // The opening timer runs from 0.5 down to 0, so (1-2t)*4 runs from 0 up to 4. For
            // example, t 0.3 gives 1.6, which is cell 5.
            c = plat::TruncToInt(plat::Floor((1.0f - 2.0f * timer) * 4.0f));
            break;
        case open:
            c = 3;
            break;
        case closing:
            // Closing runs the other way: t 0.5 gives 4, clamped to 3, and t 0.2 gives 1.6, which
            // is cell 5.
            c = plat::TruncToInt(plat::Floor(timer * 2.0f * 4.0f));
            break;
        default:
            c = 0;
            break;
    }
    // Cells 4 (barely open) to 7 (fully open).
    if (c > 3) c = 3;
    if (c < 0) c = 0;
    spr_misc.draw(x - scrlx, y - scrly - 16, 4 + c);
    return 0;
}

}  // namespace game
