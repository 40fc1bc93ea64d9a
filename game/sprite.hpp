// Sprites: one image or a strip of equal cells, drawn centred on a position.
#pragma once

#include <string>

#include "plat/platform.hpp"

namespace game {

struct typ_sprite {
    plat::Image image;  // null when nothing is loaded

    // anim 0: one picture; anim 1: frames cells of w x h from the first cell;
    // any other anim loads nothing. The handle is moved to a cell's centre.
    static typ_sprite make(const std::string& file, int anim, int w, int h, int frames);
    // Starts decoding what make will load with the same arguments on the
    // platform's threads.
    static void prefetch(const std::string& file, int anim, int w, int h, int frames);
    // Draws the frame centred on (x, y); the drawing state is left alone.
    int draw(int x, int y, int frame) const;
};

}  // namespace game
