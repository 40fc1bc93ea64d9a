// Antialiased vector drawing on top of cairo, with the few path shapes the
// art uses over and over.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/image.hpp"

namespace kit {

struct P {
    double x, y;
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return w_; }
    int height() const { return h_; }
    // The pixels, straight (not premultiplied) alpha.
    Image image() const;
    // Paints an image at (x, y), straight alpha in.
    void put(const Image& img, int x, int y);

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Colours are 0xRRGGBB.
void set(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
// Mixes two colours, t = 0 gives a.
uint32_t mix(uint32_t a, uint32_t b, double t);

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
void rrect(cairo_t* cr, double x, double y, double w, double h, double r);
void poly(cairo_t* cr, const std::vector<P>& pts);
// Closed smooth curve through the points (Catmull-Rom turned into Beziers).
void blob(cairo_t* cr, const std::vector<P>& pts);
// Open smooth curve through the points.
void curve(cairo_t* cr, const std::vector<P>& pts);

// Fills the current path, then strokes it with `line` (lw 0: no stroke).
void fill_line(cairo_t* cr, uint32_t fill, uint32_t line, double lw);
void stroke(cairo_t* cr, uint32_t rgb, double lw, double alpha = 1.0);
void seg(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t rgb, double lw);
// Vertical gradient over the current path.
void fill_vgrad(cairo_t* cr, double y0, uint32_t top, double y1, uint32_t bottom);

// A TrueType face for cairo text, loaded straight from its file so the
// result does not depend on the machine's font configuration.
class Font {
public:
    explicit Font(const std::string& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    cairo_font_face_t* face() const { return face_; }

private:
    void* library_ = nullptr;
    void* ftface_ = nullptr;
    cairo_font_face_t* face_ = nullptr;
};

// Adds `text` as a path, its baseline centred on (cx, y); returns its width.
double text_path(cairo_t* cr, const Font& font, double size, const std::string& text, double cx, double y);

}  // namespace kit
