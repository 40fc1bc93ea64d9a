// The FMP reader: container, header variants, byte orders, block structures,
// animations, map types and raw cell files, on maps made by the writer.
#include "map_fixture.hpp"

namespace {

using maptest::BasicMap;
using maptest::MapTest;

using Bytes = std::vector<uint8_t>;

// The fixture adds nothing to MapTest; each test loads its own bytes through LoadBytes, Load or
// LoadChunks, or sets mapislsb by hand before calling a number reader.
class Reader : public MapTest {};

TEST_F(Reader, NumberReadersFollowTheMapsByteOrderButChunkLengthsAreAlwaysBigEndian) {
    struct Case {
        int islsb;
        Bytes bytes;
        int shortv;
    };
    // Only islsb 1 reads low byte first; 0 and 2 both read high byte first, so {0x00, 0x20} is 32
    // for either. Results are signed 16-bit: 0xFFFF is -1, 0x8000 is -32768 and {0xFF, 0x7F} read
    // low-first is 32767.
    const Case shorts[] = {
        {1, {0x20, 0x00}, 32},      {0, {0x00, 0x20}, 32},      {2, {0x00, 0x20}, 32},
        {1, {0xFF, 0xFF}, -1},      {0, {0xFF, 0xFF}, -1},      {1, {0x00, 0x80}, -32768},
        {0, {0x80, 0x00}, -32768},  {1, {0xFF, 0x7F}, 32767},
    };
    for (const Case& c : shorts) {
        plat::Stream s = StreamOf(c.bytes);
        map.mapislsb = c.islsb;
        EXPECT_EQ(map.MapReadShort(s), c.shortv) << "islsb " << c.islsb;
        // Each stream is closed before the next case writes s.bin again through StreamOf.
        plat::CloseFile(s);
    }
    // The long cases reuse Case, with shortv holding the expected 32-bit value: 78 56 34 12 read
    // low-first and 12 34 56 78 read high-first both give 0x12345678.
    const Case longs[] = {
        {1, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {0, {0x12, 0x34, 0x56, 0x78}, 0x12345678},
        {1, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {0, {0x80, 0x00, 0x00, 0x00}, INT32_MIN},
    };
    // The first stream checks the sign: four 0xFF bytes give -1, and 0x80 followed by zeros gives
    // INT32_MIN.
    for (const Case& c : longs) {
        plat::Stream s = StreamOf(c.bytes);
        map.mapislsb = c.islsb;
        EXPECT_EQ(map.MapReadLong(s), c.shortv);
        plat::CloseFile(s);
    }
    // The length 00 00 01 00 reads as 256 under either byte order. The one byte left is then
    // returned as 0xAB, and a further read past the end throws instead of returning a value.
    for (int islsb : {0, 1}) {
        plat::Stream s = StreamOf({0x00, 0x00, 0x01, 0x00, 0xAB});
        map.mapislsb = islsb;
        EXPECT_EQ(map.MapGetcksz(s), 256);
        EXPECT_EQ(map.MapReadByte(s), 0xAB);
        EXPECT_THROW(map.MapReadByte(s), plat::StreamReadError);
        plat::CloseFile(s);
    }
}

// The header's stated size sets how many optional groups are read. Size 24 reads none: colour
// index 0, magenta (255, 0, 255), gaps equal to the block size (16 x 8), no stagger and no click
// mask. Size 28 adds the transparency group, 36 adds the gaps and stagger, and 38 adds the click
// mask. Sizes 40 and 46 read the same values as 38, so any bytes past that point are stepped over.
TEST_F(Reader, HeaderSizesDecideWhichOptionalGroupsAreReadAndTheRestTakeDefaults) {
    struct Case {
        int size;
        int trans8, r, g, b;
        int gapx, gapy, stx, sty, click;
    };
    // The file always states colour 7 / (10, 20, 30), gaps 20 x 12, stagger
    // 3, 4 and click mask 2; blocks are 16 x 8.
    const Case cases[] = {
        {24, 0, 255, 0, 255, 16, 8, 0, 0, 0},
        {28, 7, 10, 20, 30, 16, 8, 0, 0, 0},
        {36, 7, 10, 20, 30, 20, 12, 3, 4, 0},
        {38, 7, 10, 20, 30, 20, 12, 3, 4, 2},
        {40, 7, 10, 20, 30, 20, 12, 3, 4, 2},
        {46, 7, 10, 20, 30, 20, 12, 3, 4, 2},
    };
    // Every case writes the same non-default values, so a field that matches its default shows
    // that the header was too short to hold that group.
    for (const Case& c : cases) {
        fmp::Map m = BasicMap(2, 1);
        m.header.size = c.size;
        m.header.blockwidth = 16;
        m.header.blockheight = 8;
        m.header.trans8 = 7;
        m.header.transr = 10;
        m.header.transg = 20;
        m.header.transb = 30;
        m.header.gapx = 20;
        m.header.gapy = 12;
        m.header.staggerx = 3;
        m.header.staggery = 4;
        m.header.clickmask = 2;
        m.blocks.resize(3);
        m.layer(0) = {2, 1};
        Load(m);
        SCOPED_TRACE("header size " + std::to_string(c.size));
        EXPECT_EQ(map.maperror, 0);
        EXPECT_EQ(map.maptrans8, c.trans8);
        EXPECT_EQ(map.maptransr, c.r);
        EXPECT_EQ(map.maptransg, c.g);
        EXPECT_EQ(map.maptransb, c.b);
        EXPECT_EQ(map.mapblockgapx, c.gapx);
        EXPECT_EQ(map.mapblockgapy, c.gapy);
        EXPECT_EQ(map.mapblockstaggerx, c.stx);
        EXPECT_EQ(map.mapblockstaggery, c.sty);
        EXPECT_EQ(map.mapclickmask_fld, c.click);
        // The chunk after the header is found whatever the header's size.
        EXPECT_EQ(map.mappt.get(0, 0, 0), 2);
        EXPECT_EQ(map.mappt.get(1, 0, 0), 1);
    }
}

// A 5 x 3 map loaded with a highest layer of 4 checks how the header sizes each array.
TEST_F(Reader, HeaderFieldsSizeTheArrays) {
    fmp::Map m = BasicMap(5, 3);
    m.header.blockwidth = 24;
    m.header.blockheight = 20;
    m.header.depth = 16;
    m.header.blockstrsize = 40;  // stated, yet structures stay 32 bytes
    m.header.numblockgfx = 6;
    m.header.major = 0;
    m.header.minor = 7;
    m.blocks.resize(4);
    m.blocks[3].user1 = 99;
    Load(m, 4);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.mapwidth, 5);
    EXPECT_EQ(map.mapheight, 3);
    EXPECT_EQ(map.mapblockwidth, 24);
    EXPECT_EQ(map.mapblockheight, 20);
    EXPECT_EQ(map.mapdepth, 16);
    EXPECT_EQ(map.mapblockstrsize, 40);
    EXPECT_EQ(map.mapnumblockstr, 4);
    EXPECT_EQ(map.mapnumblockgfx, 6);
    EXPECT_EQ(map.mapmaxlayers, 4);
    // Each dimension is one more than stated: 5 x 3 cells with highest layer 4 give a 6 x 4 x 5
    // array, which holds the spare column, the spare row and layers 0 to 4.
    EXPECT_EQ(map.mappt.columns(), 6);
    EXPECT_EQ(map.mappt.rows(), 4);
    EXPECT_EQ(map.mappt.layers(), 5);
    // Four structures are read, and blks has one more entry as the blank one. tilegfx likewise has
    // one slot past the six graphics stated.
    EXPECT_EQ(map.blks.size(), 5u);
    EXPECT_EQ(map.blks[3].user1, 99);
    EXPECT_EQ(map.tilegfx.size(), 7u);
    EXPECT_EQ(map.mapcurlyr, 0);
}

// The same map is written in each byte order and must load identically.
TEST_F(Reader, BothByteOrdersGiveTheSameMap) {
    auto make = [](int byteorder) {
        fmp::Map m = BasicMap(4, 2);
        m.header.byteorder = byteorder;
        m.header.size = 40;
        m.header.gapx = 300;
        m.header.staggery = -7;
        m.header.clickmask = 1;
        m.blocks.resize(3);
        // Values that reach past one byte (258, 70000, 0x01020304) or go below zero make every
        // field depend on the byte order.
        m.blocks[1] = fmp::Block{.bg = 1, .fg = 258, .fg2 = -3, .fg3 = 70000, .user1 = -123456,
                                 .user2 = 0x01020304, .user3 = -2, .user4 = 0x1234,
                                 .user5 = 250, .user6 = 1, .user7 = 128, .tl = true, .br = true};
        m.anims.push_back(fmp::Anim{.type = 2, .delay = 3, .count = 1, .user = 9, .cur = 1, .start = 0, .end = 2});
        m.frames = {2, 0x010203};
        // Cells of 300 and -300 need both bytes of a 16-bit cell value, and -1 refers to an
        // animation.
        m.layer(0) = {0, 1, -1, 300, -300, 2, 1, 0};
        m.layer(1) = {1, 1, 1, 1, 2, 2, 2, 2};
        return m;
    };
    // Each loaded map is copied out before the next Load replaces map, so the three results can be
    // compared afterwards.
    MappyMap maps[3];
    const int orders[3] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        Load(make(orders[i]));
        EXPECT_EQ(map.maperror, 0);
        // Only byte order 1 sets mapislsb; byte orders 0 and 2 both leave it 0, as with the number
        // readers above.
        EXPECT_EQ(map.mapislsb, orders[i] == 1 ? 1 : 0);
        maps[i] = map;
    }
    for (const MappyMap& m : maps) {
        EXPECT_EQ(m.mapwidth, 4);
        EXPECT_EQ(m.mapblockgapx, 300);
        EXPECT_EQ(m.mapblockstaggery, -7);
        const BLKSTR& b = m.blks[1];
        EXPECT_EQ(b.bg, 1);
        EXPECT_EQ(b.fg, 258);
        EXPECT_EQ(b.fg2, -3);
        EXPECT_EQ(b.fg3, 70000);
        EXPECT_EQ(b.user1, -123456);
        EXPECT_EQ(b.user2, 0x01020304);
        EXPECT_EQ(b.user3, -2);
        EXPECT_EQ(b.user4, 0x1234);
        EXPECT_EQ(b.user5, 250);
        EXPECT_EQ(b.user6, 1);
        EXPECT_EQ(b.user7, 128);
        EXPECT_EQ(m.anis[1].andelay, 3);
        EXPECT_EQ(m.anis[1].anend, 2);
        EXPECT_EQ(m.aniseq[1], 0x010203);
        const int layer0[8] = {0, 1, -1, 300, -300, 2, 1, 0};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(m.mappt.get(i % 4, i / 4, 0), layer0[i]) << i;
        EXPECT_EQ(m.mappt.get(3, 1, 1), 2);
    }
}

TEST_F(Reader, BlockFlagsByteSetsOneFieldPerBit) {
    struct Case {
        int flags;
        int tl, tr, bl, br, trigger, u1, u2, u3;
    };
    // Bit 0x01 is tl, 0x02 tr, 0x04 bl, 0x08 br, 0x10 trigger, 0x20 unused1, 0x40 unused2 and 0x80
    // unused3. The case 0x21 checks two bits at once.
    const Case cases[] = {
        {0x00, 0, 0, 0, 0, 0, 0, 0, 0}, {0x21, 1, 0, 0, 0, 0, 1, 0, 0},
        {0x02, 0, 1, 0, 0, 0, 0, 0, 0}, {0x04, 0, 0, 1, 0, 0, 0, 0, 0},
        {0x08, 0, 0, 0, 1, 0, 0, 0, 0}, {0x10, 0, 0, 0, 0, 1, 0, 0, 0},
        {0x40, 0, 0, 0, 0, 0, 0, 1, 0}, {0x80, 0, 0, 0, 0, 0, 0, 0, 1},
        {0xFF, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        fmp::Map m = BasicMap(1, 1);
        m.blocks.resize(2);
        // Thirty-one zero bytes followed by the flags make one 32-byte structure with the flags in
        // its last byte.
        fmp::ByteSink bk(true);
        for (int i = 0; i < 31; ++i) bk.u8(0);
        bk.u8(c.flags);
        // Structure 1 carries the flags; structure 0 stays blank.
        std::vector<fmp::Chunk> chunks = fmp::BuildChunks(m);
        // Structure 0 is 32 zero bytes, so the chunk holds two structures. The last check of the
        // loop confirms that blks[0] has no flag set.
        Bytes data(32, 0);
        data.insert(data.end(), bk.bytes().begin(), bk.bytes().end());
        // WithChunk swaps the writer's BKDT chunk, matched by id, for this hand-built one.
        LoadChunks(maptest::WithChunk(chunks, {"BKDT", data}));
        const BLKSTR& b = map.blks[1];
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(b.tl, c.tl);
        EXPECT_EQ(b.tr, c.tr);
        EXPECT_EQ(b.bl, c.bl);
        EXPECT_EQ(b.br, c.br);
        EXPECT_EQ(b.trigger, c.trigger);
        EXPECT_EQ(b.unused1, c.u1);
        EXPECT_EQ(b.unused2, c.u2);
        EXPECT_EQ(b.unused3, c.u3);
        EXPECT_EQ(map.blks[0].tl + map.blks[0].unused3, 0);
    }
}

// Although the header states 24 bytes per structure, the reader reads 32 bytes for each structure.
TEST_F(Reader, BlockStructuresAreAlways32BytesAndExtraChunkBytesAreSkipped) {
    fmp::Map m = BasicMap(2, 1);
    m.header.blockstrsize = 24;
    m.blocks.resize(2);
    m.blocks[0].user1 = 11;
    m.blocks[1].user1 = 22;
    m.layer(0) = {1, 0};
    auto chunks = fmp::BuildChunks(m);
    for (auto& c : chunks) {
        // Five trailing bytes do not make a whole structure. The cell check at the end shows that
        // the BODY chunk after them is still found.
        if (c.id == "BKDT") c.data.insert(c.data.end(), {1, 2, 3, 4, 5});
    }
    LoadChunks(chunks);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.blks[0].user1, 11);
    EXPECT_EQ(map.blks[1].user1, 22);
    EXPECT_EQ(map.mappt.get(0, 0, 0), 1);
}

// The frame list is read from the start of the chunk, while animation structures are read from its
// end: the last 16 bytes are animation 1, the 16 before them animation 2, and then the end marker.
TEST_F(Reader, AnimationStructuresAreStoredBackwardsFromTheChunkEnd) {
    // Five frames, then (going backwards from the end) animation 1,
    // animation 2 and the end marker: 20 + 48 = 68 bytes.
    fmp::Map m = BasicMap(1, 1);
    // The chunk is built to match the map's byte order 0.
    m.header.byteorder = 0;
    fmp::ByteSink d(false);
    for (int f : {10, 11, 12, 13, 14}) d.s32(f);
    auto put = [&](int type, int delay, int count, int user, int cur, int start, int end) {
        d.u8(type);
        d.u8(delay);
        d.u8(count);
        d.u8(user);
        d.s32(cur);
        d.s32(start);
        d.s32(end);
    };
    put(255, 0, 0, 0, 0, 0, 0);  // end marker
    put(4, 5, 6, 7, 3, 2, 5);    // animation 2
    put(1, 2, 3, 4, 1, 0, 2);    // animation 1: the last 16 bytes
    ASSERT_EQ(d.bytes().size(), 68u);
    auto chunks = fmp::BuildChunks(m);
    chunks.push_back({"ANDT", d.bytes()});
    LoadChunks(chunks);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.mapnumanims, 3);
    // anis has 1001 entries even though the chunk holds three structures. mapnumanims counts the
    // end marker as one of the three.
    ASSERT_EQ(map.anis.size(), 1001u);
    const ANISTR& a1 = map.anis[1];
    EXPECT_EQ(std::vector<int>({a1.antype, a1.andelay, a1.ancount, a1.anuser, a1.ancur, a1.anstart, a1.anend}),
              std::vector<int>({1, 2, 3, 4, 1, 0, 2}));
    const ANISTR& a2 = map.anis[2];
    EXPECT_EQ(std::vector<int>({a2.antype, a2.andelay, a2.ancount, a2.anuser, a2.ancur, a2.anstart, a2.anend}),
              std::vector<int>({4, 5, 6, 7, 3, 2, 5}));
    EXPECT_EQ(map.anis[3].antype, 255);
    // The five frames come back in order, followed by one extra 0 entry.
    EXPECT_EQ(map.aniseq, std::vector<int>({10, 11, 12, 13, 14, 0}));
}

