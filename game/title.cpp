/*
 * Runs the title screen and the flow that moves between the screens. menuloop loads the three
 * backdrops once and keeps a state number: 0 is the title, 1 to 16 a level, and 17 the ending.
 * Each branch calls a screen that returns the next state. titlescreen draws layered backdrops
 * moved by a scroll counter that menuloop owns, and it handles menu input until Play Game is
 * picked. Escape ends the program from either loop.
 */
#include "game/title.hpp"

#include "game/config.hpp"
#include "game/ending.hpp"
#include "game/failure.hpp"
#include "game/gameover.hpp"
#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/levelselect.hpp"
#include "game/options.hpp"
#include "game/sound.hpp"
#include "plat/platform.hpp"

#include "game/level_load.hpp"
#include "game/level_loop.hpp"

namespace game {

namespace {

constexpr int kTitle = 0;
constexpr int kEnding = 17;

struct TitleBackdrops {
    plat::Image back, middle, front;
};

plat::Image loadbackdrop(const char* path) {
    plat::Image img = plat::LoadImage(path, plat::DEFAULT_FLAGS);
    if (!img) stopwithmessage(path);
    return img;
}

// Colour goes back to white after each item, so the highlight applies only to the selected line.
void drawitem(const std::string& text, int y, bool selected) {
    if (selected) plat::SetColor(0, 128, 255);
    txt_tiny.draw(text, 320, y, 1, 1, 1, 1);
    plat::SetColor(255, 255, 255);
}

// Runs until "Play Game" is chosen. The scroll counter lives as long as the
// flow, so the backdrops go on where they stopped.
void titlescreen(const TitleBackdrops& art, int& scroll) {
    plat::FlushKeys();
    int selection = 0;
    stopmusic();
    bool play = false;
    while (!play) {
        handlemusic(0, 1);
        if (plat::KeyHit(keycode::escape) > 0) plat::End();
        ++scroll;
        plat::DrawImage(art.back, -320, 0, 0);
        plat::DrawImage(art.back, 320, 0, 0);
        // The middle layer moves one pixel every 4 frames and the front one every 2. The remainder
        // of a negative number stays in (-640, 0], so the copy at +640 fills the gap: at scroll
        // 1000, m is -250 and the copies sit at -250 and 390.
        const int m = ((-scroll) / 4) % 640;
        plat::DrawImage(art.middle, static_cast<float>(m), 50, 0);
        plat::DrawImage(art.middle, static_cast<float>(m + 640), 50, 0);
        const int f = ((-scroll) / 2) % 640;
        plat::DrawImage(art.front, static_cast<float>(f), 100, 0);
        plat::DrawImage(art.front, static_cast<float>(f + 640), 100, 0);
        spr_logo.draw(320, 240, 0);
        for (int i = 0; i < 3; ++i) drawitem(menumain[i], 408 + 16 * i, i == selection);

        const int moved =
            plat::TruncToInt(wrapvalue(static_cast<float>(selection + menumove()), 0, 2));
        // The sound plays only when the selection actually changed.
        if (moved != selection) typ_sound::make(snd_menumove, 1);
        selection = moved;
        if (menuenter()) {
            typ_sound::make(snd_menuenter, 1);
            if (selection == 0) {
                play = true;
            } else if (selection == 1) {
                options();
            } else {
                plat::End();
            }
        }
        plat::Flip(-1);
        plat::Cls();
    }
}

}  // namespace

void menuloop() {
    int state = kTitle;
    const TitleBackdrops art{loadbackdrop("media\\backdrops\\bg1.png"),
                             loadbackdrop("media\\backdrops\\mg0.png"),
                             loadbackdrop("media\\backdrops\\fg0.png")};
    int scroll = 0;
    for (;;) {
        if (plat::KeyHit(keycode::escape) > 0) plat::End();
        if (state == kTitle) {
            titlescreen(art, scroll);
            // After Play Game a fresh run begins: 3 lives, score 0, letters cleared, starting at
            // level 1.
            currentlives = 3;
            currentscore = 0;
            for (int& letter : currentaotearoa) letter = 0;
            state = 1;
        } else if (state == kEnding) {
            // Reaching the ending saves level 17 to the settings file before the end sequence
            // runs.
            level_reached = kEnding;
            writeconfig();
            endgame();
            currentlives = 3;
            currentscore = 0;
            state = kTitle;
        } else if (state >= 1 && state <= 16) {
            state = selectlevel(state);
            // The step over a missing level file can lead past the last
            // level; that is the ending, never a level without a table row.
            if (state >= 1 && state <= 16) {
                state = playlevel(state);
                // Runs after every level, whatever state playlevel returns.
                Clearlevel();
                // Negative lives means the run is lost; lives and score are reset before gameover
                // picks the next state.
                if (currentlives < 0) {
                    currentlives = 3;
                    currentscore = 0;
                    state = gameover(state);
                }
            } else if (state != kEnding) {
                // Anything other than a level or the ending goes back to the title.
                state = kTitle;
            }
        } else {
            // Any state outside 0 to 17 falls back to the title.
            state = kTitle;
        }
    }
}

}  // namespace game
