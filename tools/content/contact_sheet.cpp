// Renders every sprite strip of the game, cell by cell with its number, into
// one picture for reviewing the art.
//   contact_sheet <images dir> <font.ttf> <out.png> [vehicles.dat] [file ...]
// With file names only those strips are shown. With vehicles.dat the sheet
// ends with every ride carrying the pibbit on its seat, and the captives
// wearing their accessories, to check that the pieces line up.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/canvas.hpp"
#include "kit/image.hpp"

namespace {

// One strip as the game cuts it: cell size cw x ch, number of cells, the wanted cells per row, and
// the whole-number magnification used on the sheet.
struct Strip {
    const char* file;
    int cw, ch, cells, per_row, scale;
};

// Cell sizes and counts as the game cuts them; 0 x 0 means a single picture.
const std::vector<Strip> kStrips = {
    {"pibbit.png", 32, 32, 30, 10, 3},       {"accessories.png", 32, 32, 8, 8, 3},
    {"mapicons.png", 16, 16, 2, 2, 4},       {"enemies.png", 32, 32, 60, 10, 3},
    {"waterenemies.png", 64, 32, 18, 9, 2},  {"projectiles.png", 32, 32, 16, 8, 3},
    {"vehicles.png", 64, 64, 16, 8, 2},      {"collectables.png", 32, 32, 20, 10, 3},
    {"misc.png", 64, 64, 8, 8, 2},           {"water.png", 32, 32, 20, 10, 3},
    {"levelicons.png", 32, 32, 18, 9, 3},    {"explosion.png", 32, 32, 6, 6, 3},
    {"xtralife.png", 32, 32, 4, 4, 3},       {"elevator.png", 0, 0, 1, 1, 2},
    {"bubble.png", 0, 0, 1, 1, 4},           {"boss.png", 256, 128, 2, 2, 2},
    {"damage.png", 8, 128, 64, 32, 2},       {"logo.png", 0, 0, 1, 1, 1},
};

// kWidth is the fixed sheet width; kHeader is the height given to each heading and kLabel the room
// under each cell for its number.
constexpr int kWidth = 1600, kPad = 12, kHeader = 26, kLabel = 14;

// Paints 8 px squares in two shades so transparent pixels stand out; the clip trims the last
// squares to the box, so a 96 x 40 box gets 12 x 5 squares with none spilling out.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            kit::set(cr, (i + j) % 2 ? 0x8fa3b5 : 0x7a8ea0);
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Cells are numbered row by row across the sheet's width; with a 320 wide sheet and cw = 32 there
// are 10 across, so cell 12 is copied from (64, 32). cw must be above zero.
kit::Image cell_of(const kit::Image& sheet, int cw, int ch, int i) {
    kit::Image c(cw, ch);
    int across = sheet.w / cw;
    kit::blit(c, sheet, (i % across) * cw, (i / across) * ch, cw, ch, 0, 0);
    return c;
}

// Paints a picture scaled with hard pixels, its top left at (x, y).
void paint(cairo_t* cr, const kit::Image& img, double x, double y, int scale) {
    kit::Canvas tmp(img.w, img.h);
    tmp.put(img, 0, 0);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, cairo_get_target(tmp.cr()), 0, 0);
    // Nearest filtering keeps each source pixel a hard square when scaled instead of blurring it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Sets size, position and colour but not the face; the caller must already have set the font face
// on cr.
void label(cairo_t* cr, double x, double y, double size, uint32_t rgb, const std::string& text) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    kit::set(cr, rgb);
    cairo_show_text(cr, text.c_str());
}