// In map type 0, structure and cell values are byte offsets and are divided down into numbers.
// With 32 x 32 graphics at 2 bytes per pixel, one graphic is 2048 bytes, so bg 2048 becomes 1, fg
// 4096 becomes 2, and 2047 truncates to 0.
TEST_F(Reader, MapTypeZeroTurnsOffsetsIntoNumbers) {
    fmp::Map m = BasicMap(3, 1);
    m.header.maptype = 0;
    m.header.depth = 16;
    m.header.byteorder = 1;
    auto chunks = fmp::BuildChunks(m);
    fmp::ByteSink bk(true);
    bk.s32(2048);  // bg: one 32 x 32 x 2-byte graphic in
    bk.s32(4096);
    bk.s32(0);
    bk.s32(2047);  // truncates
    for (int i = 0; i < 16; ++i) bk.u8(0);
    chunks.push_back({"BKDT", bk.bytes()});
    // One animation over frames 1 and 2 of a three-entry frame list.
    // Length 12 + 32 = 44; positions are offsets back from the chunk end.
    fmp::ByteSink an(true);
    // Frame entries are structure offsets: 96 and 64 over 32 bytes become structures 3 and 2, and
    // the leading 0 stays 0.
    for (int f : {0, 96, 64}) an.s32(f);
    // The 16 bytes after the frames form the end marker, and the last 16 form animation 1.
    for (int i = 0; i < 16; ++i) an.u8(i == 0 ? 255 : 0);
    an.u8(1);
    an.u8(0);
    an.u8(0);
    an.u8(0);
    // Positions count back from the chunk end: 4 - 44 = -40 lands 4 bytes in, which is frame 1,
    // and 12 - 44 lands after the third frame, which is 3.
    an.s32(4 * 1 - 44);
    an.s32(4 * 1 - 44);
    an.s32(4 * 3 - 44);
    chunks.push_back({"ANDT", an.bytes()});
    fmp::ByteSink body(true);
    // A negative cell is divided by 16 and a positive one by 32: -32 gives -2, 64 gives 2, and 31
    // truncates to 0.
    for (int v : {-32, 64, 31}) body.s16(v);
    chunks.push_back({"BODY", body.bytes()});
    // The header is encoded again so that it counts the single structure in the hand-built BKDT
    // chunk.
    m.header.numblockstr = 1;
    chunks[0].data = fmp::EncodeHeader(m.header, 1, 0);
    LoadChunks(chunks);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.blks[0].bg, 1);
    EXPECT_EQ(map.blks[0].fg, 2);
    EXPECT_EQ(map.blks[0].fg3, 0);
    EXPECT_EQ(map.aniseq, std::vector<int>({0, 3, 2, 0}));
    EXPECT_EQ(map.anis[1].ancur, 1);
    EXPECT_EQ(map.anis[1].anstart, 1);
    EXPECT_EQ(map.anis[1].anend, 3);
    EXPECT_EQ(map.mappt.get(0, 0, 0), -2);
    EXPECT_EQ(map.mappt.get(1, 0, 0), 2);
    EXPECT_EQ(map.mappt.get(2, 0, 0), 0);
}

