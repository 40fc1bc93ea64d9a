// A strip of equal cells, numbered row by row from the top left, drawn one
// cell at a time with the cairo origin at the cell's corner.
#pragma once

#include <functional>
#include <string>

#include "kit/canvas.hpp"

namespace kit {

class Sheet {
public:
    Sheet(int cellw, int cellh, int cells, int per_row);

    int cellw() const { return cw_; }
    int cellh() const { return ch_; }
    int cells() const { return n_; }
    // Draws into cell i, clipped to it, with the origin at its top left.
    void cell(int i, const std::function<void(cairo_t*)>& draw);
    Canvas& canvas() { return canvas_; }

    // Sprites: hard alpha and a dark ring around every shape of every cell.
    Image sprite_pixels(uint32_t outline_rgb) const;
    // Soft alpha kept as drawn.
    Image soft_pixels() const { return canvas_.image(); }

private:
    int cw_, ch_, n_, per_row_;
    Canvas canvas_;
};

}  // namespace kit
