/*
 * Wraps a cairo ARGB32 image surface and its context, and converts between kit::Image's straight
 * RGBA bytes and cairo's premultiplied pixels: put pushes an Image in, image reads the whole
 * surface back out. The free helpers build paths (ellipses, rounded rectangles, polygons,
 * Catmull-Rom splines) on any cairo context and then fill or stroke them with packed 0xRRGGBB
 * colours. Font owns a FreeType library, a face and the cairo face made from it, and text_path
 * uses that face to lay a horizontally centred text outline onto the current path.
 */
#include "kit/canvas.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>

namespace kit {

// Round joins and caps become the default for everything stroked on this canvas.
Canvas::Canvas(int width, int height) : w_(width), h_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Flushes first so pending drawing is in the surface memory before it is read.
Image Canvas::image() const {
    cairo_surface_flush(surface_);
    Image img(w_, h_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y) {
        // Rows are stepped by cairo's stride, which may be wider than the width times four.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w_; ++x) {
            uint32_t v = row[x];
            unsigned a = v >> 24;
            uint8_t* p = img.at(x, y);
            p[3] = uint8_t(a);
            // A fully transparent pixel keeps the Image's initial colour bytes; only its alpha is
            // written.
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                unsigned pre = (v >> (16 - 8 * c)) & 0xFF;
                // Undoes premultiplication with rounding and a cap at 255: stored 64 at alpha 128
                // gives (16320 + 64) / 128 = 128.
                p[c] = uint8_t(std::min(255u, (pre * 255 + a / 2) / a));
            }
        }
    }
    return img;
}

// Builds a temporary premultiplied surface from img and paints it at (x, y) over the existing
// contents with the context's current operator.
void Canvas::put(const Image& img, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < img.h; ++yy) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + std::size_t(yy) * stride);
        for (int xx = 0; xx < img.w; ++xx) {
            const uint8_t* p = img.at(xx, yy);
            unsigned a = p[3];
            // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            auto pm = [&](unsigned c) { return (c * a + 127) / 255; };
            row[xx] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    }
    // Needed after writing surface memory directly, so cairo does not use stale contents.
    cairo_surface_mark_dirty(s);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, s, x, y);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
}

void set(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

// Blends the three low bytes channel by channel and drops the top byte; mix(0x000000, 0xff0000,
// 0.5) rounds 127.5 up to 0x800000. t = 0 gives a, t = 1 gives b.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
        out |= uint32_t(std::lround(ca + (cb - ca) * t)) << s;
    }
    return out;
}

// Scales a unit circle; the path is already in device space, so restoring the matrix afterwards
// keeps the ellipse shape. The new sub-path avoids a line from any current point.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) { ellipse(cr, cx, cy, r, r); }

void rrect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side, so a 10 x 4 box with r = 5 gets r = 2 and round
    // ends.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void poly(cairo_t* cr, const std::vector<P>& pts) {
    // An empty list adds nothing; otherwise the polygon is always closed.
    if (pts.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

namespace {

// Turns a Catmull-Rom spline through the points into cubic Béziers, with control points p1 + (p2 -
// p0) / 6 and p2 - (p3 - p1) / 6. Fewer than two points add nothing.
void catmull(cairo_t* cr, const std::vector<P>& p, bool closed) {
    std::size_t n = p.size();
    if (n < 2) return;
    auto get = [&](long i) -> P {
        // Closed curves wrap indexes both ways: with n = 4, i = -1 gives ((-1 % 4) + 4) % 4 = 3.
        // Open ones repeat the end points.
        if (closed) return p[std::size_t((i % long(n) + long(n)) % long(n))];
        if (i < 0) return p[0];
        if (i >= long(n)) return p[n - 1];
        return p[std::size_t(i)];
    };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].x, p[0].y);
    // A closed curve needs one more segment, from the last point back to the first.
    long segs = closed ? long(n) : long(n) - 1;
    for (long i = 0; i < segs; ++i) {
        P p0 = get(i - 1), p1 = get(i), p2 = get(i + 1), p3 = get(i + 2);
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    if (closed) cairo_close_path(cr);
}

}  // namespace

void blob(cairo_t* cr, const std::vector<P>& pts) { catmull(cr, pts, true); }
void curve(cairo_t* cr, const std::vector<P>& pts) { catmull(cr, pts, false); }

void fill_line(cairo_t* cr, uint32_t fill, uint32_t line, double lw) {
    set(cr, fill);
    // A width of zero or less fills only; otherwise the preserved path is stroked on top.
    if (lw <= 0) {
        cairo_fill(cr);
        return;
    }
    cairo_fill_preserve(cr);
    set(cr, line);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void stroke(cairo_t* cr, uint32_t rgb, double lw, double alpha) {
    set(cr, rgb, alpha);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void seg(cairo_t* cr, double x0, double y0, double x1, double y1, uint32_t rgb, double lw) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    stroke(cr, rgb, lw);
}

// The gradient runs from y0 to y1 in user space, so it follows the current transform.
void fill_vgrad(cairo_t* cr, double y0, uint32_t top, double y1, uint32_t bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(g, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                         (c & 0xFF) / 255.0);
    };
    stop(0, top);
    stop(1, bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

Font::Font(const std::string& file) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
    // The library is released here because a throwing constructor never runs the destructor.
    if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        throw std::runtime_error("cannot open font " + file);
    }
    library_ = lib;
    ftface_ = face;
    // The cairo face uses the FreeType face, so the destructor must destroy it before the FreeType
    // face and library.
    face_ = cairo_ft_font_face_create_for_ft_face(face, 0);
}

Font::~Font() {
    cairo_font_face_destroy(face_);
    FT_Done_Face(static_cast<FT_Face>(ftface_));
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

double text_path(cairo_t* cr, const Font& font, double size, const std::string& text, double cx, double y) {
    cairo_set_font_face(cr, font.face());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    // Hinting is off so extents and outlines follow the font's unrounded metrics; these options
    // stay set on cr after the call.
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the text on cx with its baseline at y and returns the advance width.
    cairo_move_to(cr, cx - ext.x_advance / 2, y);
    cairo_text_path(cr, text.c_str());
    return ext.x_advance;
}

}  // namespace kit