// A zero divisor leaves the value it would divide unchanged.
TEST_F(Reader, MapTypeZeroWithZeroDivisorsKeepsValuesAsRead) {
    fmp::Map m = BasicMap(2, 1);
    m.header.maptype = 0;
    // A block width of 0 makes the graphic size 0, so bg keeps its 5. A structure size of 0 keeps
    // the positive cell at 64.
    m.header.blockwidth = 0;  // graphic size 0
    m.header.blockstrsize = 0;
    auto chunks = fmp::BuildChunks(m);
    fmp::ByteSink bk(true);
    bk.s32(5);
    for (int i = 0; i < 28; ++i) bk.u8(0);
    chunks.push_back({"BKDT", bk.bytes()});
    fmp::ByteSink body(true);
    body.s16(64);
    body.s16(-32);
    chunks.push_back({"BODY", body.bytes()});
    chunks[0].data = fmp::EncodeHeader(m.header, 1, 0);
    LoadChunks(chunks);
    EXPECT_EQ(map.blks[0].bg, 5);
    EXPECT_EQ(map.mappt.get(0, 0, 0), 64);
    // The negative cell still becomes -2: its divisor of 16 does not depend on the header.
    EXPECT_EQ(map.mappt.get(1, 0, 0), -2);
}

// The writer encodes each map type in its own way, and the reader must undo each one back to the
// same cells, structures and animation positions.
TEST_F(Reader, WriterMapTypesZeroOneAndTwoLoadTheSameCells) {
    const std::vector<int32_t> cells = {0, 1, 1, 1, 1, 2, -1, -1, 3, 3, 0, 0,
                                        5, 4, 4, 4, 0, 0, 0, 1, 2, 3, -2, 1};
    for (int type : {0, 1, 2}) {
        fmp::Map m = BasicMap(6, 4);
        m.header.maptype = type;
        m.header.depth = 24;
        m.blocks.resize(6);
        m.blocks[4].bg = 3;
        m.anims.push_back({.type = 1, .start = 0, .end = 2});
        m.anims.push_back({.type = 1, .cur = 2, .start = 2, .end = 3});
        m.frames = {1, 2, 5};
        m.layer(0) = cells;
        Load(m);
        SCOPED_TRACE("map type " + std::to_string(type));
        EXPECT_EQ(map.maperror, 0);
        EXPECT_EQ(map.maptype, type);
        for (int i = 0; i < 24; ++i) EXPECT_EQ(map.mappt.get(i % 6, i / 6, 0), cells[i]) << i;
        EXPECT_EQ(map.blks[4].bg, 3);
        EXPECT_EQ(map.aniseq, std::vector<int>({1, 2, 5, 0}));
        EXPECT_EQ(map.anis[2].ancur, 2);
        EXPECT_EQ(map.anis[2].anstart, 2);
        EXPECT_EQ(map.anis[2].anend, 3);
    }
}

