/*
 * Asks whether to continue: a two-line menu runs until enter is pressed, then a 241-frame outro
 * plays, and the level passed in comes back on Yes, 0 on No.
 */
#include "game/gameover.hpp"

#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/sound.hpp"
#include "plat/platform.hpp"

namespace game {

namespace {
constexpr int kYes = 0;
constexpr int kNo = 1;
constexpr int kOutroFrames = 241;
}  // namespace

int gameover(int level) {
    int selection = 0;
    int choice = -1;
    plat::FlushKeys();
    stopmusic();

    while (choice < 0) {
        handlemusic(11, 1);
        // The move from menumove passes through wrapvalue with bounds 0 and 1.
        selection = plat::TruncToInt(wrapvalue(static_cast<float>(selection + menumove()), 0, 1));
        if (menuenter()) {
            choice = selection;
            // Yes stops the music before the outro; No leaves it untouched.
            if (choice == kYes) stopmusic();
        }
        plat::Cls();
        for (int i = 0; i < 2; ++i) {
            plat::SetAlpha(1);
            if (i == selection) plat::SetColor(0, 128, 255);
            txt_tiny.draw(menuover[i], 320, 320 + 16 * i, 1, 1, 1, 1);
            plat::SetColor(255, 255, 255);
        }
        txt_small.draw("Continue?", 320, 64, 1, 0, 1, 1);
        spr_misc.draw(320, 240, 0);
        plat::Flip(-1);
        plat::WaitTimer(timer);
    }

    for (int t = 0; t < kOutroFrames;) {
        plat::Cls();
        if (choice == kYes) {
            // Cells 0 and 1 show for 20 frames each, then 2 and 3 alternate every 20 frames: t =
            // 45 shows 2, t = 60 shows 3.
            const int cell = t < 20 ? 0 : t < 40 ? 1 : 2 + ((t / 20) % 2);
            spr_misc.draw(320, 240, cell);
        } else {
            txt_main.draw("GAME OVER", 320, 96, 1, 0, 1, 1);
            spr_misc.draw(320, 240, 0);
        }
        ++t;
        plat::WaitTimer(timer);
        plat::Flip(-1);
    }
    return choice == kYes ? level : 0;
}

}  // namespace game
