/*
 * Puts the game's global state back to its start values and rebuilds the object lists.
 * CreateObjectLists gives each of the seven object types a new empty list. ResetGlobals clears
 * scrolling, handles, menus, run progress, settings, tables, sprites, fonts and sounds. It calls
 * CreateObjectLists last, so every list begins empty after a reset.
 */
#include "game/state.hpp"

#include <string>

#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/portal.hpp"
#include "game/projectile.hpp"
#include "game/sound.hpp"
#include "game/vehicle.hpp"

namespace game {

void CreateObjectLists() {
    typ_misc::list = plat::CreateList<typ_misc>();
    typ_portal::list = plat::CreateList<typ_portal>();
    typ_actor::list = plat::CreateList<typ_actor>();
    typ_projectile::list = plat::CreateList<typ_projectile>();
    typ_vehicle::list = plat::CreateList<typ_vehicle>();
    typ_collectable::list = plat::CreateList<typ_collectable>();
    typ_sound::list = plat::CreateList<typ_sound>();
}

namespace {

// Assigns v to each element of a one-dimensional array; the size is deduced, so only real arrays
// bind, never pointers.
template <typename T, std::size_t N>
void fill(T (&a)[N], const T& v) {
    for (auto& x : a) x = v;
}
// The two-dimensional form fills row by row through the one-dimensional overload.
template <typename T, std::size_t N, std::size_t M>
void fill(T (&a)[N][M], const T& v) {
    for (auto& row : a) fill(row, v);
}

}  // namespace

void ResetGlobals() {
    scrlx = scrly = 0;
    // The division is done in integers before the cast, so a width of 645 gives 64, not 64.5.
    bufferx = static_cast<float>(scrnw / 10);
    buffery = static_cast<float>(scrnh / 5);
    map.reset();
    img_foreground.reset();
    img_midground.reset();
    img_background.reset();
    levelexit = 0;
    leveltimer = 0;
    timer.reset();

    fillmenus();
    fill(menuoptions, std::string());

    currentlives = 3;
    currentscore = 0;
    fill(currentaotearoa, 0);
    debugmode = 0;

    fullscreen = 0;
    volume_music = 10;
    volume_sound = 10;
    control_left = 37;
    control_right = 39;
    control_up = 38;
    control_down = 40;
    control_shoot = 90;
    control_jump = 88;
    level_reached = 1;

    fill(endgamecredits, std::string());
    fill(data_actors, 0.0f);
    fill(data_levels, 0);
    fill(data_levelnames, std::string());
    // Entry 17 keeps its name through the wipe; it is the state number menuloop treats as the
    // ending.
    data_levelnames[17] = "End cutscene";
    fill(data_weapons, 0.0f);
    fill(data_vehicles, 0.0f);
    fill(checkpoint, 0);

    player.reset();
    // 20/3 is about 6.667, so gravity becomes about 0.2222 per frame; startup recomputes gravity
    // from jump after the tables are read.
    jump = 20.0f / 3.0f;
    gravity = jump / 30.0f;
    joyon = 0;
    joycheck = 0;
    musicchannel.reset();
    musicnumber = -1;

    // Empties every sprite that startup loads, so nothing drawn from an earlier start survives a
    // reset.
    for (typ_sprite* s :
         {&spr_pibbit, &spr_projectiles, &spr_vehicles, &spr_collectables, &spr_enemies,
          &spr_waterenemies, &spr_misc, &spr_water, &spr_mapicons, &spr_levelicons,
          &spr_accessories, &spr_elevator, &spr_explosion, &spr_1up, &spr_bubble, &spr_logo,
          &spr_bosses, &spr_damage})
        *s = typ_sprite{};
    img_map.reset();
    img_end.reset();
    txt_main = txt_small = txt_tiny = typ_text{};

    fill(snd_weapons, plat::Sound());
    fill(snd_vehicles, plat::Sound());
    fill(snd_die, plat::Sound());
    fill(snd_levelexit, plat::Sound());
    for (plat::Sound* s : {&snd_jump, &snd_collect, &snd_menuenter, &snd_menumove, &snd_balloonon,
                           &snd_balloonpop, &snd_cage, &snd_splashin, &snd_splashout,
                           &snd_explosion, &snd_ufo, &snd_beam})
        s->reset();

    // Runs after every other reset, replacing the lists that held the previous start's objects.
    CreateObjectLists();
}

}  // namespace game
