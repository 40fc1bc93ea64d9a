/*
 * Runs the options screen. Each frame it rebuilds the eleven menu lines from the current settings,
 * draws them with the selection in blue, and reads the keys. Up, down and menumove move the
 * selection, and left, right or fire change the fullscreen and volume lines. Fire on a binding
 * line waits for a new key through keyhold, fire on the reset line clears level_reached, and Back
 * or Escape saves the config and returns. Changes reach the globals at once; they are written to
 * the config only on the way out.
 */
#include "game/options.hpp"

#include "game/config.hpp"
#include "game/display.hpp"
#include "game/globals.hpp"
#include "game/input.hpp"
#include "game/sound.hpp"
#include "plat/platform.hpp"

namespace game {

namespace {

// Index of the last line, "Back"; the draw loop and the wrap both run from 0 to it.
constexpr int kReturnItem = 10;

void builditems() {
    menuoptions[0] = std::string("Fullscreen: ") + (fullscreen == 0 ? "Off" : "On");
    menuoptions[1] = "Music Volume: " + plat::IntToString(volume_music);
    menuoptions[2] = "Sound Volume: " + plat::IntToString(volume_sound);
    menuoptions[3] = "Move left: " + keytostring(control_left);
    menuoptions[4] = "Move right: " + keytostring(control_right);
    menuoptions[5] = "Move up: " + keytostring(control_up);
    menuoptions[6] = "Move down: " + keytostring(control_down);
    menuoptions[7] = "Shoot: " + keytostring(control_shoot);
    menuoptions[8] = "Jump: " + keytostring(control_jump);
    menuoptions[9] = "Reset save game data";
    menuoptions[10] = "Back";
}

int* binding(int item) {
    switch (item) {
        case 3: return &control_left;
        case 4: return &control_right;
        case 5: return &control_up;
        case 6: return &control_down;
        case 7: return &control_shoot;
        case 8: return &control_jump;
        default: return nullptr;
    }
}

}  // namespace

int options() {
    plat::FlushKeys();
    int selection = 0;
    for (;;) {
        // Keeps song 0 playing and resets its volume every frame, so a music volume change is
        // heard at once.
        handlemusic(0, 1);
        builditems();
        plat::SetColor(255, 255, 255);
        txt_main.draw("Options", 320, 16, 1, 0, 1, 1);
        for (int i = 0; i <= kReturnItem; ++i) {
            if (i == selection) plat::SetColor(0, 128, 255);
            txt_small.draw(menuoptions[i], 320, 112 + 32 * i, 1, 0, 1, 1);
            plat::SetColor(255, 255, 255);
        }

        // Bound to shoot or jump, Escape still leaves: otherwise menuenter
        // would take it as a press, and Escape bound to shoot by the capture
        // could no longer leave the screen. Bound to up or down it moves the
        // selection, as on the level-select screen.
        if (control_shoot == keycode::escape || control_jump == keycode::escape) {
            if (plat::KeyHit(keycode::escape) > 0) {
                writeconfig();
                return 0;
            }
        }

        // The cursor keys are asked before menumove, which then finds them used up.
        int wanted = selection;
        wanted -= plat::KeyHit(keycode::up);
        wanted += plat::KeyHit(keycode::down);
        wanted += menumove();
        // wrapvalue keeps the selection within 0 to kReturnItem, so moving past either end does
        // not leave the list.
        wanted = plat::TruncToInt(wrapvalue(static_cast<float>(wanted), 0, kReturnItem));
        if (wanted != selection) typ_sound::make(snd_menumove, 1);
        selection = wanted;

        int d = plat::KeyHit(keycode::right);
        d -= plat::KeyHit(keycode::left);
        // The sound volume line makes no move sound here, because it plays its own sample at the
        // new volume below.
        if (d != 0 && selection != 2) typ_sound::make(snd_menumove, 1);

        if (menuenter()) {
            typ_sound::make(snd_menuenter, 1);
            if (selection <= 2) {
                // Fire on one of the first three lines acts as one step right.
                d = 1;
            } else if (int* key = binding(selection)) {
                *key = keyhold();
            } else if (selection == 9) {
                // The reset happens only in memory and is written when the screen is left.
                level_reached = 0;
            } else {
                writeconfig();
                return 0;
            }
        }
        if (plat::KeyHit(keycode::escape) > 0) {
            writeconfig();
            return 0;
        }
        if (d != 0) {
            if (selection == 0) {
                fullscreen = toggle(fullscreen);
                // loadgraphics is called with the new fullscreen value, right after it changes.
                loadgraphics(fullscreen);
            } else if (selection == 1) {
                // Volumes move in steps of one within 0 to 10; the next frame's handlemusic
                // applies the music volume.
                volume_music =
                    plat::TruncToInt(wrapvalue(static_cast<float>(volume_music + d), 0, 10));
            } else if (selection == 2) {
                volume_sound =
                    plat::TruncToInt(wrapvalue(static_cast<float>(volume_sound + d), 0, 10));
                // Plays the enter sound at the new sound volume as a sample.
                typ_sound::make(snd_menuenter, 1);
            }
        }
        plat::Flip(-1);
        // Clearing after Flip leaves an empty buffer for the next frame's drawing.
        plat::Cls();
    }
}

}  // namespace game