// The rides with the pibbit on the seat vehicles.dat gives them (the game
// draws the rider first, then the ride over it), and the captives.
void draw_composites(cairo_t* cr, const kit::Font& font, const std::string& dir, const std::string& vehicles_dat,
                     int y) {
    cairo_set_font_face(cr, font.face());
    kit::Image rides = kit::read_png(dir + "/vehicles.png");
    kit::Image pibbit = kit::read_png(dir + "/pibbit.png");
    kit::Image acc = kit::read_png(dir + "/accessories.png");
    // Seat offset per ride id. operator[] yields 0 for ids that vehicles.dat never mentions.
    std::map<int, int> topy;
    int row = 0;
    FILE* f = std::fopen(vehicles_dat.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot read " + vehicles_dat);
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        std::string l(line);
        // An id= line sets the current ride and each later topy= line is stored under it; a topy=
        // before any id= goes to ride 0.
        if (l.rfind("id=", 0) == 0) row = std::atoi(l.c_str() + 3);
        if (l.rfind("topy=", 0) == 0) topy[row] = std::atoi(l.c_str() + 5);
    }
    std::fclose(f);
    label(cr, kPad, y + 18, 16, 0xf0f0f0, "rides with the pibbit on the top seat (vehicles.dat topy)");
    y += kHeader;
    const int sc = 2;
    for (int k = 0; k < 8; ++k) {
        double x = kPad + k * (64 * sc + 4);
        checker(cr, x, y, 64 * sc, 64 * sc);
        // A positive topy picks pibbit cell 9; zero or negative picks cell 16.
        int rider = topy[k] > 0 ? 9 : 16;
        // rider centre at the ride's centre plus the seat offset
        paint(cr, cell_of(pibbit, 32, 32, rider), x + (32 - 16) * sc, y + (32 + topy[k] - 16) * sc, sc);
        // Painted after the rider, so the ride covers it, as the game layers them.
        paint(cr, cell_of(rides, 64, 64, k), x, y, sc);
        label(cr, x + 1, y + 64 * sc + 11, 11, 0xffd070, std::to_string(k));
    }
    // Moves down by exactly the block height that main reserves for each composite row.
    y += 64 * sc + 4 + kLabel + kPad;
    label(cr, kPad, y + 18, 16, 0xf0f0f0, "captives: pibbit cell 0 wearing accessory n");
    y += kHeader;
    // The captive row is 32 * 4 = 128 tall, the same as a 64 px ride at scale 2, so the reserved
    // height fits both rows.
    for (int k = 0; k < 8; ++k) {
        double x = kPad + k * (32 * 4 + 4);
        checker(cr, x, y, 32 * 4, 32 * 4);
        paint(cr, cell_of(pibbit, 32, 32, 0), x, y, 4);
        paint(cr, cell_of(acc, 32, 32, k), x, y, 4);
        label(cr, x + 1, y + 32 * 4 + 11, 11, 0xffd070, std::to_string(k));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The vehicles.dat argument is optional, so only the images dir, font and output are required.
    if (argc < 4) {
        std::fprintf(stderr, "usage: contact_sheet <images dir> <font.ttf> <out.png> [file ...]\n");
        return 2;
    }
    try {
        std::string dir = argv[1];
        kit::Font font(argv[2]);
        // A strip with its picture and the cell size and layout worked out for this sheet, which
        // can differ from the Strip's when it is a single picture or too wide.
        struct Loaded {
            Strip s;
            kit::Image img;
            int cw, ch, per_row, rows;
        };
        std::vector<Loaded> all;
        // Running sheet height, summed over every chosen strip before the canvas is made.
        int total = kPad;
        std::vector<std::string> only(argv + 4, argv + argc);
        std::string vehicles_dat;
        // Only the first extra argument can be the vehicles file, and only when it is longer than
        // ".dat" and ends with it; any later names filter strips.
        if (!only.empty() && only.front().size() > 4 && only.front().substr(only.front().size() - 4) == ".dat") {
            vehicles_dat = only.front();
            only.erase(only.begin());
        }
        for (const Strip& s : kStrips) {
            // Strips are matched by exact file name; names that match no strip are silently
            // ignored.
            if (!only.empty() && std::find(only.begin(), only.end(), s.file) == only.end()) continue;
            Loaded l{s, kit::Image(), s.cw, s.ch, s.per_row, 0};
            try {
                l.img = kit::read_png(dir + "/" + s.file);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "contact_sheet: %s\n", e.what());
                l.img = kit::Image(std::max(1, s.cw), std::max(1, s.ch));
            }
            // A 0 x 0 strip takes the picture's own size as its single cell.
            if (s.cw == 0) {
                l.cw = l.img.w;
                l.ch = l.img.h;
            }
            int cellbox = l.cw * s.scale + 4;
            // Fits the wanted count to the width: damage.png at scale 2 gives a 20 px cellbox,
            // (1600 - 24) / 20 = 78, so 32 per row stay and 64 cells make 2 rows; boss.png gives
            // 516, room for 3, so 2 stay.
            l.per_row = std::max(1, std::min(s.per_row, (kWidth - 2 * kPad) / cellbox));
            l.rows = (s.cells + l.per_row - 1) / l.per_row;
            // Must match the y advance in the drawing loop, or later strips overrun the canvas.
            total += kHeader + l.rows * (l.ch * s.scale + 4 + kLabel) + kPad;
            all.push_back(std::move(l));
        }
        const bool composites = !vehicles_dat.empty();
        // Two composite blocks, each a heading plus a 128 px row, its gap, label and padding.
        if (composites) total += 2 * (kHeader + 64 * 2 + 4 + kLabel + kPad);
        kit::Canvas canvas(kWidth, total);
        cairo_t* cr = canvas.cr();
        kit::set(cr, 0x20242c);
        cairo_paint(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        int y = kPad;
        for (const Loaded& l : all) {
            char head[128];
            std::snprintf(head, sizeof head, "%s   %d x %d, %d cells", l.s.file, l.cw, l.ch, l.s.cells);
            // Used only for its side effects on cr (face, size and unhinted font options); the
            // outline it adds is dropped by the next line.
            kit::text_path(cr, font, 16, head, 0, 0);
            cairo_new_path(cr);
            cairo_set_font_size(cr, 16);
            cairo_move_to(cr, kPad, y + 18);
            kit::set(cr, 0xf0f0f0);
            cairo_show_text(cr, head);
            y += kHeader;
            int sc = l.s.scale;
            for (int i = 0; i < l.s.cells; ++i) {
                int col = i % l.per_row, row = i / l.per_row;
                double x = kPad + col * (l.cw * sc + 4);
                double yy = y + row * (l.ch * sc + 4 + kLabel);
                checker(cr, x, yy, l.cw * sc, l.ch * sc);
                // The source position is counted from the picture's own width, not from the
                // sheet's per_row; the max(1, ...) keeps a picture narrower than one cell from
                // dividing by zero.
                int srcx = (i % std::max(1, l.img.w / l.cw)) * l.cw;
                int srcy = (i / std::max(1, l.img.w / l.cw)) * l.ch;
                // Cells that lie beyond the picture's bottom are left as bare checkerboard but
                // still numbered.
                if (srcy + l.ch <= l.img.h) {
                    kit::Image cell(l.cw, l.ch);
                    kit::blit(cell, l.img, srcx, srcy, l.cw, l.ch, 0, 0);
                    kit::Canvas tmp(l.cw, l.ch);
                    tmp.put(cell, 0, 0);
                    cairo_save(cr);
                    cairo_translate(cr, x, yy);
                    cairo_scale(cr, sc, sc);
                    cairo_surface_t* s = cairo_get_target(tmp.cr());
                    cairo_set_source_surface(cr, s, 0, 0);
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
                char num[16];
                std::snprintf(num, sizeof num, "%d", i);
                cairo_set_font_size(cr, 11);
                cairo_move_to(cr, x + 1, yy + l.ch * sc + 11);
                kit::set(cr, 0xffd070);
                cairo_show_text(cr, num);
            }
            // The same height per strip that was added to total.
            y += l.rows * (l.ch * sc + 4 + kLabel) + kPad;
        }
        // Composites start right below the last strip, where their reserved space begins.
        if (composites) draw_composites(cr, font, dir, vehicles_dat, y);
        kit::write_png(argv[3], canvas.image());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
