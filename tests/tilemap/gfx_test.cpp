// Block graphics: pixel decoding of every depth, transparency, the layout of
// graphics in the chunk and the chunks that cannot be decoded.
#include "map_fixture.hpp"

namespace {

using maptest::BasicMap;
using maptest::MapTest;
using Bytes = std::vector<uint8_t>;

class Gfx : public MapTest {
protected:
    // A map of 1 x 1 pixel graphics, one per pixel given, raw bytes.
    void LoadPixels(int depth, const std::vector<Bytes>& pixels, const fmp::Header* base = nullptr) {
        fmp::Map m = BasicMap(1, 1);
        if (base) m.header = *base;
        m.header.blockwidth = 1;
        m.header.blockheight = 1;
        m.header.depth = depth;
        if (depth == 8 && m.palette.empty()) m.palette = palette;
        for (const Bytes& p : pixels) m.graphics.push_back(fmp::Graphic::Raw(p));
        Load(m);
        ASSERT_EQ(map.maperror, 0);
        ASSERT_EQ(map.tilegfx.size(), pixels.size() + 1);
        EXPECT_FALSE(map.tilegfx.back());
    }
    Bytes palette;
};

TEST_F(Gfx, PixelsOfEveryDepthDecodeToOpaqueOrFullyTransparentArgb) {
    struct Case {
        int depth;
        Bytes bytes;
        uint32_t argb;
    };
    const Case cases[] = {
        {16, {0xF8, 0x1F}, 0x00FF00FF},  // magenta: transparent, colour kept
        {16, {0xF8, 0x1E}, 0xFFFF00F7},
        {16, {0xFF, 0xFF}, 0xFFFFFFFF},
        {16, {0x00, 0x00}, 0xFF000000},
        {16, {0x84, 0x10}, 0xFF848284},  // 5-bit 16 widens to 132, 6-bit 32 to 130
        {15, {0x7C, 0x1F}, 0x00FF00FF},
        {15, {0x80, 0x00}, 0xFF080000},  // unused top bit: red 256 + 8, opaque
        {15, {0xFC, 0x1F}, 0xFFFF00FF},  // magenta with the top bit: never transparent
        {15, {0x42, 0x10}, 0xFF848484},
        {15, {0x03, 0xE0}, 0xFF00FF00},
        {24, {0xFF, 0x00, 0xFF}, 0x00FF00FF},
        {24, {0xFF, 0x00, 0xFE}, 0xFFFF00FE},
        {24, {0x12, 0x34, 0x56}, 0xFF123456},
        {32, {0x12, 0xFF, 0x00, 0xFF}, 0x00FF00FF},  // whatever the first byte holds
        {32, {0xFF, 0xFF, 0x00, 0xFE}, 0xFFFF00FE},
        {32, {0x00, 0xAB, 0xCD, 0xEF}, 0xFFABCDEF},
    };
    for (const Case& c : cases) {
        LoadPixels(c.depth, {c.bytes});
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        EXPECT_EQ(TilePixel(0, 0, 0), c.argb) << std::hex << TilePixel(0, 0, 0);
        EXPECT_EQ(static_cast<uint32_t>(map.maptransval), 0x00FF00FFu);
    }
}

TEST_F(Gfx, TransparentColourFromTheHeaderAppliesToWidenedColours) {
    // Black as the transparent colour.
    fmp::Header h;
    h.transr = h.transg = h.transb = 0;
    LoadPixels(16, {{0x00, 0x00}, {0xF8, 0x1F}, {0x00, 0x01}}, &h);
    EXPECT_EQ(map.maptransval, 0);
    EXPECT_EQ(TilePixel(0, 0, 0), 0x00000000u);
    EXPECT_EQ(TilePixel(1, 0, 0), 0xFFFF00FFu);
    EXPECT_EQ(TilePixel(2, 0, 0), 0xFF000008u);
    // A colour that no 15-bit pixel can widen to is never transparent there.
    h.transr = 10;
    h.transg = 20;
    h.transb = 30;
    LoadPixels(15, {{0x09, 0x4F}}, &h);  // 2, 10, 15 -> 16, 82, 123
    EXPECT_EQ(map.maptransval, 0x0A141E);
    EXPECT_EQ(TilePixel(0, 0, 0) >> 24, 0xFFu);
}

TEST_F(Gfx, PaletteDepthTransparencyByIndexAndByEitherColour) {
    palette.assign(3 * 12, 0);
    auto set = [&](int i, int r, int g, int b) {
        palette[static_cast<size_t>(3 * i)] = static_cast<uint8_t>(r);
        palette[static_cast<size_t>(3 * i + 1)] = static_cast<uint8_t>(g);
        palette[static_cast<size_t>(3 * i + 2)] = static_cast<uint8_t>(b);
    };
    set(3, 10, 20, 30);
    set(9, 10, 20, 30);
    set(4, 255, 0, 255);
    set(5, 1, 2, 3);
    fmp::Header h;
    h.trans8 = 3;  // header triple stays magenta
    LoadPixels(8, {{3}, {9}, {4}, {5}, {11}, {200}}, &h);
    EXPECT_EQ(map.maptransval, 0x0A141E);
    EXPECT_EQ(TilePixel(0, 0, 0), 0x000A141Eu);  // the index
    EXPECT_EQ(TilePixel(1, 0, 0), 0x000A141Eu);  // the colour of that index
    EXPECT_EQ(TilePixel(2, 0, 0), 0x00FF00FFu);  // the header's colour
    EXPECT_EQ(TilePixel(3, 0, 0), 0xFF010203u);
    EXPECT_EQ(TilePixel(4, 0, 0), 0xFF000000u);
    EXPECT_EQ(TilePixel(5, 0, 0), 0xFF000000u);  // beyond the palette: black
}

TEST_F(Gfx, PaletteDepthWithoutAPaletteDecodesBlack) {
    // Graphics before any palette: colours read as black; index 0 is the
    // transparent one.
    fmp::Map m = BasicMap(1, 1);
    m.header.depth = 8;
    m.header.blockwidth = 2;
    m.header.blockheight = 1;
    m.header.trans8 = 0;
    m.graphics.push_back(fmp::Graphic::Raw({0, 7}));
    Load(m);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.maptransval, 0);
    EXPECT_EQ(TilePixel(0, 0, 0), 0x00000000u);
    EXPECT_EQ(TilePixel(0, 1, 0), 0x00000000u);  // black is the transparent colour
    EXPECT_TRUE(map.cmappt.empty());
}

