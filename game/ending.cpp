#include "game/ending.hpp"

#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/sound.hpp"
#include "game/textfile.hpp"
#include "plat/platform.hpp"

namespace game {

namespace {

constexpr int kGuardFrames = 320;
const char* const kCreditsFile = "data\\endgame.dat";

// Fills endgamecredits from the credits file, one entry per line, at most
// as many lines as there are entries.
void readcredits() {
    plat::Stream f = opentextfile(kCreditsFile);
    if (!f) {
        plat::Print(std::string(kCreditsFile) + " could not be read; the ending shows no credits.");
        for (std::string& line : endgamecredits) line.clear();
        return;
    }
    int count = 0;
    do {
        endgamecredits[count] = plat::ReadLine(f);
        ++count;
    } while (!plat::Eof(f) && count < 100);
    plat::CloseFile(f);
}

}  // namespace

int endgame() {
    int t = 0;
    stopmusic();
    plat::FlushKeys();
    readcredits();
    for (;;) {
        handlemusic(0, 1);
        ++t;
        plat::Cls();
        plat::DrawImage(img_end, 0, 0, 0);
        for (int k = 0; k < 8; ++k) {
            const int row = k <= 3 ? 1 : 0;
            if (k % 2 == 0) plat::SetScale(-1, 1);
            const int x = 176 + 32 * k;
            const int y = 368 - 32 * row;
            spr_pibbit.draw(x, y, 0);
            spr_accessories.draw(x, y, k);
            plat::SetScale(1, 1);
        }
        for (int i = 0; i < 100; ++i) {
            if (endgamecredits[i].empty()) continue;
            txt_small.draw(endgamecredits[i], 320, 640 + 32 * i - t / 2, 1, 1, 1, 1);
        }
        plat::Flip(-1);
        // Asked every frame, so presses during the guard are used up.
        if (anykey() && t > kGuardFrames) return 0;
    }
}

}  // namespace game
