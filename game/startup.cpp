#include "game/startup.hpp"

#include <string>
#include <utility>
#include <vector>

#include "game/config.hpp"
#include "game/failure.hpp"
#include "game/globals.hpp"
#include "game/sound.hpp"
#include "game/title.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace game {

namespace {

#ifdef _WIN32
const char* const kAudioDriver = "directsound";
#else
const char* const kAudioDriver = "freeaudio";
#endif

// What startup loads with loadsprite, loadpicture and loadfont.
struct SpriteFile {
    typ_sprite* sprite;
    const char* file;
    int anim;
    int w = 0, h = 0, frames = 0;
};
struct PictureFile {
    plat::Image* image;
    const char* path;
};
struct FontFile {
    typ_text* text;
    const char* file;
    int xsize, ysize, charsize;
};

typ_sprite loadsprite(const char* file, int anim, int w, int h, int frames) {
    typ_sprite s = typ_sprite::make(file, anim, w, h, frames);
    if (!s.image) stopwithmessage(std::string("media\\images\\") + file);
    return s;
}

typ_text loadfont(const char* file, int xsize, int ysize, int charsize) {
    typ_text t = typ_text::make(file, xsize, ysize, charsize);
    if (!t.image) stopwithmessage(std::string("media\\fonts\\") + file);
    return t;
}

plat::Image loadpicture(const char* path) {
    plat::Image img = plat::LoadImage(path, plat::DEFAULT_FLAGS);
    if (!img) stopwithmessage(path);
    return img;
}

// A missing effect stays silent: its entry remains null.
template <std::size_t N>
void loadsoundtable(plat::Sound (&table)[N], const char* word, int count) {
    for (int i = 0; i < count && i < static_cast<int>(N); ++i)
        table[i] = plat::LoadSound(
            std::string("media\\sounds\\") + word + plat::IntToString(i) + ".ogg", 0);
}

plat::Sound loadeffect(const char* name) {
    return plat::LoadSound(std::string("media\\sounds\\") + name + ".ogg", 0);
}

}  // namespace

int loadgraphics(int fs) {
    int depth = 0;
    if (fs == 0) {
        plat::ShowMouse();
    } else {
        plat::HideMouse();
        depth = 32;
    }
    plat::EndGraphics();
    if (!plat::Graphics(scrnw, scrnh, depth, 60, 0))
        stopprogram(std::string("Brackenwyn cannot go on: the ") +
                    (fs == 0 ? "640 x 480 window" : "640 x 480 full-screen display") +
                    " could not be opened.");
    return 0;
}

