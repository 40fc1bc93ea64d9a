// Actor animation and drawing: blinking, the breath number, facing, the
// weapon in hand, the animation cells and a boss's damage strips.
#include <cmath>

#include "game/actor.hpp"
#include "game/globals.hpp"
#include "game/object_tables.hpp"
#include "game/sprite.hpp"
#include "game/text.hpp"
#include "game/vehicle.hpp"

namespace game {

using plat::TruncToInt;

namespace {

// Keeps frame within a..b: below a or past the last cell b, it starts at a.
void cycle(float& frame, float a, float b) {
    if (frame < a || frame >= b + 1) frame = a;
}

}  // namespace

int typ_actor::selectframe() {
    frame += 0.1f;
    if (typ == 0) {
        if (health == 0) {
            frame = 7;
        } else if (vehicle && vehicle->posy > 0) {
            cycle(frame, 9, 11);  // hanging under the vehicle
        } else if (vehicle) {
            cycle(frame, 16, 18);
            if (vehicle->xspeed == 0 && vehicle->yspeed == 0) frame = 16;
        } else if (inwater()) {
            cycle(frame, 12, 15);
            if (xspeed == 0 && yspeed == 0) frame = 12;
        } else if (yspeed > 0) {
            frame = 6;
        } else if (yspeed < 0) {
            frame = 25;
        } else {
            cycle(frame, 0, 4);
            if (xspeed == 0) frame = 0;
        }
    } else if (typ >= 1 && typ <= 6) {
        const float speed = actordata(typ, actorcol::speed);
        if (health == 0) {
            frame = 9;
        } else if (vehicle || (pathblocked(0) == 1 && pathblocked(1) == 1)) {
            frame = 0;
        } else if (std::fabs(xspeed) >= speed * 0.5f) {
            cycle(frame, 0, 3);
        } else if (std::fabs(xspeed) >= speed * 0.25f) {
            frame = 4;
        } else {
            frame = 5;
        }
    } else {
        cycle(frame, 0, 7);
    }
    return 0;
}

int typ_actor::draw() {
    // Blinking while invincible: hidden for about half of every ten frames.
    if (invincible > 0 && plat::FMod(invincible * 60.0f, 10.0f) > 5) return 0;

    const int sx = TruncToInt(x) - scrlx;
    const int sy = TruncToInt(y) - scrly;

    if (typ == 0 && inwater()) {
        txt_tiny.draw(plat::IntToString(TruncToInt(std::ceil(breath))), sx, sy - 32, 1, 0, 1, 1);
    }

    // The sheets face left; facing right is drawn mirrored.
    const int s = plat::Sgn(xspeed);
    if (s == -1) dir = 0;
    if (s == 1) dir = 1;
    plat::SetScale(static_cast<float>(1 - 2 * dir), 1);

    // Unarmed (weapon 0) shows cell 7 too: an enemy whose first shot is due
    // within 15 frames is armed whatever it carries.
    if (armed() == 1) spr_projectiles.draw(sx, sy, weapon + 7);

    selectframe();

    const int cell = TruncToInt(frame);
    if (typ == 0) {
        if (sprite)
            sprite->draw(TruncToInt(std::floor(x)) - scrlx, TruncToInt(std::floor(y)) - scrly, cell);
    } else if (typ <= 6) {
        if (sprite) sprite->draw(sx, sy, (typ - 1) * 10 + cell);
    } else if (typ <= 8) {
        if (sprite) sprite->draw(sx, sy, (typ - 7) * 9 + cell);
    } else {
        frame = 0;
        if (sprite) sprite->draw(sx, sy, typ - 9);
    }

    if (typ == 9 || typ == 10) {
        // One strip per 32nd of the health lost; a kind without a health
        // figure has nothing to measure against and shows none.
        const int full = TruncToInt(actordata(typ, actorcol::health));
        if (full != 0) {
            int n = TruncToInt(static_cast<float>(full - health) / static_cast<float>(full) * 32.0f -
                               1.0f);
            if (n > 31) n = 31;
            for (int i = 0; i <= n; ++i) spr_damage.draw(sx + 8 * i - 124, sy, (typ - 9) * 32 + i);
        }
    }

    plat::SetScale(1, 1);
    return 0;
}

}  // namespace game
