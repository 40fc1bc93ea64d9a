// PNG decoding. libpng reports errors by longjmp, so the calls that can
// fail run in small functions holding nothing with a destructor, and
// every buffer they fill is allocated before them.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/shared/media_budget.hpp"
#include "png_chunks.hpp"
#include "png_errors.hpp"
#include "png_io.hpp"

namespace plat::detail {
namespace {

constexpr int kMaxSide = 16384;

struct Source {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void OnRead(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->size - source->pos) png_error(png, "the file ends early");
    std::memcpy(data, source->data + source->pos, length);
    source->pos += length;
}

struct Header {
    png_uint_32 width;
    png_uint_32 height;
    bool has_alpha;
    png_size_t stored_row_bytes;  // one row as the file stores it, before conversion
    int passes;                   // 7 when interlaced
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
    header->passes = png_set_interlace_handling(png);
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

// Decodes every row of every pass through the one row given, to learn
// whether the file holds all its pixels before room is made for them.
bool ReadRowsThrough(png_structp png, png_bytep row, const Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int pass = 0; pass < header->passes; ++pass)
        for (png_uint_32 y = 0; y < header->height; ++y) png_read_row(png, row, nullptr);
    return true;
}

// Pictures up to this many bytes of pixels are decoded straight into their
// pixmap; larger ones are first decoded a row at a time, so a small file
// whose header promises a huge picture fails before the room is made.
constexpr int64_t kMostPixelBytesUnchecked = int64_t{16} << 20;

// Any single chunk libpng is asked to hold may take no more than this, or
// the file itself when that is larger: a length in a chunk's head cannot be
// taken at its word (a few dozen bytes can claim two gigabytes of text).
constexpr int64_t kMostChunkBytes = int64_t{8} << 20;

// The chunks from the signature to the end chunk must each fit in the file:
// libpng makes room for a chunk as its head says before reading it, so a
// few dozen bytes could have it make room for two gigabytes. False, saying
// why, when one claims more than the file holds.
bool ChunksFitTheFile(const uint8_t* data, size_t size, PngFailure& failure) {
    bool fit = true;
    WalkPngChunks(data, size, [&](const PngChunk& chunk) {
        if (!chunk.whole()) {
            std::snprintf(failure.message, sizeof failure.message,
                          "a chunk claims %llu bytes, more than the %llu left in the file",
                          static_cast<unsigned long long>(chunk.length),
                          static_cast<unsigned long long>(chunk.room));
            fit = false;
        }
        return !chunk.is("IEND");
    });
    return fit;  // a cut inside a chunk head is libpng's to report
}

// A libpng reader over the bytes with our limits; null when libpng fails.
png_structp StartReading(Source& source, PngFailure& failure, png_infop& info) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (!png) return nullptr;
    info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &source, OnRead);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(std::max<int64_t>(
                                      kMostChunkBytes, static_cast<int64_t>(source.size))));
    return png;
}

// Whether the file decodes to all its rows, found with one row of memory.
bool HoldsAllRows(const uint8_t* data, size_t size, PngFailure& failure) {
    Source source{data, size, 8};
    png_infop info = nullptr;
    png_structp png = StartReading(source, failure, info);
    if (!png) return false;
    Header header{};
    bool ok = ReadHeader(png, info, &header);
    if (ok) {
        std::vector<png_byte> row(static_cast<size_t>(header.width) * 4);
        ok = ReadRowsThrough(png, row.data(), &header);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedPng& out, std::string& error) {
    out = DecodedPng{};
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    PngFailure failure{};
    if (!ChunksFitTheFile(data, size, failure)) {
        error = failure.message;
        return false;
    }
    Source source{data, size, 8};
    png_infop info = nullptr;
    png_structp png = StartReading(source, failure, info);
    if (!png) {
        error = "libpng could not start";
        return false;
    }
    const int64_t file_size = static_cast<int64_t>(size);
    Header header{};
    bool ok = ReadHeader(png, info, &header);
    Pixmap pixmap;
    std::vector<png_bytep> rows;
    if (ok) {
        // Each stored row is a filter byte and its samples, all deflated.
        const double stored = static_cast<double>(header.height) * (1.0 + static_cast<double>(header.stored_row_bytes));
        if (stored > static_cast<double>(file_size) * kMostDeflateRatio) {
            ok = false;
            std::snprintf(failure.message, sizeof failure.message, "the file is too short for a %u x %u picture",
                          static_cast<unsigned>(header.width), static_cast<unsigned>(header.height));
        }
    }
    // Claimed before even a row is decoded: a picture with no room is
    // refused at once.
    MediaClaim claim;
    if (ok) {
        const int64_t bytes = int64_t{header.width} * header.height * 4;
        if (!claim.Add(bytes)) {
            ok = false;
            out.over_budget = true;
            std::snprintf(failure.message, sizeof failure.message, "a %u x %u picture %s",
                          static_cast<unsigned>(header.width), static_cast<unsigned>(header.height),
                          OverMediaBudget(bytes).c_str());
        }
    }
    if (ok && int64_t{header.width} * header.height * 4 > kMostPixelBytesUnchecked &&
        !HoldsAllRows(data, size, failure)) {
        ok = false;
        const std::string why = failure.message[0] ? failure.message : "corrupt PNG data";
        std::snprintf(failure.message, sizeof failure.message, "the file does not hold the pixels of a %u x %u picture (%s)",
                      static_cast<unsigned>(header.width), static_cast<unsigned>(header.height), why.c_str());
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
    pixmap->claim = std::move(claim);
    out.pixels = std::move(pixmap);
    out.has_alpha = header.has_alpha;
    return true;
}

}  // namespace plat::detail
