// Shows every backdrop theme as the game layers it (sky, far and near layer
// part-way scrolled, so the repeat seams are on screen), plus the full-screen
// pictures, in one picture for reviewing.
//   backdrop_sheet <backdrops dir> <font.ttf> <out.png>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "kit/canvas.hpp"
#include "kit/image.hpp"

namespace {

// Goes through a throwaway Canvas so the Image becomes a cairo surface (put premultiplies it),
// then paints that surface under whatever translate, scale and clip the caller has set, here the
// half-size cell.
void paint(cairo_t* cr, const kit::Image& img, double x, double y) {
    kit::Canvas tmp(img.w, img.h);
    tmp.put(img, 0, 0);
    cairo_set_source_surface(cr, cairo_get_target(tmp.cr()), x, y);
    cairo_paint(cr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: backdrop_sheet <backdrops dir> <font.ttf> <out.png>\n");
        return 2;
    }
    try {
        std::string dir = argv[1];
        kit::Font font(argv[2]);
        const int cols = 3, cw = 320, ch = 240, label = 22, n = 11;
        // Three columns of 320 x 240 cells, each with a 22 px title strip and a 10 px gap; 11
        // cells need (11 + 2) / 3 = 4 rows, so the sheet is 3 * 330 + 10 = 1000 by 4 * 272 + 10 =
        // 1098.
        kit::Canvas out(cols * (cw + 10) + 10, ((n + cols - 1) / cols) * (ch + label + 10) + 10);
        cairo_t* cr = out.cr();
        kit::set(cr, 0x20242c);
        cairo_paint(cr);
        for (int i = 0; i < n; ++i) {
            double x = 10 + (i % cols) * (cw + 10), y = 10 + (i / cols) * (ch + label + 10);
            std::string title;
            cairo_save(cr);
            cairo_rectangle(cr, x, y + label, cw, ch);
            cairo_clip(cr);
            cairo_translate(cr, x, y + label);
            // At half scale each 320 x 240 cell shows a 640 x 480 area of the layers' own pixels.
            cairo_scale(cr, 0.5, 0.5);
            // Cells 0 to 8 are the layered ones: cell 0 is the title (sky bg1 with mg0 and fg0),
            // cells 1 to 8 use bg, mg and fg of their own number.
            if (i <= 8) {
                std::string s = std::to_string(i);
                title = i == 0 ? "title: bg1 mg0 fg0" : "theme " + s + ": bg" + s + " mg" + s + " fg" + s;
                paint(cr, kit::read_png(dir + "/bg" + (i == 0 ? std::string("1") : s) + ".png"), 0, 0);
                double yr = 0.55;
                kit::Image mg = kit::read_png(dir + "/mg" + s + ".png");
                kit::Image fg = kit::read_png(dir + "/fg" + s + ".png");
                // With yr = 0.55 the middle layer's top sits at 240 - 132 = 108 and the front
                // layer's at 480 - 264 = 216; the title cell uses fixed tops of 50 and 100.
                double my = i == 0 ? 50 : 240 - yr * 240, fy = i == 0 ? 100 : 480 - yr * 480;
                // Each layer is painted twice, 640 apart (-300 and 340, -150 and 490), so the
                // place where one copy meets the next falls inside the cell.
                paint(cr, mg, -300, my);
                paint(cr, mg, 340, my);
                paint(cr, fg, -150, fy);
                paint(cr, fg, 490, fy);
            } else {
                // Cells 9 and 10 are single pictures; the title string doubles as the file name.
                title = i == 9 ? "nz.png" : "end.png";
                paint(cr, kit::read_png(dir + "/" + title), 0, 0);
            }
            // Restoring drops the clip and the half scale, so the title is drawn at full size in
            // the strip above the cell.
            cairo_restore(cr);
            cairo_set_font_face(cr, font.face());
            cairo_set_font_size(cr, 14);
            cairo_move_to(cr, x, y + 16);
            kit::set(cr, 0xf0f0f0);
            cairo_show_text(cr, title.c_str());
        }
        kit::write_png(argv[3], out.image());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "backdrop_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
