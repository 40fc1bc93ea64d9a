// A contact sheet of game frames for review: shrunken copies of presented
// frames in a grid, each captioned, under a title line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/image.hpp"

namespace review {

class FrameSheet {
public:
    // Frames are shrunk by `shrink` (1 keeps them whole) and laid out
    // `columns` to a row.
    FrameSheet(int shrink, int columns) : shrink_(shrink), columns_(columns) {}

    // Adds a 640 x 480 0xAARRGGBB frame with its caption.
    void add(const std::vector<uint32_t>& argb, const std::string& caption);
    bool empty() const { return cells_.empty(); }

    // Writes the sheet as a PNG, the title above the grid, with labels in the
    // given TrueType font.
    void write(const std::string& path, const std::string& title, const std::string& font_file) const;

private:
    struct Cell {
        kit::Image picture;
        std::string caption;
    };
    int shrink_, columns_;
    std::vector<Cell> cells_;
};

}  // namespace review
