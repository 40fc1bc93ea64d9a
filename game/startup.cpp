#include "game/startup.hpp"

#include <string>
#include <utility>
#include <vector>

#include "game/config.hpp"
#include "game/display.hpp"
#include "game/failure.hpp"
#include "game/globals.hpp"
#include "game/sound.hpp"
#include "game/state.hpp"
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

// The sprite strips, pictures and fonts, in the order they load. Their
// pictures decode on the platform's worker threads meanwhile, with an
// animation's frames cut and made ready to draw there as well.
const SpriteFile kSprites[] = {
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
const PictureFile kPictures[] = {{&img_map, "media\\backdrops\\nz.png"}, {&img_end, "media\\backdrops\\end.png"}};
const FontFile kFonts[] = {{&txt_main, "main.png", 32, 32, 24},
                           {&txt_small, "small.png", 24, 24, 20},
                           {&txt_tiny, "tiny.png", 16, 16, 12}};
// The boss strips load after the fonts.
const SpriteFile kLateSprites[] = {{&spr_bosses, "boss.png", 1, 256, 128, 2},
                                   {&spr_damage, "damage.png", 1, 8, 128, 64}};

// The numbered effects ("weapon0" ...), then the named ones, in the order
// they load. A missing effect stays silent: its entry remains null.
struct EffectTable {
    plat::Sound* slots;
    int count;
    const char* word;
};
template <std::size_t N>
constexpr EffectTable Numbered(plat::Sound (&slots)[N], int count, const char* word) {
    return {slots, count < static_cast<int>(N) ? count : static_cast<int>(N), word};
}
// Slot 4 of the level-exit table stays empty.
const EffectTable kEffectTables[] = {Numbered(snd_weapons, 8, "weapon"), Numbered(snd_vehicles, 8, "vehicle"),
                                     Numbered(snd_die, 11, "die"), Numbered(snd_levelexit, 4, "levelexit")};
struct NamedEffect {
    plat::Sound* sound;
    const char* name;
};
const NamedEffect kEffects[] = {{&snd_jump, "jump"},           {&snd_collect, "collect"},
                                {&snd_menuenter, "menuenter"}, {&snd_menumove, "menumove"},
                                {&snd_balloonon, "balloonon"}, {&snd_balloonpop, "balloonpop"},
                                {&snd_cage, "cage"},           {&snd_splashin, "splashin"},
                                {&snd_splashout, "splashout"}, {&snd_explosion, "explosion"},
                                {&snd_ufo, "ufo"},             {&snd_beam, "beam"}};

std::string effectpath(const std::string& name) { return "media\\sounds\\" + name + ".ogg"; }

// The platform, the object lists, the window's title, the camera's dead
// zone (whole pixels), the frame timer and the random seed.
void startplatform() {
    // The platform is up once a backend is installed.
    TileMapInit();
    CreateObjectLists();
    plat::SetAppTitle("Brackenwyn");
    bufferx = static_cast<float>(scrnw / 10);
    buffery = static_cast<float>(scrnh / 5);
    timer = plat::CreateTimer(60);
    if (!timer) stopprogram("Brackenwyn cannot go on: the 60 Hz frame timer could not be made.");
    plat::SeedRnd(plat::MilliSecs());
}

void clearmenustate() {
    for (int& letter : currentaotearoa) letter = 0;
    for (std::string& item : menuoptions) item.clear();
}

// Defaults are written only where nothing is yet: a pipe or device named
// like the settings file is read as an unreadable file (defaults, a line
// saying so), never written through.
void readorwriteconfig() {
    if (plat::FileType(kConfigFile) == 0 && !plat::PathTaken(kConfigFile))
        writeconfig();
    else
        readconfig();
}

// Empties the credits and the data tables before they are read.
void cleartables() {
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
}

void clearcheckpoints() {
    for (auto& row : checkpoint)
        for (int& v : row) v = 0;
}

// Starts decoding every picture and effect that startup loads, in the
// order it loads them.
void prefetchmedia() {
    for (const SpriteFile& s : kSprites) typ_sprite::prefetch(s.file, s.anim, s.w, s.h, s.frames);
    for (const PictureFile& p : kPictures) plat::PrefetchImages({p.path});
    for (const FontFile& f : kFonts) typ_text::prefetch(f.file, f.xsize, f.ysize);
    for (const SpriteFile& s : kLateSprites) typ_sprite::prefetch(s.file, s.anim, s.w, s.h, s.frames);
    std::vector<std::string> effects;
    for (const EffectTable& t : kEffectTables)
        for (int i = 0; i < t.count; ++i) effects.push_back(effectpath(t.word + plat::IntToString(i)));
    for (const NamedEffect& e : kEffects) effects.push_back(effectpath(e.name));
    plat::PrefetchSounds(effects);
}

void loadpictures() {
    for (const SpriteFile& s : kSprites) *s.sprite = loadsprite(s.file, s.anim, s.w, s.h, s.frames);
    for (const PictureFile& p : kPictures) *p.image = loadpicture(p.path);
    for (const FontFile& f : kFonts) *f.text = loadfont(f.file, f.xsize, f.ysize, f.charsize);
    for (const SpriteFile& s : kLateSprites) *s.sprite = loadsprite(s.file, s.anim, s.w, s.h, s.frames);
}

void loadeffects() {
    for (const EffectTable& t : kEffectTables)
        for (int i = 0; i < t.count; ++i) t.slots[i] = plat::LoadSound(effectpath(t.word + plat::IntToString(i)), 0);
    for (const NamedEffect& e : kEffects) *e.sound = plat::LoadSound(effectpath(e.name), 0);
}

}  // namespace

void startup() {
    ResetGlobals();
    startplatform();
    fillmenus();
    // The result does not matter; the platform picks its own output.
    plat::SetAudioDriver(kAudioDriver);
    clearmenustate();
    readorwriteconfig();
    loadgraphics(fullscreen);
    plat::SetMaskColor(255, 0, 255);
    cleartables();
    readtables();
    clearcheckpoints();
    prefetchmedia();
    loadpictures();
    gravity = jump / 30.0f;
    joyon = plat::JoyCount();
    loadeffects();
}

int run() {
    // The title's backdrops decode, and its song opens, while the game
    // starts up.
    plat::PrefetchImages({"media\\backdrops\\bg1.png", "media\\backdrops\\mg0.png", "media\\backdrops\\fg0.png"});
    prefetchmusic(0);
    startup();
    plat::Cls();
    menuloop();
    return 0;
}

}  // namespace game