TEST_F(Reader, RunLengthRowsLiteralRunsRepeatsAndEmptyPairs) {
    struct Case {
        std::vector<int> shorts;  // for a map 5 wide and 2 high
        std::vector<int> row0, row1;
        int spare0;  // the spare column of row 0
    };
    // Pairs are read until the row holds at least 5 cells. A positive count n takes the next n
    // values, and a negative count -n repeats the next value n times. A count of 0 still uses up
    // the value after it. In the last case, 4 literals plus 2 more make 6 cells, so 9 goes into
    // the spare column. The count -32768 then fills row 1 with 3s.
    const Case cases[] = {
        {{3, 7, 8, 9, -2, 4, /*row 1*/ -5, 1}, {7, 8, 9, 4, 4}, {1, 1, 1, 1, 1}, 0},
        {{0, 99, 5, 1, 2, 3, 4, 5, /*row 1*/ 0, 6, -4, 2, 1, 3}, {1, 2, 3, 4, 5}, {2, 2, 2, 2, 3}, 0},
        // A run passing the row's end reaches the spare column, not the next row.
        {{-7, 6, /*row 1*/ 5, 1, 2, 3, 4, 5}, {6, 6, 6, 6, 6}, {1, 2, 3, 4, 5}, 6},
        {{4, 1, 2, 3, 4, 2, 8, 9, /*row 1*/ -32768, 3}, {1, 2, 3, 4, 8}, {3, 3, 3, 3, 3}, 9},
    };
    for (const Case& c : cases) {
        fmp::Map m = BasicMap(5, 2);
        m.header.maptype = 2;
        fmp::ByteSink body(true);
        for (int v : c.shorts) body.s16(v);
        // The map consists only of a header and a BODY chunk, with no structures or graphics.
        LoadChunks({{"MPHD", fmp::EncodeHeader(m.header, 0, 0)}, {"BODY", body.bytes()}});
        EXPECT_EQ(map.maperror, 0);
        std::vector<int> row0, row1;
        for (int col = 0; col < 5; ++col) {
            row0.push_back(map.mappt.get(col, 0, 0));
            row1.push_back(map.mappt.get(col, 1, 0));
        }
        EXPECT_EQ(row0, c.row0);
        EXPECT_EQ(row1, c.row1);
        EXPECT_EQ(map.mappt.get(5, 0, 0), c.spare0);
        EXPECT_EQ(map.mappt.get(0, 2, 0), 0);  // the spare row stays 0
    }
}

