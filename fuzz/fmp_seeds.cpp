// Writes the seed maps of the FMP fuzz target: small maps that together use
// every header size, byte order, map type, depth and chunk kind.
//   fmp_seeds <folder>
#include <cstdio>
#include <string>

#include "fmp/fmp_writer.hpp"

namespace {

// Yields blockwidth x blockheight ARGB pixels, x varying fastest; a pixel is fully transparent
// where (x + y + n) % 4 == 0, so for n 0 (0, 0) is a hole and (1, 0) is 0xFF000008.
fmp::Graphic Tile(const fmp::Header& h, int n) {
    fmp::Graphic g;
    for (int y = 0; y < h.blockheight; ++y)
        for (int x = 0; x < h.blockwidth; ++x) {
            const bool hole = (x + y + n) % 4 == 0;
            g.argb.push_back(hole ? 0u : 0xFF000000u | static_cast<uint32_t>(n * 0x3F1F0F + x * 8 + y));
        }
    return g;
}

// The map is 6 x 4 blocks, so each layer list below has 24 entries.
fmp::Map Base(int depth, int maptype, int byteorder, int size) {
    fmp::Map m;
    fmp::Header& h = m.header;
    h.width = 6;
    h.height = 4;
    h.blockwidth = 4;
    h.blockheight = 4;
    h.depth = depth;
    h.maptype = maptype;
    h.byteorder = byteorder;
    h.size = size;
    if (depth == 8) {
        // The depth-8 palette holds 16 RGB triples: this first one and 15 more from the loop.
        m.palette = {255, 0, 255};
        for (int i = 1; i < 16; ++i) {
            m.palette.push_back(static_cast<uint8_t>(i * 16));
            m.palette.push_back(static_cast<uint8_t>(255 - i * 16));
            m.palette.push_back(static_cast<uint8_t>(i * 5));
        }
    }
    for (int g = 0; g < 3; ++g) {
        fmp::Graphic t = Tile(h, g);
        if (depth == 8) {
            t.argb_is_index = true;
            // Holes become index 0 and opaque pixels 1 plus their low three bits, giving 1 to 8,
            // inside the 16-entry palette; 0xFF000008 becomes 1.
            for (auto& p : t.argb) p = p >> 24 ? 1 + (p & 7) : 0;
        } else if (depth == 15 || depth == 16) {
            // Colours the narrow depths hold exactly.
            for (auto& p : t.argb) p = p >> 24 ? (p & 0xFFF8F8F8u) : 0;
        }
        m.graphics.push_back(t);
    }
    // Block 0 stays default; blocks 1 to 4 each set a different mix of fields and flags.
    m.blocks.resize(5);
    m.blocks[1] = {.bg = 1, .user1 = 1, .user2 = 2, .tl = true, .tr = true};
    m.blocks[2] = {.bg = 2, .fg = 1, .user1 = 3, .user2 = 4, .user3 = -2, .bl = true, .unused1 = true};
    m.blocks[3] = {.bg = 0, .fg = 2, .fg2 = 1, .fg3 = 2, .user5 = 9, .br = true, .unused2 = true};
    m.blocks[4] = {.bg = 1, .fg = 1, .trigger = true, .unused3 = true};
    m.anims.push_back({.type = 1, .delay = 1, .start = 0, .end = 3});
    m.anims.push_back({.type = 6, .start = 1, .end = 4});
    m.anims.push_back({.type = 3, .delay = 2, .start = 2, .end = 4});
    m.frames = {1, 2, 3, 4};
    m.layer(0) = {0, 1, 2, 3, 4, -1, 1, 1, 1, 1, -2, 0, 2, 2, 0, 0, 3, 3, 4, 4, 4, 4, -3, 1};
    m.layer(1) = {0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
    m.layer(2) = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // n numbers the files in write order, so the 27 seeds are named 0- to 26-.
    int n = 0;
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        fmp::WriteBytes(dir + "/" + std::to_string(n++) + "-" + name + ".fmp", bytes);
    };
    // 15 seeds: each depth with map types 0, 1 and 2, and byte order depth % 2 (1 only for depth
    // 15).
    for (int depth : {8, 15, 16, 24, 32}) {
        for (int maptype : {0, 1, 2}) {
            put("d" + std::to_string(depth) + "-t" + std::to_string(maptype),
                fmp::Serialise(Base(depth, maptype, depth % 2, 40)));
        }
    }
    for (int size : {24, 28, 36, 38}) put("header" + std::to_string(size), fmp::Serialise(Base(24, 1, 1, size)));
    put("type3", fmp::Serialise(Base(24, 3, 1, 40)));
    put("bigendian2", fmp::Serialise(Base(32, 2, 2, 40)));

    fmp::Map stagger = Base(32, 1, 1, 40);
    stagger.header.gapx = 4;
    stagger.header.gapy = 2;
    stagger.header.staggerx = 2;
    stagger.header.staggery = 1;
    stagger.header.clickmask = 1;
    put("stagger", fmp::Serialise(stagger));

    fmp::Map layers = Base(24, 2, 1, 40);
    for (int l = 3; l < 8; ++l) layers.layer(l) = std::vector<int32_t>(24, l % 5);
    put("eightlayers", fmp::Serialise(layers));

    fmp::Map odd = Base(24, 1, 1, 40);
    auto chunks = fmp::BuildChunks(odd);
    // An 11-byte chunk of an unrecognised kind goes in right after the first chunk.
    chunks.insert(chunks.begin() + 1, {"XTRA", std::vector<uint8_t>(11, 0x5A)});
    put("otherchunk", fmp::Assemble(chunks));

    fmp::Map nomarker = Base(24, 1, 1, 40);
    nomarker.anim_end_marker = false;
    put("nomarker", fmp::Serialise(nomarker));

    // Depth 12 with a 20-byte raw graphic.
    fmp::Map badsize = Base(12, 1, 1, 40);
    badsize.graphics = {fmp::Graphic::Raw(std::vector<uint8_t>(20, 7))};
    put("unknowndepth", fmp::Serialise(badsize));

    put("mar", fmp::EncodeMAR({16, 32, 0, -16, 48, 64}, true));
    return 0;
}
