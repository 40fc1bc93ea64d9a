/*
 * Converts Image pixels to and from PNG files through libpng and edits them in place. write_png
 * picks RGB or RGBA from the alpha bytes and hands the open file to encode, which alone holds
 * libpng's error jump. read_png has libpng's simplified API decode any PNG to RGBA straight into
 * the Image's buffer.
 */
#include "kit/image.hpp"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace kit {

void make_parent_dirs(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent, so nothing is created for it.
    if (!parent.empty()) std::filesystem::create_directories(parent);
}

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

bool all_opaque(const Image& img) {
    // Starts at index 3 and steps by 4 to visit only alpha bytes; an empty image counts as opaque
    // and is written as RGB.
    for (std::size_t i = 3; i < img.px.size(); i += 4)
        if (img.px[i] != 255) return false;
    return true;
}

// Kept apart so nothing of the caller's lives across libpng's longjmp.
bool encode(FILE* f, const Image& img, bool opaque) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error after setup; the structs are freed and write_png turns
    // false into an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, img.w, img.h, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(std::size_t(img.w) * 4);
    for (int y = 0; y < img.h; ++y) {
        const uint8_t* src = img.at(0, y);
        // RGB rows pack the first three bytes of each 4-byte pixel, so only the first three
        // quarters of the row buffer are used.
        if (opaque) {
            for (int x = 0; x < img.w; ++x)
                for (int c = 0; c < 3; ++c) row[std::size_t(x) * 3 + c] = src[x * 4 + c];
            png_write_row(png, row.data());
        } else {
            png_write_row(png, src);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void write_png(const std::string& path, const Image& img) {
    make_parent_dirs(path);
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) throw std::runtime_error("cannot write " + path);
    if (!encode(f.get(), img, all_opaque(img))) throw std::runtime_error("cannot encode " + path);
}

Image read_png(const std::string& path) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, path.c_str()))
        throw std::runtime_error("cannot read " + path);
    pi.format = PNG_FORMAT_RGBA;
    Image img(int(pi.width), int(pi.height));
    // A row stride of 0 has libpng take rows as width times four bytes, matching Image's packed
    // layout.
    if (!png_image_finish_read(&pi, nullptr, img.px.data(), 0, nullptr)) {
        png_image_free(&pi);
        throw std::runtime_error("cannot decode " + path);
    }
    return img;
}

void binarize_alpha(Image& img, int threshold) {
    for (std::size_t i = 0; i < img.px.size(); i += 4) {
        // Dropped pixels lose their colour too: with threshold 128, alpha 127 becomes 0,0,0,0 and
        // 128 becomes opaque with its colour kept.
        if (img.px[i + 3] < threshold) {
            img.px[i] = img.px[i + 1] = img.px[i + 2] = img.px[i + 3] = 0;
        } else {
            img.px[i + 3] = 255;
        }
    }
}

void outline_cells(Image& img, int cellw, int cellh, uint32_t rgb) {
    // Tests read this copy, so ring pixels painted earlier never count as solid and the ring stays
    // one pixel wide.
    const Image src = img;
    auto solid = [&](int x, int y, int x0, int y0) {
        if (x < x0 || y < y0 || x >= x0 + cellw || y >= y0 + cellh) return false;
        return src.at(x, y)[3] >= 128;
    };
    // Only whole cells are visited; a partial strip at the right or bottom edge is left untouched.
    for (int y0 = 0; y0 + cellh <= img.h; y0 += cellh)
        for (int x0 = 0; x0 + cellw <= img.w; x0 += cellw)
            for (int y = y0; y < y0 + cellh; ++y)
                for (int x = x0; x < x0 + cellw; ++x) {
                    if (solid(x, y, x0, y0)) continue;
                    if (solid(x - 1, y, x0, y0) || solid(x + 1, y, x0, y0) || solid(x, y - 1, x0, y0) ||
                        solid(x, y + 1, x0, y0)) {
                        uint8_t* p = img.at(x, y);
                        p[0] = uint8_t(rgb >> 16);
                        p[1] = uint8_t(rgb >> 8);
                        p[2] = uint8_t(rgb);
                        p[3] = 255;
                    }
                }
}

void blit(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int X = dx + x, Y = dy + y;
            // Only the destination is clipped; the source rectangle must lie inside src.
            if (X < 0 || Y < 0 || X >= dst.w || Y >= dst.h) continue;
            const uint8_t* s = src.at(sx + x, sy + y);
            uint8_t* d = dst.at(X, Y);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
}

bool any_opaque(const Image& img, int x0, int y0, int w, int h) {
    // Any alpha above zero counts; the rectangle must lie inside the image.
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.at(x, y)[3] != 0) return true;
    return false;
}

}  // namespace kit
