/*
 * Writes a PNG into a string through libpng. Each recipe row is packed to the file's bit layout,
 * and the palette and transparency are turned into libpng's structures. Write runs the libpng
 * calls under a setjmp, so a libpng error comes back as false. The caller then destroys the write
 * structures either way and throws on failure.
 */
#include "support/png_fixtures.hpp"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace testing_support {
namespace {

// libpng hands each piece of output here; the string given as the io pointer collects the pieces
// in order.
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void OnFlush(png_structp) {}

int Channels(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;
    }
}

// Packs one row of samples the way the file stores them: bits from the
// most significant end, 16-bit samples big-endian.
std::vector<png_byte> PackRow(const PngRecipe& recipe, int y) {
    // Samples per row; the byte count rounds up, so three 1-bit grey pixels take one byte.
    const int per_row = recipe.width * Channels(recipe.colour_type);
    std::vector<png_byte> row((static_cast<std::size_t>(per_row) * recipe.bit_depth + 7) / 8, 0);
    for (int k = 0; k < per_row; ++k) {
        const uint16_t v = recipe.samples.at(static_cast<std::size_t>(y) * per_row + k);
        if (recipe.bit_depth == 16) {
            row[2 * k] = static_cast<png_byte>(v >> 8);
            row[2 * k + 1] = static_cast<png_byte>(v);
        } else if (recipe.bit_depth == 8) {
            row[k] = static_cast<png_byte>(v);
        } else {
            // At 2 bits, sample 5 starts at bit 10: it goes in byte 1, shifted left 4, so it lands
            // in the second pair from the top.
            const int bit = k * recipe.bit_depth;
            const int shift = 8 - recipe.bit_depth - bit % 8;
            row[bit / 8] |= static_cast<png_byte>(v << shift);
        }
    }
    return row;
}

// libpng's default error handling jumps back to the setjmp here, which makes Write return false.
bool Write(png_structp png, png_infop info, const PngRecipe& recipe, png_bytepp rows, const png_color* palette,
           const png_byte* trans_alpha, const png_color_16* trans_colour, int trans_count) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(recipe.width), static_cast<png_uint_32>(recipe.height),
                 recipe.bit_depth, recipe.colour_type, recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, static_cast<int>(recipe.palette.size()));
    if (trans_count > 0) png_set_tRNS(png, info, trans_alpha, trans_count, trans_colour);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string PngBytes(const PngRecipe& recipe) {
    std::vector<std::vector<png_byte>> packed;
    std::vector<png_bytep> rows;
    for (int y = 0; y < recipe.height; ++y) packed.push_back(PackRow(recipe, y));
    for (auto& r : packed) rows.push_back(r.data());

    std::vector<png_color> palette;
    for (const auto& c : recipe.palette) palette.push_back({c[0], c[1], c[2]});
    std::vector<png_byte> trans_alpha;
    png_color_16 trans_colour{};
    int trans_count = 0;
    if (!recipe.trns.empty()) {
        // Palette alpha is one byte per entry; grey takes trns[0] and other colour types take
        // three values, where at() throws if fewer are given.
        if (recipe.colour_type == PNG_COLOR_TYPE_PALETTE) {
            for (uint16_t a : recipe.trns) trans_alpha.push_back(static_cast<png_byte>(a));
            trans_count = static_cast<int>(trans_alpha.size());
        } else if (recipe.colour_type == PNG_COLOR_TYPE_GRAY) {
            trans_colour.gray = recipe.trns.at(0);
            trans_count = 1;
        } else {
            trans_colour.red = recipe.trns.at(0);
            trans_colour.green = recipe.trns.at(1);
            trans_colour.blue = recipe.trns.at(2);
            trans_count = 1;
        }
    }

    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, OnWrite, OnFlush);
    // Write only sets tRNS when trans_count is above zero, so the colour passed is otherwise
    // unused.
    const bool ok = Write(png, info, recipe, rows.data(), palette.empty() ? nullptr : palette.data(),
                          trans_alpha.empty() ? nullptr : trans_alpha.data(), &trans_colour, trans_count);
    // The structures are destroyed before any throw, so a refused recipe leaks none of them.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("libpng refused the fixture");
    return out;
}

// 0x80FF2000 becomes R 255, G 32, B 0 and, with alpha, A 128 last, as RGBA order needs.
std::string PngFromArgb(int width, int height, const std::vector<uint32_t>& argb, bool with_alpha) {
    PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.colour_type = with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    for (uint32_t v : argb) {
        recipe.samples.push_back((v >> 16) & 255);
        recipe.samples.push_back((v >> 8) & 255);
        recipe.samples.push_back(v & 255);
        if (with_alpha) recipe.samples.push_back(v >> 24);
    }
    return PngBytes(recipe);
}

}  // namespace testing_support