// Cells of layer n are n + 10 to n + 40, so each value shows which layer it came from.
TEST_F(Reader, LayerChunksFillTheirLayersAndLayersAboveTheHighestAreSkipped) {
    fmp::Map m = BasicMap(2, 2);
    for (int n = 0; n < 8; ++n) m.layer(n) = {n + 10, n + 20, n + 30, n + 40};
    // With highest layer 2, the array has three layers, and the chunks for layers 3 to 7 are
    // skipped.
    Load(m, 2);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.mappt.layers(), 3);
    for (int n = 0; n <= 2; ++n) {
        EXPECT_EQ(map.mappt.get(0, 0, n), n + 10);
        EXPECT_EQ(map.mappt.get(1, 1, n), n + 40);
    }
    Load(m, 7);
    EXPECT_EQ(map.mappt.layers(), 8);
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(map.mappt.get(0, 1, n), n + 30);

    // A skipped layer keeps the chunks after it in step.
    auto chunks = fmp::BuildChunks(BasicMap(2, 2));
    fmp::Map k = BasicMap(2, 2);
    // LYR5 lies above layer 2 and is skipped whole. LYR2 after it must still be read, putting 8 at
    // cell (1, 1).
    chunks.push_back({"LYR5", fmp::EncodeLayer(k, {1, 2, 3, 4})});
    chunks.push_back({"LYR2", fmp::EncodeLayer(k, {5, 6, 7, 8})});
    LoadChunks(chunks, 2);
    EXPECT_EQ(map.mappt.get(1, 1, 2), 8);
}

