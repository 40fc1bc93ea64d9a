/*
 * Shows the level-select map and returns the level the player picks, or 0 for the title. Before
 * the loop it starts the level's song, moves on past a level whose map file is missing, and raises
 * and saves level_reached. Each frame it draws the map, the icons and the level names. menumove
 * steps the cursor among levels 1 to min(level_reached, 16). Escape returns 0. Fire returns the
 * current level, and so do four seconds without a move.
 */
#include "game/levelselect.hpp"

#include <algorithm>
#include <string>

#include "game/config.hpp"
#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/sound.hpp"
#include "plat/platform.hpp"

namespace game {

namespace {

// A level counts as present when plat::FileType reports anything other than 0 for its map path.
bool levelfileexists(int level) {
    const std::string path = "data\\levels\\" + plat::IntToString(level) + ".fmp";
    if (plat::FileType(path) != 0) return true;
    // Something there that is no map (a link to nothing, a loop of links, a
    // pipe) is stepped over as a missing map is, never opened, but said.
    if (plat::PathTaken(path)) plat::Print(path + " is there but cannot be read; the level is skipped.");
    return false;
}

// The song number is column 7 of the level's data_levels row; a level outside 0 to 16 plays song
// 0.
int levelsong(int level) { return (level >= 0 && level < 17) ? data_levels[level][7] : 0; }

}  // namespace

int selectlevel(int level) {
    bool moved = false;
    float idle = 0;
    stopmusic();
    handlemusic(levelsong(level), 1);
    // A missing map moves the start up by one level, once only; the level after it is not checked
    // here.
    if (!levelfileexists(level)) level = level + 1;
    if (level > level_reached) {
        level_reached = level;
        writeconfig();
    }
    menumove();  // moves made before the screen opened do not count

    for (;;) {
        plat::Cls();
        plat::DrawImage(img_map, 0, 0, 0);
        for (int i = 1; i <= 16; ++i) {
            if (data_levelnames[i].empty()) continue;
            const int lx = data_levels[i][0];
            const int ly = data_levels[i][1];
            // Only levels 8 and 16 get an icon of their own; the cursor cell 16 blinks, on for 100
            // ms out of every 200.
            if (i == 8 || i == 16) spr_levelicons.draw(lx, ly, i - 1);
            if (i == level && plat::MilliSecs() % 200 < 100) spr_levelicons.draw(lx, ly, 16);
            // Names climb 20 pixels per level along a slant. Level 1 sits at y 400 and x
            // 80/480*368+224, which truncates to 285; level 16 sits at y 100 and x 515.
            const int y = 420 - 20 * i;
            const int x = plat::TruncToInt(static_cast<float>(480 - y) / 480.0f * 368.0f + 224.0f);
            if (i == level) plat::SetColor(0, 128, 255);
            // Grey for unreached levels is set after the blue, so it wins.
            if (i > level_reached) plat::SetColor(128, 128, 128);
            txt_tiny.draw(data_levelnames[i], x, y, 0, 1, 1, 1);
            plat::SetColor(255, 255, 255);
        }
        if (level_reached > 1) {
            txt_tiny.draw("Press up and down to select level", 624, 464, 2, 1, 1, 1);
            if (moved) txt_tiny.draw("Press fire to start", 624, 448, 2, 1, 1, 1);
            const int step = menumove();
            if (step != 0) {
                moved = true;
                const int highest = std::min(level_reached, 16);
                // The step is subtracted, so a positive step lowers the level; wrapvalue keeps the
                // result within 1 to highest.
                level = plat::TruncToInt(wrapvalue(static_cast<float>(level - step), 1,
                                                   static_cast<float>(highest)));
                // A missing map undoes the step, but moved stays true.
                if (!levelfileexists(level)) level = level - step;
            }
        }
        // Idle time grows only until the first move, so after a move the screen no longer starts a
        // level by itself; at 1/60 per frame, four seconds is 240 frames.
        if (!moved) idle += 1.0f / 60.0f;
        if (menuescape()) return 0;
        plat::Flip(-1);
        plat::WaitTimer(timer);
        if (menuenter() || idle > 4.0f) return level;
    }
}

}  // namespace game