void startup() {
    ResetGlobals();

    // 1: the platform is up once a backend is installed.
    TileMapInit();

    // 2: the object lists.
    CreateObjectLists();
    // 3
    plat::SetAppTitle("Brackenwyn");
    // 4: the camera's dead zone, whole pixels.
    bufferx = static_cast<float>(scrnw / 10);
    buffery = static_cast<float>(scrnh / 5);
    // 5, 6
    timer = plat::CreateTimer(60);
    if (!timer) stopprogram("Brackenwyn cannot go on: the 60 Hz frame timer could not be made.");
    plat::SeedRnd(plat::MilliSecs());
    // 7
    fillmenus();
    // 8: the result does not matter; the platform picks its own output.
    plat::SetAudioDriver(kAudioDriver);
    // 9, 10
    for (int& letter : currentaotearoa) letter = 0;
    for (std::string& item : menuoptions) item.clear();
    // 11
    // Defaults are written only where nothing is yet: a pipe or device named
    // config.dat is read as an unreadable file (defaults, a line saying so),
    // never written through.
    if (plat::FileType("config.dat") == 0 && !plat::PathTaken("config.dat"))
        writeconfig();
    else
        readconfig();
    // 12, 13
    loadgraphics(fullscreen);
    plat::SetMaskColor(255, 0, 255);
    // 14
    for (std::string& line : endgamecredits) line.clear();
    for (auto& row : data_actors)
        for (float& v : row) v = 0;
    for (auto& row : data_levels)
        for (int& v : row) v = 0;
    for (std::string& name : data_levelnames) name.clear();
    data_levelnames[17] = "End cutscene";
    for (auto& row : data_weapons)
        for (float& v : row) v = 0;
    for (auto& row : data_vehicles)
        for (float& v : row) v = 0;
    // 15
    readtables();
    // 16
    for (auto& row : checkpoint)
        for (int& v : row) v = 0;
    // Steps 17 to 20 load these, in this order. Their pictures decode on the
    // platform's worker threads meanwhile, with an animation's frames cut
    // and made ready to draw there as well.
    const SpriteFile step17[] = {
        {&spr_pibbit, "pibbit.png", 1, 32, 32, 30},
        {&spr_projectiles, "projectiles.png", 1, 32, 32, 16},
        {&spr_vehicles, "vehicles.png", 1, 64, 64, 16},
        {&spr_collectables, "collectables.png", 1, 32, 32, 20},
        {&spr_enemies, "enemies.png", 1, 32, 32, 60},
        {&spr_waterenemies, "waterenemies.png", 1, 64, 32, 18},
        {&spr_misc, "misc.png", 1, 64, 64, 8},
        {&spr_water, "water.png", 1, 32, 32, 20},
        {&spr_mapicons, "mapicons.png", 1, 16, 16, 2},
        {&spr_levelicons, "levelicons.png", 1, 32, 32, 18},
        {&spr_accessories, "accessories.png", 1, 32, 32, 8},
        {&spr_elevator, "elevator.png", 0},
        {&spr_explosion, "explosion.png", 1, 32, 32, 6},
        {&spr_1up, "xtralife.png", 1, 32, 32, 4},
        {&spr_bubble, "bubble.png", 0},
        {&spr_logo, "logo.png", 0},
    };
    const PictureFile step18[] = {{&img_map, "media\\backdrops\\nz.png"}, {&img_end, "media\\backdrops\\end.png"}};
    const FontFile step19[] = {{&txt_main, "main.png", 32, 32, 24},
                               {&txt_small, "small.png", 24, 24, 20},
                               {&txt_tiny, "tiny.png", 16, 16, 12}};
    const SpriteFile step20[] = {{&spr_bosses, "boss.png", 1, 256, 128, 2},
                                 {&spr_damage, "damage.png", 1, 8, 128, 64}};
    for (const SpriteFile& s : step17) typ_sprite::prefetch(s.file, s.anim, s.w, s.h, s.frames);
    for (const PictureFile& p : step18) plat::PrefetchImages({p.path});
    for (const FontFile& f : step19) typ_text::prefetch(f.file, f.xsize, f.ysize);
    for (const SpriteFile& s : step20) typ_sprite::prefetch(s.file, s.anim, s.w, s.h, s.frames);
    // So do the effects of steps 23 and 24.
    std::vector<std::string> effects;
    for (auto [word, count] : {std::pair{"weapon", 8}, {"vehicle", 8}, {"die", 11}, {"levelexit", 4}}) {
        for (int i = 0; i < count; ++i)
            effects.push_back(std::string("media\\sounds\\") + word + plat::IntToString(i) + ".ogg");
    }
    for (const char* name : {"jump", "collect", "menuenter", "menumove", "balloonon", "balloonpop", "cage",
                             "splashin", "splashout", "explosion", "ufo", "beam"})
        effects.push_back(std::string("media\\sounds\\") + name + ".ogg");
    plat::PrefetchSounds(effects);
    // 17
    for (const SpriteFile& s : step17) *s.sprite = loadsprite(s.file, s.anim, s.w, s.h, s.frames);
    // 18
    for (const PictureFile& p : step18) *p.image = loadpicture(p.path);
    // 19
    for (const FontFile& f : step19) *f.text = loadfont(f.file, f.xsize, f.ysize, f.charsize);
    // 20
    for (const SpriteFile& s : step20) *s.sprite = loadsprite(s.file, s.anim, s.w, s.h, s.frames);
    // 21, 22
    gravity = jump / 30.0f;
    joyon = plat::JoyCount();
    // 23: slot 4 of the level-exit table stays empty.
    loadsoundtable(snd_weapons, "weapon", 8);
    loadsoundtable(snd_vehicles, "vehicle", 8);
    loadsoundtable(snd_die, "die", 11);
    loadsoundtable(snd_levelexit, "levelexit", 4);
    // 24
    snd_jump = loadeffect("jump");
    snd_collect = loadeffect("collect");
    snd_menuenter = loadeffect("menuenter");
    snd_menumove = loadeffect("menumove");
    snd_balloonon = loadeffect("balloonon");
    snd_balloonpop = loadeffect("balloonpop");
    snd_cage = loadeffect("cage");
    snd_splashin = loadeffect("splashin");
    snd_splashout = loadeffect("splashout");
    snd_explosion = loadeffect("explosion");
    snd_ufo = loadeffect("ufo");
    snd_beam = loadeffect("beam");
}

int run() {
    // The title's backdrops decode, and its song opens, while the game
    // starts up.
    plat::PrefetchImages({"media\\backdrops\\bg1.png", "media\\backdrops\\mg0.png", "media\\backdrops\\fg0.png"});
    prefetchmusic(0);
    startup();
    // 25
    plat::Cls();
    menuloop();
    return 0;
}

}  // namespace game