// Map type 3 is read but its cells are not decoded.
TEST_F(Reader, UnsupportedMapTypeThreePrintsOneLinePerLayerChunkAndStoresNoCell) {
    fmp::Map m = BasicMap(2, 1);
    m.header.maptype = 3;
    m.blocks.resize(2);
    m.blocks[1].user2 = 5;
    m.layer(0) = {1, 1};
    // Layers 0 and 2 carry cells, which gives the two printed lines.
    m.layer(2) = {1, 0};
    Load(m);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.maptype, 3);
    EXPECT_EQ(backend->printed(),
              std::vector<std::string>(2, "Sorry, unsupported use FMP0.5 or FMP1.0 for now"));
    EXPECT_EQ(map.mappt.get(0, 0, 0), 0);
    EXPECT_EQ(map.mappt.get(0, 0, 2), 0);
    EXPECT_EQ(map.blks[1].user2, 5);  // the rest of the map loads
}

// Each pair is either a major version above 1 or a map type above 3, and each gives maperror 3.
TEST_F(Reader, UnsupportedVersionOrTypeSetsErrorThreeAndLeavesTheArraysUnsized) {
    for (auto [major, type] : {std::pair{2, 1}, std::pair{1, 4}, std::pair{255, 0}}) {
        fmp::Map m = BasicMap(3, 3);
        m.header.major = major;
        m.header.maptype = type;
        m.palette = {1, 2, 3};
        m.blocks.resize(2);
        m.layer(0) = std::vector<int32_t>(9, 1);
        Load(m);
        SCOPED_TRACE(std::to_string(major) + "/" + std::to_string(type));
        EXPECT_EQ(map.maperror, 3);
        EXPECT_EQ(map.mapwidth, 0);
        EXPECT_TRUE(map.mappt.empty());
        EXPECT_TRUE(map.blks.empty());
        // The load goes on: the palette after the header is still read.
        EXPECT_EQ(map.cmappt, std::vector<int>({1, 2, 3, 0}));
        EXPECT_EQ(&map.MapGetBlock(0, 0), &map.MapGetBlock(1, 1));  // the blank structure
        EXPECT_EQ(map.MapGetBlock(0, 0).bg, 0);
    }
}

