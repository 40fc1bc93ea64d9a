// Block graphics: the "BGFX" chunk turned into one RGBA image per graphic,
// opaque or fully transparent per pixel.
#include <algorithm>
#include <vector>

#include "tilemap/map_arith.hpp"
#include "tilemap/map_stream.hpp"
#include "tilemap/pixel_depth.hpp"
#include "tilemap/tilemap.hpp"

using namespace tilemap_detail;

namespace {

uint32_t PackARGB(int64_t a, int64_t r, int64_t g, int64_t b) {
    return static_cast<uint32_t>(a & 255) << 24 | static_cast<uint32_t>(r & 255) << 16 |
           static_cast<uint32_t>(g & 255) << 8 | static_cast<uint32_t>(b & 255);
}

// Palette entry i; entries the palette does not have read as 0 (black).
int64_t Palette(const std::vector<int>& cmap, int64_t i) {
    return i >= 0 && i < static_cast<int64_t>(cmap.size()) ? cmap[static_cast<size_t>(i)] : 0;
}

}  // namespace

void MappyMap::DecodeGraphic(int index, const uint8_t* bytes, int bpp) {
    const int bw = mapblockwidth, bh = mapblockheight;
    plat::Pixmap pixels = plat::CreatePixmap(bw, bh, 6, 4);
    const int64_t transval = maptransval;
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x, bytes += bpp) {
            const int64_t b1 = bytes[0];
            const int64_t b2 = bpp > 1 ? bytes[1] : 0;
            int64_t r = 0, g = 0, b = 0;
            bool transparent = false;
            switch (mapdepth) {
                case 8:
                    r = Palette(cmappt, 3 * b1);
                    g = Palette(cmappt, 3 * b1 + 1);
                    b = Palette(cmappt, 3 * b1 + 2);
                    transparent = b1 == maptrans8 || (r == maptransr && g == maptransg && b == maptransb);
                    break;
                case 15:
                    r = (b1 >> 2) << 3;
                    r |= r >> 5;
                    g = (b1 & 3) << 6 | (b2 >> 5) << 3;
                    g |= g >> 5;
                    b = (b2 << 3) & 255;
                    b |= b >> 5;
                    break;
                case 16:
                    r = (b1 >> 3) << 3;
                    r |= r >> 5;
                    g = (b1 & 7) << 5 | (b2 >> 5) << 2;
                    g |= g >> 6;
                    b = (b2 << 3) & 255;
                    b |= b >> 5;
                    break;
                case 24:
                    r = b1;
                    g = b2;
                    b = bytes[2];
                    break;
                default:  // 32: the first byte is not used
                    r = b2;
                    g = bytes[2];
                    b = bytes[3];
                    break;
            }
            // Compared before PackARGB cuts the channels: a 15-bit pixel with
            // its unused top bit set has red above 255 and never matches.
            if ((r << 16 | g << 8 | b) == transval) transparent = true;
            plat::WritePixel(pixels, x, y, PackARGB(transparent ? 0 : 255, r, g, b));
        }
    }
    if (static_cast<size_t>(index) < tilegfx.size()) {
        tilegfx[static_cast<size_t>(index)] = plat::LoadImage(pixels, plat::DEFAULT_FLAGS);
    }
}

int MappyMap::MapDecodeBGFX(const plat::Stream& stream, int length) {
    int64_t remaining = std::max(length, 0);
    const int bw = mapblockwidth, bh = mapblockheight;
    const int bpp = fmp_format::BytesPerPixel(mapdepth);
    // Tiles without pixels, too large to be tiles, or of a depth the header
    // was refused for, cannot be decoded; the chunk is then skipped whole.
    const bool decodable = bpp != 0 && bw > 0 && bh > 0 && int64_t{bw} * bh <= kMaxTilePixels;

    for (int i = 0; decodable && i < mapnumblockgfx; ++i) {
        const int64_t size = int64_t{bw} * bh * bpp;
        // The pixel data is read whole whatever the length says, but never
        // past the end of the file.
        if (size > Available(stream)) Skip(stream, size);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        plat::ReadBytes(stream, bytes.data(), size);
        remaining -= size;
        if (i == 0) {
            int64_t probe;
            if (mapdepth == 8) {
                probe = (Palette(cmappt, 3 * int64_t{maptrans8}) & 255) << 16 |
                        (Palette(cmappt, 3 * int64_t{maptrans8} + 1) & 255) << 8 |
                        (Palette(cmappt, 3 * int64_t{maptrans8} + 2) & 255);
            } else {
                probe = (maptransr & 255) << 16 | (maptransg & 255) << 8 | (maptransb & 255);
            }
            // The transparent colour as the images will hold it: read back
            // from a pixel image, so the pixel tests compare like with like.
            plat::Pixmap pixels = plat::CreatePixmap(bw, bh, 6, 4);
            plat::WritePixel(pixels, 0, 0, static_cast<uint32_t>(probe));
            maptransval = static_cast<int32_t>(plat::ReadPixel(pixels, 0, 0));
        }
        DecodeGraphic(i, bytes.data(), bpp);
    }
    if (remaining > 0) Skip(stream, remaining);
    mapchunkdone = 1;
    return 0;
}
