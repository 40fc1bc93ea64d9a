/*
 * Opens the 640 x 480 display through the platform layer; windowed mode passes depth 0 and shows
 * the pointer.
 */
#include "game/display.hpp"

#include <string>

#include "game/failure.hpp"
#include "game/globals.hpp"
#include "plat/platform.hpp"

namespace game {

int loadgraphics(int fs) {
    int depth = 0;
    if (fs == 0) {
        plat::ShowMouse();
    } else {
        plat::HideMouse();
        depth = 32;
    }
    // Any display already open is closed first, so a second call replaces it.
    plat::EndGraphics();
    if (!plat::Graphics(scrnw, scrnh, depth, 60, 0))
        stopprogram(std::string("Brackenwyn cannot go on: the ") +
                    (fs == 0 ? "640 x 480 window" : "640 x 480 full-screen display") +
                    " could not be opened.");
    return 0;
}

}  // namespace game
