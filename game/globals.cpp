/*
 * Defines every shared global from globals.hpp with its start value: camera, running level, menus,
 * progress, settings, data tables, player physics, input, music, sprites, fonts and sounds. The
 * data tables start zeroed and the asset handles start empty. A file-local object names level
 * entry 17 during static initialisation. fillmenus writes the menu strings again.
 */
#include "game/globals.hpp"

namespace game {

int scrlx = 0, scrly = 0;
float bufferx = 64, buffery = 96;

std::shared_ptr<MappyMap> map;
plat::Image img_foreground, img_midground, img_background;
int levelexit = 0;
float leveltimer = 0;
plat::Timer timer;

std::string menumain[3] = {"Play Game", "Options", "Quit"};
std::string menugame[4] = {"Resume", "Options", "Retry Level", "Exit to title"};
std::string menuover[2] = {"Yes", "No"};
std::string menuoptions[11];

int currentlives = 3;
int currentscore = 0;
int currentaotearoa[8] = {};
int debugmode = 0;

int fullscreen = 0;
int volume_music = 10;
int volume_sound = 10;
// The defaults are the arrow keys (37 to 40, the same codes as keycode) for moving, and 90 and 88
// for shoot and jump, which keytostring shows as Z and X.
int control_left = 37, control_right = 39, control_up = 38, control_down = 40,
    control_shoot = 90, control_jump = 88;
int level_reached = 1;

std::string endgamecredits[100];
float data_actors[11][14] = {};
int data_levels[17][8] = {};
std::string data_levelnames[18];
float data_weapons[8][8] = {};
float data_vehicles[8][14] = {};
int checkpoint[2][3] = {};

std::shared_ptr<typ_actor> player;
// gravity is defined after jump in this file, so it starts at (20/3)/30, about 0.222. A later
// change to jump leaves gravity as it is.
float jump = 20.0f / 3.0f;
float gravity = jump / 30.0f;

int joyon = 0;
int joycheck = 0;

plat::Channel musicchannel;
int musicnumber = -1;

typ_sprite spr_pibbit, spr_projectiles, spr_vehicles, spr_collectables, spr_enemies,
    spr_waterenemies, spr_misc, spr_water, spr_mapicons, spr_levelicons, spr_accessories,
    spr_elevator, spr_explosion, spr_1up, spr_bubble, spr_logo, spr_bosses, spr_damage;

plat::Image img_map, img_end;
typ_text txt_main, txt_small, txt_tiny;

plat::Sound snd_weapons[8];
plat::Sound snd_vehicles[8];
plat::Sound snd_die[11];
plat::Sound snd_levelexit[5];
plat::Sound snd_jump, snd_collect, snd_menuenter, snd_menumove, snd_balloonon, snd_balloonpop,
    snd_cage, snd_splashin, snd_splashout, snd_explosion, snd_ufo, snd_beam;

namespace {
// levelmenu lists entries 1..17 from data_levelnames, but data_levels has rows only up to 16, so
// the ending's name is set here and not from a table row.
struct LevelNamesInit {
    LevelNamesInit() { data_levelnames[17] = "End cutscene"; }
} level_names_init;
}  // namespace

// Writes the same strings the arrays are initialised with, so a call restores the three menus to
// their start values.
void fillmenus() {
    menumain[0] = "Play Game";
    menumain[1] = "Options";
    menumain[2] = "Quit";
    menugame[0] = "Resume";
    menugame[1] = "Options";
    menugame[2] = "Retry Level";
    menugame[3] = "Exit to title";
    menuover[0] = "Yes";
    menuover[1] = "No";
}

}  // namespace game