// The lowercase mphd chunk of 24 zero bytes does not replace the header, because the width stays
// 2. This shows that chunk ids are matched by case.
TEST_F(Reader, ContainerIdsOtherChunksAndThePalette) {
    fmp::Map m = BasicMap(2, 1);
    m.palette = {9, 8, 7, 6, 5, 4};
    m.layer(0) = {1, 2};
    auto chunks = fmp::BuildChunks(m);
    // An unknown chunk of odd length sits between the others, without filler.
    chunks.insert(chunks.begin() + 1, {"XTRA", Bytes(11, 0xEE)});
    chunks.insert(chunks.begin() + 1, {"mphd", Bytes(24, 0)});
    Bytes good = fmp::Assemble(chunks);
    // Position -1 leaves the bytes as written. A changed byte at 3, 8 or 11 sets maperror 1, yet
    // the palette, width and cells still load as before.
    for (int pos : {-1, 3, 8, 11}) {
        Bytes bytes = good;
        if (pos >= 0) bytes[static_cast<size_t>(pos)] = 'X';
        LoadBytes(bytes);
        SCOPED_TRACE(pos);
        EXPECT_EQ(map.maperror, pos < 0 ? 0 : 1);
        EXPECT_EQ(map.mapwidth, 2);
        // Six palette bytes come back as seven entries, with a trailing 0.
        EXPECT_EQ(map.cmappt, std::vector<int>({9, 8, 7, 6, 5, 4, 0}));
        EXPECT_EQ(map.mappt.get(1, 0, 0), 2);
    }
}

