/*
 * Holds the level's pickups in one shared list: make adds an item at a map point, draw shows its
 * cell at the scrolled position, and get applies it to the actor and takes it off the list.
 * Letters fill slots of the global currentaotearoa array; every other kind adds a point to the
 * score.
 */
#include "game/collectable.hpp"

#include <initializer_list>

#include "game/actor.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/sound.hpp"

namespace game {

plat::List<typ_collectable> typ_collectable::list = plat::CreateList<typ_collectable>();

using plat::TruncToInt;

int typ_collectable::make(int t, int x, int y) {
    auto c = std::make_shared<typ_collectable>();
    c->x = static_cast<float>(x);
    c->y = static_cast<float>(y);
    c->typ = static_cast<float>(t);
    c->sprite = &spr_collectables;
    plat::ListAddLast(list, c);
    return 0;
}

int typ_collectable::draw() {
    plat::SetScale(1, 1);
    if (sprite) sprite->draw(TruncToInt(x) - scrlx, TruncToInt(y) - scrly, TruncToInt(typ));
    plat::SetScale(1, 1);
    return 0;
}

namespace {

// Holds the first free slot of the letter; false when every one is held.
bool takeletter(std::initializer_list<int> slots) {
    for (int slot : slots) {
        if (currentaotearoa[slot] == 0) {
            currentaotearoa[slot] = 1;
            return true;
        }
    }
    return false;
}

}  // namespace

int typ_collectable::get(typ_actor& actor) {
    // Keeps this item alive until get returns, even after ListRemove has taken it off the list.
    auto self = weak_from_this().lock();
    // The letter slots spell A, O, T, E, A, R, O, A.
    if (typ == 0) {
        // When every slot of the letter is already held, the item stays in the level and no sound
        // plays.
        if (!takeletter({0, 4, 7})) return 0;
    } else if (typ == 1) {
        if (!takeletter({1, 6})) return 0;
    } else if (typ == 2) {
        if (!takeletter({2})) return 0;
    } else if (typ == 3) {
        if (!takeletter({3})) return 0;
    } else if (typ == 4) {
        if (!takeletter({5})) return 0;
    } else {
        // Weapon items map to weapon numbers from 1: typ 13 gives 1, typ 19 gives 7.
        if (typ > 12) actor.weapon = TruncToInt(typ - 12.0f);
        currentscore += 1;
    }
    typ_sound::make(snd_collect, 1);
    plat::ListRemove(list, this);
    return 0;
}

int xtralife() {
    for (const auto& a : *typ_actor::list) {
        // Each player actor, typ 0, gets one icon and eight sparkles numbered 0 to 7.
        if (a->typ != 0) continue;
        const int x = TruncToInt(a->x), y = TruncToInt(a->y);
        typ_misc::make(misckind::extralife, x, y, 0, 0);
        for (int i = 0; i < 8; ++i) typ_misc::make(misckind::sparkle, x, y, 0, i);
    }
    return 0;
}

}  // namespace game
