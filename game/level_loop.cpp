#include "game/level_loop.hpp"

#include <memory>
#include <string>

#include "game/actor.hpp"
#include "game/checkpoint.hpp"
#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/level_load.hpp"
#include "game/level_render.hpp"
#include "game/misc.hpp"
#include "game/options.hpp"
#include "game/portal.hpp"
#include "game/projectile.hpp"
#include "game/sound.hpp"
#include "game/vehicle.hpp"
#include "plat/platform.hpp"

namespace game {

namespace {

constexpr int kColTime = 6;
constexpr int kColMusic = 7;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFadeStep = 1.0f / 120.0f;

// Exit codes of a level.
enum : int {
    exit_none = 0,
    exit_nolives = 1,
    exit_won = 2,
    exit_title = 3,
    exit_retry = 4,
    exit_jump = 5,  // 5 + n jumps to level entry n
};

void drawitem(const std::string& text, int y, bool selected) {
    plat::SetAlpha(1);
    if (selected) plat::SetColor(0, 128, 255);
    txt_tiny.draw(text, 320, y, 1, 1, 1, 1);
    plat::SetColor(255, 255, 255);
}

// "Ready", "Set", "Go" over the level, paced by the display alone.
void intro() {
    float clock = 0;
    do {
        plat::Cls();
        drawlevel(0);
        const char* word = clock < 0.5f ? "Ready" : (clock < 1.0f ? "Set" : "Go");
        txt_main.draw(word, 320, 240, 1, 1, 1, 1);
        plat::Flip(-1);
        clock += kFrame;
    } while (clock <= 1.5f);
}

int countcages() {
    int n = 0;
    for (std::shared_ptr<typ_misc> m : *typ_misc::list)
        if (m->typ == misckind::cage) ++n;
    return n;
}

// Updates every object for one frame and sets the exit codes the frame
// itself decides: no life left, all cages open, time survived.
void updateframe(int cages) {
    int order = 0;
    for (std::shared_ptr<typ_vehicle> v : *typ_vehicle::list) v->handle(order++);

    int players = 0;
    for (std::shared_ptr<typ_actor> a : *typ_actor::list) {
        if (a->typ == 0) ++players;
        a->handle();
    }
    if (players == 0) {
        if (currentlives > 0) {
            currentlives -= 1;
            typ_actor::make(0, checkpoint[0][0], checkpoint[0][1], nullptr, 0);
        } else {
            levelexit = exit_nolives;
        }
    }

    for (std::shared_ptr<typ_projectile> p : *typ_projectile::list) p->Handle();
    for (std::shared_ptr<typ_portal> p : *typ_portal::list) p->handle();

    int closed = 0;
    for (std::shared_ptr<typ_misc> m : *typ_misc::list) {
        m->handle();
        if (m->typ == misckind::cage && m->flag1 == 0) ++closed;
    }
    if (closed == 0 && cages > 0) levelexit = exit_won;

    if (leveltimer != -1) {
        leveltimer -= kFrame;
        if (leveltimer < 0) levelexit = exit_won;
    }
}

}  // namespace

int playlevel(int level) {
    // Only levels 1 to 16 have a row in the level table; any other entry is
    // handed straight back (17 is the ending, which the flow shows itself).
    if (level < 1 || level > 16) return level < 1 ? 0 : level;

    clearcheckpoints();
    levelexit = exit_none;
    const int music = data_levels[level][kColMusic];
    // A new song opens while the level loads.
    if (music != musicnumber) prefetchmusic(music);
    loadLevel(level);
    handlemusic(music, 1);
    const int cages = countcages();
    leveltimer = static_cast<float>(data_levels[level][kColTime]);

    intro();

    float fade = 0;
    bool exitsound = false;
    for (;;) {
        handlemusic(music, 1 - fade);
        updateframe(cages);

        plat::Cls();
        drawlevel(fade);
        plat::Flip(-1);
        makebubbles();
        plat::WaitTimer(timer);

        // The menu's answer replaces any pending exit, so "Resume" during
        // the fade cancels it.
        if (menuescape()) levelexit = gamemenu();

        if (levelexit != exit_none) {
            fade += kFadeStep;
            if (levelexit == exit_title) fade = 1;
        } else {
            fade -= kFrame;
            if (fade < 0) fade = 0;
        }

        if (levelexit != exit_none && !exitsound) {
            exitsound = true;
            if (levelexit < exit_jump) typ_sound::make(snd_levelexit[levelexit], 1);
        }

        if (levelexit != exit_none && fade >= 1) break;
    }

    switch (levelexit) {
        case exit_title:
            return 0;
        case exit_won:
            return level + 1;
        case exit_nolives:
            // One more life is taken so the flow sees none left and offers
            // to continue.
            currentlives -= 1;
            return level;
        case exit_retry:
            return level;
        default:
            return levelexit >= exit_jump ? levelexit - exit_jump : level;
    }
}

int gamemenu() {
    int selection = 0;
    plat::FlushKeys();
    for (;;) {
        if (plat::KeyHit(keycode::f11) > 0) return levelmenu() + exit_jump;
        if (plat::KeyHit(keycode::f12) > 0) debugmode = debugmode == 0 ? 1 : 0;
        if (plat::KeyHit(keycode::escape) > 0) return exit_none;

        const int next = plat::TruncToInt(wrapvalue(static_cast<float>(selection + menumove()), 0, 3));
        if (next != selection) typ_sound::make(snd_menumove, 1);
        selection = next;

        if (menuenter()) {
            typ_sound::make(snd_menuenter, 1);
            if (selection == 0) return exit_none;
            if (selection == 1) options();
            if (selection == 2) return exit_retry;
            if (selection == 3) return exit_title;
        }

        plat::Cls();
        drawlevel(0);
        for (int i = 0; i < 4; ++i) drawitem(menugame[i], 224 + 16 * i, i == selection);
        plat::Flip(-1);
        plat::WaitTimer(timer);
    }
}

int levelmenu() {
    int selection = 0;
    plat::FlushKeys();
    for (;;) {
        // The selection starts below the list and wraps onto its last entry.
        const int next = plat::TruncToInt(wrapvalue(static_cast<float>(selection + menumove()), 1, 17));
        if (next != selection) typ_sound::make(snd_menumove, 1);
        selection = next;

        if (menuenter()) return selection;

        plat::Cls();
        for (int i = 1; i <= 17; ++i)
            drawitem(plat::IntToString(i) + ":" + data_levelnames[i], 32 + 16 * i, i == selection);
        plat::Flip(-1);
        plat::WaitTimer(timer);
    }
}

}  // namespace game
