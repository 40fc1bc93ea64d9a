/*
 * Creates, updates and draws scenery objects, all kept in the shared typ_misc::list. make fills in
 * position, frame and kind, gives elevators and sparkles their starting speeds, and plays the
 * explosion sound. handle advances each kind by one tick, and short-lived kinds take themselves
 * off the list when they are done. draw chooses a sprite and cell by kind, offset by the camera
 * scrlx/scrly. The UFO and the elevators walk the same list to find the captives, other elevators
 * and stops they react to.
 */
#include "game/misc.hpp"

#include <cmath>

#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/sound.hpp"

namespace game {

plat::List<typ_misc> typ_misc::list = plat::CreateList<typ_misc>();

using plat::Sgn;
using plat::TruncToInt;

namespace {

// Sparkle speeds by direction: up, then clockwise in steps of 45 degrees.
constexpr float sparklex[8] = {0, 5, 5, 5, 0, -5, -5, -5};
// Indexed by a sparkle's subtyp, from 0 to 7.
constexpr float sparkley[8] = {-5, -5, 0, 5, 5, 5, 0, -5};

// Number of accessory cells a captive can wear.
constexpr int accessorycells = 8;

}  // namespace

int typ_misc::make(int typ, int x, int y, int frame, int subtyp) {
    auto m = std::make_shared<typ_misc>();
    m->x = static_cast<float>(x);
    m->y = static_cast<float>(y);
    m->frame = static_cast<float>(frame);
    m->typ = typ;
    m->subtyp = subtyp;
    switch (typ) {
        case misckind::elevator:
            if (subtyp == 0) {
                // Speed is 1.5 pixels per tick along the axis subtyp chooses, and only along that
                // axis.
                m->yspeed = 1.5f;  // down first
            } else {
                m->xspeed = 1.5f;  // right first
            }
            break;
        case misckind::explosion:
            typ_sound::make(snd_explosion, 1);
            break;
        case misckind::sparkle:
            // A sparkle with a subtyp outside 0 to 7 keeps zero speed and stays where it was made.
            if (subtyp >= 0 && subtyp < 8) {
                m->xspeed = sparklex[subtyp];
                m->yspeed = sparkley[subtyp];
            }
            break;
        default:
            break;
    }
    plat::ListAddLast(list, m);
    return 0;
}

namespace {

// Each captive left of the UFO rises 5 pixels a tick. flag1 makes the beam sound play only on a
// captive's first rising tick.
void handleufo(typ_misc& ufo) {
    int beaming = 0;
    for (const auto& m : *typ_misc::list) {
        if (m->typ != misckind::captive) continue;
        if (m->x < ufo.x) {
            beaming = 1;
            m->y -= 5;
            if (m->flag1 == 0) typ_sound::make(snd_beam, 2);
            m->flag1 = 1;
        }
        // Once above the UFO a captive is gone, whether it was passed or not.
        if (m->y < ufo.y) plat::ListRemove(typ_misc::list, m);
    }
    if (beaming == 0) ufo.x += 4;  // hovers while a captive is still rising
    // Mode 0 leaves a UFO sound that is still playing alone, so calling this every on-screen tick
    // does not pile up copies.
    if (onscreen(TruncToInt(ufo.x), TruncToInt(ufo.y), 0) == 1) typ_sound::make(snd_ufo, 0);
}

// Reverses the elevator when a point just ahead of it lies inside another elevator (48 wide) or a
// stop (32 wide). A reversal returns before moving, so the elevator stands still for that tick.
// For example, going down from y 100, the probe is at y 100+4+8 = 112.
void handleelevator(typ_misc& e) {
    for (const auto& m : *typ_misc::list) {
        // Skipped so that an elevator never collides with itself.
        if (m.get() == &e) continue;
        int w;
        if (m->typ == misckind::elevatorstop) {
            w = 32;
        } else if (m->typ == misckind::elevator) {
            w = 48;
        } else {
            continue;
        }
        const int mx = TruncToInt(m->x), my = TruncToInt(m->y);
        if (e.xspeed != 0) {
            if (InCollBox(TruncToInt(e.x + 16.0f * Sgn(e.xspeed)), TruncToInt(e.y), mx, my, w, 32)) {
                e.xspeed = -e.xspeed;
                return;
            }
        } else if (InCollBox(TruncToInt(e.x), TruncToInt(e.y + 4.0f * Sgn(e.yspeed) + 8.0f), mx, my, w,
                             32)) {
            e.yspeed = -e.yspeed;
            return;
        }
    }
    e.x += e.xspeed;
    e.y += e.yspeed;
}

}  // namespace

int typ_misc::handle() {
    // Holding this shared pointer keeps the object alive through ListRemove until handle returns.
    auto self = weak_from_this().lock();  // short-lived kinds unlink themselves
    switch (typ) {
        case misckind::cage:
            // An opened cage loops cells 2 to 4 at 0.1 per tick, so one cycle takes 20 ticks.
            if (flag1 == 1) {
                frame += 0.1f;
                if (frame > 4) frame = 2;
            }
            break;
        case misckind::ufo:
            handleufo(*this);
            break;
        case misckind::elevator:
            handleelevator(*this);
            break;
        case misckind::explosion:
            // Six cells of 6 ticks each: the explosion lasts 36 ticks.
            frame += 1.0f / 6.0f;
            if (frame >= 6) plat::ListRemove(list, this);
            break;
        case misckind::extralife:
            // The icon rises 1 pixel per tick and frame counts its age; it is removed once the age
            // passes 120.
            y -= 1;
            frame += 1;
            if (frame > 120) plat::ListRemove(list, this);
            break;
        case misckind::sparkle:
            x += xspeed;
            y += yspeed;
            if (onscreen(TruncToInt(x), TruncToInt(y), 0) == 0) plat::ListRemove(list, this);
            break;
        case misckind::bubble:
            y -= 2;
            // Bubbles rise 2 pixels per tick and vanish at the first point outside water.
            if (Collision(x, y, water) == 0) plat::ListRemove(list, this);
            break;
        default:
            break;
    }
    return 0;
}

int typ_misc::draw() {
    const int sx = TruncToInt(x) - scrlx;
    const int sy = TruncToInt(y) - scrly;
    switch (typ) {
        case misckind::cage:
            spr_misc.draw(sx, sy - 16, TruncToInt(frame));
            break;
        case misckind::captive: {
            // Odd-numbered captives face the other way.
            if (std::fmod(frame, 2.0f) == 1) plat::SetScale(-1, 1);
            spr_pibbit.draw(sx, sy, 0);
            const int accessory = TruncToInt(frame);
            // The captive's number chooses its accessory cell; captives numbered 8 and up wear
            // none.
            if (accessory >= 0 && accessory < accessorycells) spr_accessories.draw(sx, sy, accessory);
            plat::SetScale(1, 1);
            break;
        }
        case misckind::ufo:
            plat::SetScale(-1, 1);
            spr_bosses.draw(sx, sy, 1);
            plat::SetScale(1, 1);
            break;
        case misckind::elevator:
            spr_elevator.draw(sx, sy, 0);
            break;
        case misckind::explosion:
            spr_explosion.draw(sx, sy, TruncToInt(frame));
            break;
        case misckind::extralife:
            spr_1up.draw(sx, sy, 0);
            break;
        case misckind::sparkle:
            // The cell follows the direction: subtyp 0 to 7 gives cells 1, 2, 3, 1, 2, 3, 1, 2.
            frame = static_cast<float>(subtyp % 3 + 1);
            spr_1up.draw(sx, sy, TruncToInt(frame));
            break;
        case misckind::bubble:
            spr_bubble.draw(sx, sy, 0);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace game