TEST_F(Gfx, GraphicsFollowEachOtherRowByRow) {
    fmp::Map m = BasicMap(1, 1);
    m.header.depth = 24;
    m.header.blockwidth = 2;
    m.header.blockheight = 2;
    Bytes data;
    for (int i = 0; i < 24; ++i) data.push_back(static_cast<uint8_t>(i + 1));
    m.graphics.push_back(fmp::Graphic::Raw(data));
    m.header.numblockgfx = 2;
    Load(m);
    ASSERT_EQ(map.maperror, 0);
    EXPECT_EQ(TilePixel(0, 0, 0), 0xFF010203u);
    EXPECT_EQ(TilePixel(0, 1, 0), 0xFF040506u);
    EXPECT_EQ(TilePixel(0, 0, 1), 0xFF070809u);
    EXPECT_EQ(TilePixel(0, 1, 1), 0xFF0A0B0Cu);
    EXPECT_EQ(TilePixel(1, 0, 0), 0xFF0D0E0Fu);
    EXPECT_EQ(TilePixel(1, 1, 1), 0xFF161718u);
    EXPECT_EQ(plat::ImageWidth(map.tilegfx[1]), 2);
    EXPECT_EQ(plat::ImageHeight(map.tilegfx[1]), 2);
}

TEST_F(Gfx, WriterColoursRoundTripAtEveryDepth) {
    // Colours every depth can hold exactly, and a transparent pixel.
    const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00, 0x00000000};
    for (int depth : {8, 15, 16, 24, 32}) {
        fmp::Map m = BasicMap(1, 1);
        m.header.depth = depth;
        m.header.blockwidth = 5;
        m.header.blockheight = 1;
        if (depth == 8) m.palette = {255, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
        fmp::Graphic g;
        g.argb.assign(std::begin(colours), std::end(colours));
        m.graphics.push_back(g);
        Load(m);
        ASSERT_EQ(map.maperror, 0) << depth;
        for (int x = 0; x < 4; ++x) EXPECT_EQ(TilePixel(0, x, 0), colours[x]) << depth << " " << x;
        EXPECT_EQ(TilePixel(0, 4, 0), 0x00FF00FFu) << depth;
    }
}

TEST_F(Gfx, SurplusBytesAreSkippedAndUndecodableChunksSkippedWhole) {
    struct Case {
        int depth, width, numgfx;
        Bytes data;
        bool decoded;
    };
    const Case cases[] = {
        {24, 1, 1, {1, 2, 3, 9, 9, 9, 9}, true},   // four surplus bytes
        {24, 0, 1, {1, 2, 3}, false},              // no pixels in a graphic
        {24, 1, 0, {1, 2, 3}, false},              // no graphics
    };
    for (const Case& c : cases) {
        fmp::Map m = BasicMap(2, 1);
        m.header.depth = c.depth;
        m.header.blockwidth = c.width;
        m.header.blockheight = 1;
        m.header.numblockgfx = c.numgfx;
        m.layer(0) = {4, 5};
        auto chunks = fmp::BuildChunks(m);
        chunks.insert(chunks.begin() + 1, {"BGFX", c.data});
        LoadChunks(chunks);
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " width " + std::to_string(c.width));
        EXPECT_EQ(map.maperror, 0);
        EXPECT_EQ(map.mappt.get(1, 0, 0), 5);  // the chunk after is in step
        if (c.decoded) {
            EXPECT_EQ(TilePixel(0, 0, 0), 0xFF010203u);
        }
    }
}

TEST_F(Gfx, MaskedPixelsOfAnImageTileAreTransparentOnlyByAlpha) {
    // A tile pixel that happens to be the platform's mask colour but is
    // opaque stays opaque: images made from pixel images keep their alpha.
    plat::SetMaskColor(255, 0, 255);
    fmp::Header h;
    h.transr = 0;
    h.transg = 0;
    h.transb = 0;
    LoadPixels(24, {{0xFF, 0x00, 0xFF}}, &h);
    EXPECT_EQ(TilePixel(0, 0, 0), 0xFFFF00FFu);
}

}  // namespace