// In the first case 64 and -32 become 2 and -2, and in the third 16, 32 and -16 become 0, 1 and
// -1. With 5 among the values in the second case, all three stay as read.
TEST_F(Reader, RawCellFilesFillTheCurrentLayerAndTurnOffsetsIntoNumbers) {
    struct Case {
        std::vector<int32_t> values;
        std::vector<int32_t> cells;
    };
    const Case cases[] = {
        {{64, -32, 0}, {2, -2, 0}},
        {{64, 5, 0}, {64, 5, 0}},
        {{16, 32, -16}, {0, 1, -1}},
    };
    for (bool le : {true, false}) {
        for (const Case& c : cases) {
            fmp::Map m = BasicMap(3, 1);
            m.header.byteorder = le ? 1 : 0;
            Load(m);
            // mapcurlyr picks the layer that MapLoadMAR fills. Layer 0 stays 0, as the last check
            // shows.
            map.mapcurlyr = 1;
            dir.write("cells.mar", maptest::Str(fmp::EncodeMAR(c.values, le)));
            map.MapLoadMAR("cells.mar");
            EXPECT_EQ(map.maperror, 0);
            std::vector<int32_t> got;
            for (int col = 0; col < 3; ++col) got.push_back(map.mappt.get(col, 0, 1));
            EXPECT_EQ(got, c.cells);
            EXPECT_EQ(map.mappt.get(0, 0, 0), 0);
        }
    }
}

}  // namespace
