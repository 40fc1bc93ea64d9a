// The game's shared state: every global with its start value, the data
// tables and the assets loaded at start-up.
//
// Conventions for the object types (typ_actor, typ_projectile, typ_vehicle,
// typ_collectable, typ_misc, typ_portal, typ_sound):
//   - each type is a struct in its own header under game/, owned by the file
//     of its area, with public fields and per-type functions;
//   - each holds its live instances in `static plat::List<typ_X> list;`,
//     defined in its .cpp; start-up creates the seven lists anew, in a fixed
//     order, and ResetGlobals empties them again (both in state.hpp);
//   - objects are held by std::shared_ptr; null stands for "none";
//   - images, sounds, channels and the timer are plat handles (null = none);
//   - floats are single precision and become integers by truncation toward
//     zero (plat::TruncToInt).
#pragma once

#include <memory>
#include <string>

#include "game/sprite.hpp"
#include "game/text.hpp"
#include "plat/platform.hpp"

struct MappyMap;

namespace game {

struct typ_actor;

// ---- screen and camera ----
inline constexpr int scrnw = 640;
inline constexpr int scrnh = 480;
extern int scrlx, scrly;        // map pixel at the screen's top-left corner
extern float bufferx, buffery;  // the camera's dead zone (64, 96 after start-up)

// ---- the running level ----
extern std::shared_ptr<MappyMap> map;
extern plat::Image img_foreground, img_midground, img_background;
extern int levelexit;
extern float leveltimer;  // seconds left, -1 untimed
extern plat::Timer timer;  // 60 Hz tick timer

// ---- menus ----
extern std::string menumain[3];
extern std::string menugame[4];
extern std::string menuover[2];
extern std::string menuoptions[11];

// ---- progress ----
extern int currentlives;
extern int currentscore;
extern int currentaotearoa[8];  // above 0: that letter is held
extern int debugmode;

// ---- settings (config.dat) ----
extern int fullscreen;
extern int volume_music;
extern int volume_sound;
extern int control_left, control_right, control_up, control_down, control_shoot, control_jump;
extern int level_reached;

// ---- data tables ----
extern std::string endgamecredits[100];
extern float data_actors[11][14];
extern int data_levels[17][8];
extern std::string data_levelnames[18];
extern float data_weapons[8][8];
extern float data_vehicles[8][14];
extern int checkpoint[2][3];  // rows of (x, y, flag); row 1 the latest

// ---- the player and physics ----
extern std::shared_ptr<typ_actor> player;
extern float jump;     // 20/3
extern float gravity;  // jump / 30

// ---- input ----
extern int joyon;     // joysticks found at start-up
extern int joycheck;  // joystick auto-repeat counter of the menus

// ---- music ----
extern plat::Channel musicchannel;
extern int musicnumber;  // -1: none

// ---- sprites ----
extern typ_sprite spr_pibbit, spr_projectiles, spr_vehicles, spr_collectables, spr_enemies,
    spr_waterenemies, spr_misc, spr_water, spr_mapicons, spr_levelicons, spr_accessories,
    spr_elevator, spr_explosion, spr_1up, spr_bubble, spr_logo, spr_bosses, spr_damage;

// ---- pictures and fonts ----
extern plat::Image img_map;  // level-select map
extern plat::Image img_end;  // ending picture
extern typ_text txt_main, txt_small, txt_tiny;

// ---- sounds ----
extern plat::Sound snd_weapons[8];
extern plat::Sound snd_vehicles[8];
extern plat::Sound snd_die[11];
extern plat::Sound snd_levelexit[5];
extern plat::Sound snd_jump, snd_collect, snd_menuenter, snd_menumove, snd_balloonon,
    snd_balloonpop, snd_cage, snd_splashin, snd_splashout, snd_explosion, snd_ufo, snd_beam;

// Fills the title, pause and game-over menus with their items.
void fillmenus();

}  // namespace game
