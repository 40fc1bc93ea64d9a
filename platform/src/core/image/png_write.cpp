// PNG encoding into memory, for frame captures and reference pictures.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "png_errors.hpp"
#include "png_io.hpp"

namespace plat::detail {
namespace {

// Appends each block libpng hands over to the vector given to png_set_write_fn, so the encoded
// file grows in memory in the order libpng writes it.
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is held outside the vector, so a flush has nothing to do.
void OnFlush(png_structp) {}

// The libpng calls that can fail longjmp back to the setjmp below; this function holds nothing
// with a destructor, and every row it writes was filled before it was called. Samples are always 8
// bits and never interlaced.
bool WriteAll(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int colour,
              png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool EncodePng(const uint32_t* argb, int width, int height, bool with_alpha, std::vector<uint8_t>& out,
               std::string& error) {
    out.clear();
    if (!argb || width <= 0 || height <= 0) {
        error = "empty picture";
        return false;
    }
    // Each 0xAARRGGBB word becomes R, G, B bytes, then A when with_alpha is set: 0x80FF4020 gives
    // FF 40 20, then 80.
    const int channels = with_alpha ? 4 : 3;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(width) * height * channels);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows lie end to end in one buffer, each width * channels bytes long, with the offsets
        // reckoned in size_t rather than int.
        uint8_t* row = bytes.data() + static_cast<std::size_t>(y) * width * channels;
        rows[static_cast<std::size_t>(y)] = row;
        const uint32_t* src = argb + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = src[x];
            *row++ = static_cast<uint8_t>(v >> 16);
            *row++ = static_cast<uint8_t>(v >> 8);
            *row++ = static_cast<uint8_t>(v);
            if (with_alpha) *row++ = static_cast<uint8_t>(v >> 24);
        }
    }
    PngFailure failure{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "libpng could not start";
        return false;
    }
    png_set_write_fn(png, &out, OnWrite, OnFlush);
    const bool ok = WriteAll(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                             with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, rows.data());
    png_destroy_write_struct(&png, &info);
    // Whatever libpng appended before failing is dropped, so a false return leaves out empty.
    if (!ok) {
        out.clear();
        error = failure.message[0] ? failure.message : "could not encode PNG";
    }
    return ok;
}

}  // namespace plat::detail
