/*
 * Builds a contact sheet. add() shrinks each 640 x 480 ARGB frame with a box filter into its own
 * image and stores it with its caption. write() lays the stored cells out in a grid under a title,
 * filling rows left to right, and saves the result as one PNG through cairo.
 */
#include "frame_sheet.hpp"

#include <algorithm>

#include "kit/canvas.hpp"

namespace review {

namespace {

constexpr int kFrameWidth = 640, kFrameHeight = 480;
constexpr int kPad = 8, kTitle = 30, kCaption = 16;

}  // namespace

void FrameSheet::add(const std::vector<uint32_t>& argb, const std::string& caption) {
    // Frames smaller than 640 x 480 are dropped silently; any pixels beyond that size are ignored.
    if (argb.size() < static_cast<size_t>(kFrameWidth * kFrameHeight)) return;
    // With shrink 2 a cell is 320 x 240, and each output pixel averages area = 4 source pixels.
    const int w = kFrameWidth / shrink_, h = kFrameHeight / shrink_, area = shrink_ * shrink_;
    kit::Image picture(w, h);
    // A box filter: each pixel the mean of the block it stands for.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < shrink_; ++dy)
                for (int dx = 0; dx < shrink_; ++dx) {
                    const uint32_t p = argb[static_cast<size_t>(y * shrink_ + dy) * kFrameWidth + x * shrink_ + dx];
                    sum[0] += (p >> 16) & 255;
                    sum[1] += (p >> 8) & 255;
                    sum[2] += p & 255;
                }
            uint8_t* out = picture.at(x, y);
            // Adding area / 2 rounds the mean to the nearest value instead of down; source alpha
            // is ignored and every pixel is made opaque.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum[c] + area / 2) / area);
            out[3] = 255;
        }
    cells_.push_back({std::move(picture), caption});
}

void FrameSheet::write(const std::string& path, const std::string& title, const std::string& font_file) const {
    const int w = kFrameWidth / shrink_, h = kFrameHeight / shrink_;
    // Clamped to the cell count so a short sheet has no empty columns, and to at least 1 so the
    // divisions stay defined with no cells.
    const int columns = std::max(1, std::min(columns_, static_cast<int>(cells_.size())));
    const int rows = (static_cast<int>(cells_.size()) + columns - 1) / columns;
    // For example, 7 frames at shrink 2 and 6 columns give 2 rows on a 1976 x 566 canvas.
    const int cell_w = w + kPad, cell_h = h + kCaption + kPad;
    kit::Canvas canvas(kPad + columns * cell_w, kTitle + rows * cell_h + kPad);
    cairo_t* cr = canvas.cr();
    kit::set(cr, 0x202428);
    cairo_paint(cr);
    const kit::Font font(font_file);
    cairo_set_font_face(cr, font.face());
    kit::set(cr, 0xf0f0f0);
    cairo_set_font_size(cr, 18);
    cairo_move_to(cr, kPad, 22);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 12);
    for (size_t i = 0; i < cells_.size(); ++i) {
        const int x = kPad + static_cast<int>(i % columns) * cell_w;
        const int y = kTitle + static_cast<int>(i / columns) * cell_h;
        canvas.put(cells_[i].picture, x, y);
        kit::set(cr, 0xffd070);
        // The caption baseline sits 12 pixels below the picture, inside its 16-pixel band.
        cairo_move_to(cr, x, y + h + 12);
        cairo_show_text(cr, cells_[i].caption.c_str());
    }
    kit::make_parent_dirs(path);
    kit::write_png(path, canvas.image());
}

}  // namespace review
