// FMP map writer: builds FMP tile-map files from a simple in-memory model.
//
// Used by the tile map's tests and fuzz seeds and by the level compiler.
//
// The model holds indices, as the reader hands them to the game: block
// structure numbers in the cells, graphic numbers in the block structures,
// frame-list positions in the animations. The writer applies the storage
// rules of the chosen map type itself:
//   - map type 0 stores graphic numbers as byte offsets into the graphics,
//     cells as byte offsets (v * blockstrsize, negative v as v * 16),
//     animation frame positions as offsets counted back from the chunk end
//     and frame-list values as offsets of 32-byte structures;
//   - map type 1 stores cells one short each;
//   - map type 2 run-length codes every row;
//   - map type 3 (which readers reject) is written like type 1.
//
// Typical use (a 3 x 2 map of 32 x 32 tiles at depth 32):
//
//   fmp::Map m;
//   m.header.width = 3;  m.header.height = 2;
//   m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF00FF00));  // graphic 0
//   m.blocks.push_back({});                                           // block 0
//   m.blocks.push_back(fmp::Block{.bg = 0, .fg = 0, .user1 = 7, .tl = true});
//   m.layer(0) = {0, 1, 0,
//                 1, 1, 1};
//   fmp::WriteFile("level.fmp", m);   // or fmp::Serialise(m) for the bytes
//
// For files that must break the rules (tests of a reader's robustness) build
// the chunk list with BuildChunks, edit it, and Assemble it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fmp {

// The "MPHD" chunk. Values are written as given; -1 in the fields marked
// "auto" is replaced by the value shown.
struct Header {
    int size = 40;        // chunk length: 24 (no optional groups), 28 (+ colour),
                          // 36 (+ gaps and staggers), 38 or more (+ click mask);
                          // other sizes cut the 40-byte layout or pad it with zeros
    int major = 1;        // readers reject above 1
    int minor = 0;
    int byteorder = 1;    // stored byte; 1 = little-endian, anything else big-endian
    int maptype = 1;      // 0, 1, 2 (3 is stored, its layers written as type 1)
    int width = 0;        // in cells
    int height = 0;
    int reserved1 = 0;
    int reserved2 = 0;
    int blockwidth = 32;  // in pixels
    int blockheight = 32;
    int depth = 32;       // 8, 15, 16, 24 or 32 (others are stored and get no pixels)
    int blockstrsize = 32;
    int numblockstr = -1; // auto: blocks.size()
    int numblockgfx = -1; // auto: graphics.size()
    int trans8 = 0;       // palette index of the transparent colour (depth 8)
    int transr = 255, transg = 0, transb = 255;
    int gapx = -1;        // auto: blockwidth
    int gapy = -1;        // auto: blockheight
    int staggerx = 0, staggery = 0;
    int clickmask = 0;    // graphic used as click mask, 0 = none
};

// One "BKDT" block structure (32 bytes in the file).
struct Block {
    int32_t bg = 0, fg = 0, fg2 = 0, fg3 = 0;  // graphic numbers
    int32_t user1 = 0, user2 = 0;
    int16_t user3 = 0, user4 = 0;
    uint8_t user5 = 0, user6 = 0, user7 = 0;
    bool tl = false, tr = false, bl = false, br = false;
    bool trigger = false, unused1 = false, unused2 = false, unused3 = false;
};

// Animation types as the files store them.
enum AnimType : int {
    kAnimNone = 0, kAnimLoopForward = 1, kAnimLoopBackward = 2, kAnimOnce = 3,
    kAnimOnceHold = 4, kAnimPingPongForward = 5, kAnimPingPongBackward = 6,
    kAnimPingPongFromEnd = 7, kAnimPingPongFromStart = 8, kAnimOnceDone = 9,
    kAnimEnd = 255,
};

// One "ANDT" animation structure. start, end and cur are positions in the
// map's frame list (end is one past the last frame).
struct Anim {
    int type = kAnimLoopForward;
    int delay = 0;   // extra ticks per frame
    int count = 0;
    int user = 0;
    int32_t cur = 0, start = 0, end = 0;
};

// One block graphic of header.blockwidth x header.blockheight pixels, rows
// from the top. Either `raw` (bytes exactly as stored, used when not empty)
// or `argb` (0xAARRGGBB per pixel, encoded for the header's depth: alpha 0
// becomes the transparent colour; at depth 8 the colour must be in the
// palette, or the pixel gives its palette index in the low byte when
// `argb_is_index` is set).
struct Graphic {
    std::vector<uint32_t> argb;
    std::vector<uint8_t> raw;
    bool argb_is_index = false;

    static Graphic Filled(int w, int h, uint32_t argb);
    static Graphic Raw(std::vector<uint8_t> bytes);
};

struct Map {
    Header header;
    std::vector<uint8_t> palette;   // "CMAP" bytes: r, g, b per colour; not written when empty
    std::vector<Block> blocks;      // "BKDT"; not written when empty
    std::vector<Anim> anims;        // animation 1, 2, ...; "ANDT" written when anims or frames exist
    std::vector<int32_t> frames;    // the frame list: block structure numbers
    bool anim_end_marker = true;    // append the type-255 end marker
    std::vector<Graphic> graphics;  // "BGFX"; not written when empty
    // Layers 0 ("BODY") to 7 ("LYR7"): width * height cells, row by row.
    // Only layers that hold a value are written.
    std::array<std::optional<std::vector<int32_t>>, 8> layers;

    // The cells of layer n, created (filled with 0) on first use.
    std::vector<int32_t>& layer(int n);
};

struct Chunk {
    std::string id;  // four characters
    std::vector<uint8_t> data;
};

// Thrown for a model that cannot be written (a layer of the wrong size, a
// depth-8 colour missing from the palette, a graphic of the wrong size).
struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The chunks of a map in the order MPHD, CMAP, BKDT, ANDT, BGFX, BODY, LYR1..LYR7.
std::vector<Chunk> BuildChunks(const Map& map);
// "FORM", its length, "FMAP" and the chunks, each with its big-endian length.
std::vector<uint8_t> Assemble(const std::vector<Chunk>& chunks);
std::vector<uint8_t> Serialise(const Map& map);
// Writes the bytes to a file; throws WriteError when the file cannot be written.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFile(const std::string& path, const Map& map);

// Single chunks, for tests that assemble files by hand.
std::vector<uint8_t> EncodeHeader(const Header& header, int numblockstr, int numblockgfx);
std::vector<uint8_t> EncodeBlocks(const Map& map);
std::vector<uint8_t> EncodeAnims(const Map& map);
std::vector<uint8_t> EncodeGraphics(const Map& map);
std::vector<uint8_t> EncodeLayer(const Map& map, const std::vector<int32_t>& cells);

// A headerless raw cell file: shorts row by row in the given byte order.
std::vector<uint8_t> EncodeMAR(const std::vector<int32_t>& cells, bool little_endian);

// Bytes of one pixel at a depth (high byte first at 15 and 16 bits; a zero
// pad byte first at 32 bits). Depth 8 is not handled here (palette index).
std::vector<uint8_t> EncodePixel(int depth, uint32_t argb);

// Little helpers for hand-made chunks.
class ByteSink {
public:
    explicit ByteSink(bool little_endian) : le_(little_endian) {}
    void u8(int v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void s16(int v);
    void s32(int32_t v);
    void be32(uint32_t v);  // always big-endian (chunk lengths)
    void text(const std::string& s);
    void append(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    bool le_;
    std::vector<uint8_t> bytes_;
};

}  // namespace fmp
