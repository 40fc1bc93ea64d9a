// PNG decoding. libpng reports errors by longjmp, so the calls that can
// fail run in small functions holding nothing with a destructor, and
// every buffer they fill is allocated before them.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "png_errors.hpp"
#include "png_io.hpp"

namespace plat::detail {
namespace {

constexpr int kMaxSide = 16384;

struct Source {
    ByteReader read;
    void* context;
};

void OnRead(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    const int64_t want = static_cast<int64_t>(length);
    if (source->read(source->context, data, want) != want) png_error(png, "the file ends early");
}

struct Header {
    png_uint_32 width;
    png_uint_32 height;
    bool has_alpha;
    png_size_t stored_row_bytes;  // one row as the file stores it, before conversion
};

// Deflate packs at most about 1,032 bytes into one; a little more is
// allowed so no real file is ever refused.
constexpr int64_t kMostDeflateRatio = 1100;

// Reads the chunks before the pixels and sets the conversions to 8-bit RGBA.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    header->stored_row_bytes = png_get_rowbytes(png, info);
    const int colour = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header->has_alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || trns;
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (trns) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!header->has_alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(header->width) * 4)
        png_error(png, "unexpected pixel layout");
    return true;
}

// Reads every pixel, then the rest of the file up to its end chunk.
bool ReadBody(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(ByteReader read, void* context, DecodedPng& out, std::string& error, int64_t file_size) {
    out = DecodedPng{};
    png_byte signature[8];
    if (read(context, signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    PngFailure failure{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (!png) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "libpng could not start";
        return false;
    }
    Source source{read, context};
    png_set_read_fn(png, &source, OnRead);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxSide, kMaxSide);

    Header header{};
    bool ok = ReadHeader(png, info, &header);
    Pixmap pixmap;
    std::vector<png_bytep> rows;
    if (ok && file_size >= 0) {
        // Each stored row is a filter byte and its samples, all deflated.
        const double stored = static_cast<double>(header.height) * (1.0 + static_cast<double>(header.stored_row_bytes));
        if (stored > static_cast<double>(file_size) * kMostDeflateRatio) {
            ok = false;
            std::snprintf(failure.message, sizeof failure.message, "the file is too short for a %u x %u picture",
                          static_cast<unsigned>(header.width), static_cast<unsigned>(header.height));
        }
    }
    if (ok) {
        pixmap = NewPixmap(static_cast<int>(header.width), static_cast<int>(header.height));
        if (!pixmap) {
            ok = false;
            std::snprintf(failure.message, sizeof failure.message, "picture too large (%u x %u)",
                          static_cast<unsigned>(header.width), static_cast<unsigned>(header.height));
        }
    }
    if (ok) {
        // libpng writes R, G, B, A bytes straight into the pixmap's memory;
        // they are packed into 0xAARRGGBB words in place afterwards.
        rows.resize(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(pixmap->row(static_cast<int>(y)));
        ok = ReadBody(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        error = failure.message[0] ? failure.message : "corrupt PNG data";
        return false;
    }
    for (uint32_t& word : pixmap->pixels) {
        unsigned char b[4];
        std::memcpy(b, &word, 4);
        word = static_cast<uint32_t>(b[3]) << 24 | static_cast<uint32_t>(b[0]) << 16 |
               static_cast<uint32_t>(b[1]) << 8 | b[2];
    }
    out.pixels = std::move(pixmap);
    out.has_alpha = header.has_alpha;
    return true;
}

}  // namespace plat::detail
