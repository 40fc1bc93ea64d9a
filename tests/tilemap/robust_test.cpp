// Files that are missing, cut short or whose lengths lie: the load stops or
// goes on in order, keeps what it decoded and says what went wrong.
#include <filesystem>
#include <functional>

#include "map_fixture.hpp"

namespace {

using maptest::BasicMap;
using maptest::MapTest;
using Bytes = std::vector<uint8_t>;

class Robust : public MapTest {
protected:
    // The base setup runs first, and the 640 x 480 graphics mode gives the draws in Exercise a
    // screen to draw on.
    void SetUp() override {
        MapTest::SetUp();
        plat::Graphics(640, 480, 0, 60, 0);
    }

    // A complete map using every chunk kind.
    static fmp::Map Full() {
        // Full is a 4 x 3, 8-bit map. Each graphic's colour is a palette entry: 0xFF0A141E is
        // entry 1 (10, 20, 30) and 0xFF28323C is entry 2 (40, 50, 60), with entry 0 being 255, 0,
        // 255.
        fmp::Map m = BasicMap(4, 3);
        m.header.depth = 8;
        m.palette = {255, 0, 255, 10, 20, 30, 40, 50, 60};
        m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF0A141E));
        m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF28323C));
        m.blocks.resize(3);
        // Block 1's user1 of 7 is what the cut test checks once the block chunk is whole.
        m.blocks[1] = {.bg = 1, .user1 = 7, .tl = true};
        m.blocks[2] = {.bg = 0, .fg = 1, .user2 = 2};
        m.anims.push_back({.type = 1, .delay = 1, .start = 0, .end = 2});
        m.frames = {1, 2};
        // Each layer holds 12 cells, row by row. Cell (3, 0) of layer 0 is -1, an animation
        // reference rather than a block.
        m.layer(0) = {0, 1, 2, -1, 1, 1, 1, 1, 2, 2, 0, 0};
        // The 2 at cell (3, 0) is what the tests read back as get(3, 0, 1).
        m.layer(1) = {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1, 0};
        // Layer 2 differs from a default only at cell (0, 0). That lets a test tell whether the
        // LYR2 chunk was applied.
        m.layer(2) = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return m;
    }

    // Counts every CloseFile entry in the journal. Callers clear the journal before a load, so the
    // count belongs to that load alone.
    int Closes() {
        int n = 0;
        for (const auto& e : plat::GetJournal().files) n += e.op == "CloseFile" ? 1 : 0;
        return n;
    }

    // Every query, the animations and a draw, on whatever was loaded.
    void Exercise() {
        // Exercise asserts nothing. A partly loaded map passes if it runs every query, animation
        // step and draw without failing or throwing. Columns -1, mapwidth and mapwidth + 1 (and
        // the same rows) lie outside the map, and +5 puts each pixel query 5 pixels inside a
        // 32-pixel tile, so c = -1 gives x = -27.
        map.MapInitAnims();
        for (int i = 0; i < 3; ++i) map.MapUpdateAnims();
        for (int layer = 0; layer < 3; ++layer) {
            map.mapcurlyr = layer;
            for (int r = -1; r <= map.mapheight + 1; ++r) {
                for (int c = -1; c <= map.mapwidth + 1; ++c) {
                    map.MapGetBlock(c, r);
                    map.MapGetBlockInPixels(c * 32 + 5, r * 32 + 5);
                    map.MapCollision(c * 32 + 5, r * 32 + 5);
                    map.MapPPCollision(c * 32 + 5, r * 32 + 5);
                }
            }
            map.MapDrawBGT(-40, -40, 0, 0, 640, 480);
            map.MapDrawRow(0, 0, 0, 0, 640, 480, 1);
        }
        // The current layer is set back to 0, so code after Exercise reads the first layer.
        map.mapcurlyr = 0;
    }
};

TEST_F(Robust, MissingFileSetsTheOpenErrorAndNamesTheFile) {
    // The backslashes are part of the name, and the printed line must contain that name exactly as
    // given.
    map.MapLoad("data\\levels\\99.fmp", 2);
    EXPECT_EQ(map.maperror, MAPERR_OPEN);
    ASSERT_EQ(backend->printed().size(), 1u);
    EXPECT_NE(backend->printed()[0].find("data\\levels\\99.fmp"), std::string::npos);
    EXPECT_TRUE(map.mappt.empty());
    // A failed load leaves no map, and MapLoadMAR then fails on its own missing file. Each failure
    // adds one printed line.
    map.MapLoadMAR("nothing.mar");
    EXPECT_EQ(map.maperror, MAPERR_OPEN);
    EXPECT_EQ(backend->printed().size(), 2u);
    // A folder is no map file.
    std::filesystem::create_directories(dir.path() / "folder.fmp");
    // The map is reset so the MAPERR_OPEN checked next can only come from opening the folder.
    map = MappyMap{};
    map.MapLoad("folder.fmp", 2);
    EXPECT_EQ(map.maperror, MAPERR_OPEN);
}

TEST_F(Robust, EveryCutOfAFileStopsInOrderAndKeepsWhatWasDecoded) {
    // whole is the reference load, kept for comparing fields that a cut file still decodes.
    const Bytes full = fmp::Serialise(Full());
    LoadBytes(full);
    ASSERT_EQ(map.maperror, 0);
    const MappyMap whole = map;

    // Where each chunk's data ends, to know what a cut keeps.
    std::vector<std::pair<std::string, size_t>> ends;
    // Chunk heads start at 12, after "FORM", its 4-byte length and "FMAP". Each head is a 4-byte
    // id plus a big-endian length, so the bytes 00 00 08 00 give 2048, and that chunk's data ends
    // at pos + 8 + 2048.
    for (size_t pos = 12; pos + 8 <= full.size();) {
        const size_t len = size_t{full[pos + 4]} << 24 | size_t{full[pos + 5]} << 16 |
                           size_t{full[pos + 6]} << 8 | full[pos + 7];
        ends.push_back({std::string(full.begin() + static_cast<long>(pos), full.begin() + static_cast<long>(pos) + 4),
                        pos + 8 + len});
        pos += 8 + len;
    }
    // A chunk counts as decoded only if all its data lies before the cut. An id that is not in the
    // file counts as not decoded.
    auto decoded = [&](const std::string& id, size_t cut) {
        for (auto& [chunk, end] : ends)
            if (chunk == id) return end <= cut;
        return false;
    };

    // Every prefix, from the empty file to one byte short, must end as MAPERR_TRUNCATED. Each must
    // also print one line naming t.fmp and close the file exactly once.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        plat::GetJournal().files.clear();
        const size_t printed = backend->printed().size();
        LoadBytes(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        SCOPED_TRACE("cut at " + std::to_string(cut));
        ASSERT_EQ(map.maperror, MAPERR_TRUNCATED);
        ASSERT_EQ(backend->printed().size(), printed + 1);
        EXPECT_NE(backend->printed().back().find("t.fmp"), std::string::npos);
        EXPECT_EQ(Closes(), 1);
        if (decoded("MPHD", cut)) {
            EXPECT_EQ(map.mapwidth, 4);
            // Five columns for a width of 4: the cell store keeps one column beyond the map's
            // width.
            EXPECT_EQ(map.mappt.columns(), 5);
        }
        if (decoded("BKDT", cut)) {
            EXPECT_EQ(map.blks[1].user1, 7);
        }
        if (decoded("ANDT", cut)) {
            EXPECT_EQ(map.aniseq, whole.aniseq);
        }
        if (decoded("BGFX", cut)) {
            EXPECT_TRUE(map.tilegfx[1]);
        }
        if (decoded("LYR1", cut)) {
            EXPECT_EQ(map.mappt.get(3, 0, 1), 2);
        }
        // A layer chunk that is not whole is not applied. Cell (0, 0) stays 0 even when the cut
        // leaves that cell's bytes in the file.
        if (!decoded("LYR2", cut)) {
            EXPECT_EQ(map.mappt.get(0, 0, 2), 0);
        }
        Exercise();
    }
}

TEST_F(Robust, LengthsThatDoNotFitTheirDataAreReportedAndTheLoadStaysInTheFile) {
    // Each case builds fresh chunks, so no edit carries over to the next case.
    auto chunks = [] { return fmp::BuildChunks(Full()); };
    // Writes len big-endian into the head at chunk_at. Offset 0 is the FORM length and offset 12
    // is the first chunk's length.
    auto set_len = [](Bytes& file, size_t chunk_at, uint32_t len) {
        for (int i = 0; i < 4; ++i) file[chunk_at + 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(len >> (24 - 8 * i));
    };
    struct Case {
        std::string name;
        std::function<Bytes()> make;
        int error;
    };
    const Case cases[] = {
        {"negative chunk length",
         [&] {
             Bytes f = fmp::Assemble(chunks());
             // With the top bit set, the value is negative as a signed 32-bit length. That is
             // reported as a bad length, not as a truncation.
             set_len(f, 12, 0x80000010u);
             return f;
         },
         MAPERR_BADLENGTH},
        {"chunk length past the end of the file",
         [&] {
             Bytes f = fmp::Assemble(chunks());
             // This length is positive but runs past the end of the file, so it counts as
             // truncated.
             set_len(f, 12, 0x7FFFFFF0u);
             return f;
         },
         MAPERR_TRUNCATED},
        {"FORM length shorter than the chunks",
         [&] {
             Bytes f = fmp::Assemble(chunks());
             set_len(f, 0, 60);
             return f;
         },
         MAPERR_BADLENGTH},
        {"FORM length leaving less than a chunk head",
         [&] {
             auto c = chunks();
             Bytes f = fmp::Assemble(c);
             // The FORM length covers three extra bytes after the last chunk, fewer than the 8 a
             // chunk head needs.
             f.insert(f.end(), {1, 2, 3});
             set_len(f, 0, static_cast<uint32_t>(f.size() - 8));
             return f;
         },
         MAPERR_BADLENGTH},
        // Too short to hold "FMAP" itself: no chunk is framed at all.
        {"FORM length 0", [&] { Bytes f = fmp::Assemble(chunks()); set_len(f, 0, 0); return f; },
         MAPERR_BADLENGTH},
        {"FORM length 3", [&] { Bytes f = fmp::Assemble(chunks()); set_len(f, 0, 3); return f; },
         MAPERR_BADLENGTH},
        {"FORM length beyond the file",
         [&] {
             Bytes f = fmp::Assemble(chunks());
             // The FORM length should be size - 8. Giving the whole size claims 8 bytes more than
             // the file holds.
             set_len(f, 0, static_cast<uint32_t>(f.size()));
             return f;
         },
         MAPERR_TRUNCATED},
        {"header of 20 bytes",
         [&] {
             auto c = chunks();
             // At 20 bytes the header is below 24, which holds no header at all.
             c[0].data.resize(20);
             return fmp::Assemble(c);
         },
         MAPERR_BADLENGTH},
        {"block structures cut short",
         [&] {
             auto c = chunks();
             for (auto& x : c)
                 if (x.id == "BKDT") x.data.resize(40);
             return fmp::Assemble(c);
         },
         MAPERR_BADLENGTH},
        {"layer cut short",
         [&] {
             auto c = chunks();
             for (auto& x : c)
                 if (x.id == "LYR1") x.data.resize(9);
             return fmp::Assemble(c);
         },
         MAPERR_BADLENGTH},
        {"graphics cut short",
         [&] {
             auto c = chunks();
             for (auto& x : c)
                 if (x.id == "BGFX") x.data.resize(1500);
             return fmp::Assemble(c);
         },
         MAPERR_TRUNCATED},
        {"animations without an end marker",
         [&] {
             auto c = chunks();
             for (auto& x : c)
                 if (x.id == "ANDT") x.data.resize(x.data.size() - 16);  // drops animation 1
             for (auto& x : c)
                 if (x.id == "ANDT") x.data[x.data.size() - 16] = 3;       // the marker, retyped
             return fmp::Assemble(c);
         },
         MAPERR_BADLENGTH},
        {"animation chunk of 3 bytes",
         [&] {
             auto c = chunks();
             for (auto& x : c)
                 if (x.id == "ANDT") x.data = {1, 2, 3};
             return fmp::Assemble(c);
         },
         MAPERR_BADLENGTH},
    };
    // Each case is checked for its own error. The map it leaves must then survive Exercise.
    for (const Case& c : cases) {
        LoadBytes(c.make());
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.maperror, c.error);
        Exercise();
    }
}

// Maps that would load but play wrong: tiles of a depth no graphic can be
// decoded from (the ground would be invisible), and a layer holding more
// cells than the header's width and height (its rows would be sheared).
TEST_F(Robust, UnknownTileDepthsAndLayersLongerThanTheHeaderAreRefused) {
    struct Case {
        const char* name;
        int depth, maptype, extra_bytes;
        int error;
        // The cell extras follow from the cell sizes: one more 2-byte cell for indices, a row of 4
        // two-byte offsets (8 bytes), or one 4-byte run of two shorts. A single stray byte is less
        // than any cell and is accepted.
        bool line;  // the reader itself prints a line naming the file
    };
    const Case cases[] = {
        {"depth 12", 12, 1, 0, MAPERR_UNSUPPORTED, true},
        {"depth 0", 0, 1, 0, MAPERR_UNSUPPORTED, true},
        {"depth 32, exact layer", 32, 1, 0, 0, false},
        {"one cell more, indices", 32, 1, 2, MAPERR_BADLENGTH, false},
        {"a row more, offsets", 32, 0, 8, MAPERR_BADLENGTH, false},
        {"a run more, run-length", 32, 2, 4, MAPERR_BADLENGTH, false},
        {"a stray byte", 32, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        fmp::Map m = BasicMap(4, 2);
        m.header.depth = c.depth;
        m.header.maptype = c.maptype;
        // 4 x 2 makes 8 cells, so the exact layer has no bytes beyond what the header sizes.
        m.layer(0) = {1, 0, 1, 0, 0, 1, 0, 1};
        auto chunks = fmp::BuildChunks(m);
        for (auto& x : chunks)
            if (x.id == "BODY") x.data.insert(x.data.end(), static_cast<size_t>(c.extra_bytes), 1);
        // A 64-byte graphics chunk goes right after the header, so there is tile data for the
        // depth to apply to.
        chunks.insert(chunks.begin() + 1, {"BGFX", Bytes(64, 1)});
        const size_t printed = backend->printed().size();
        LoadChunks(chunks);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(map.maperror, c.error);
        ASSERT_EQ(backend->printed().size(), printed + (c.line ? 1 : 0));
        if (c.line) {
            EXPECT_NE(backend->printed().back().find("t.fmp"), std::string::npos);
        }
        Exercise();
    }
}

TEST_F(Robust, ChunksAfterAShortChunkAreFoundWhereItsLengthSays) {
    // The block chunk holds 32 bytes but the header wants two structures:
    // only the first is read, and the chunks after it are read from their
    // own places.
    fmp::Map m = BasicMap(2, 1);
    // Only block 0 has a user1 set, so a zero in block 1 shows that its structure was never read.
    m.blocks.resize(2);
    m.blocks[0].user1 = 5;
    m.layer(0) = {1, 0};
    auto chunks = fmp::BuildChunks(m);
    for (auto& c : chunks)
        if (c.id == "BKDT") c.data.resize(32);
    // PADS is an id the reader has no use for, placed before the last chunk. The layer is found
    // only if both PADS and the short block chunk are skipped by their stated lengths.
    chunks.insert(chunks.end() - 1, {"PADS", Bytes(40, 0)});
    LoadChunks(chunks);
    EXPECT_EQ(map.maperror, MAPERR_BADLENGTH);
    EXPECT_EQ(map.blks[0].user1, 5);
    EXPECT_EQ(map.blks[1].user1, 0);
    EXPECT_EQ(map.mappt.get(0, 0, 0), 1);
}

// The walk reads only the low two length bytes, which is enough for the chunks of this small map.
TEST_F(Robust, GraphicsLongerThanTheirChunkAreReadWholeAndTheNextChunkFollowsThem) {
    Bytes file = fmp::Serialise(Full());
    size_t at = 12;
    while (std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4) != "BGFX") {
        at += 8 + (size_t{file[at + 6]} << 8 | file[at + 7]);
    }
    ASSERT_EQ(file[at + 6] << 8 | file[at + 7], 2048);
    // 2000 is 0x07D0, written into those two bytes.
    file[at + 6] = 2000 >> 8;
    file[at + 7] = 2000 & 0xFF;
    LoadBytes(file);
    EXPECT_EQ(map.maperror, MAPERR_BADLENGTH);
    // Pixel (31, 31) of tile 1 is the last byte of the full 2048, so the graphics were read whole.
    // The layer cells that follow show the next chunk was sought after those 2048 bytes.
    EXPECT_EQ(TilePixel(1, 31, 31), 0xFF28323Cu);
    EXPECT_EQ(map.mappt.get(3, 0, 1), 2);
    EXPECT_EQ(map.mappt.get(0, 0, 2), 1);
}

TEST_F(Robust, HeaderLengthsInsideAnOptionalGroupLeaveThatGroupsDefaults) {
    struct Case {
        int size;
        bool colour, gaps;
        int error;
    };
    // Sizes below 29 give no transparent colour (default 255), sizes below 37 give no gaps
    // (default 32), and only 38 brings the click mask. Every size short of 38 ends inside a group
    // and is reported as a bad length.
    const Case cases[] = {{20, false, false, MAPERR_BADLENGTH}, {25, false, false, MAPERR_BADLENGTH},
                          {27, false, false, MAPERR_BADLENGTH}, {29, true, false, MAPERR_BADLENGTH},
                          {35, true, false, MAPERR_BADLENGTH},  {37, true, true, MAPERR_BADLENGTH},
                          {38, true, true, 0}};
    for (const Case& c : cases) {
        fmp::Map m = BasicMap(2, 1);
        m.header.size = c.size;
        m.header.transr = 1;
        m.header.gapx = 50;
        m.header.clickmask = 3;
        m.layer(0) = {4, 5};
        Load(m);
        SCOPED_TRACE(c.size);
        EXPECT_EQ(map.maperror, c.error);
        if (c.size < 24) {
            // Below 24 bytes no header is taken, so no cell store exists to check.
            EXPECT_TRUE(map.mappt.empty());  // no header at all
            continue;
        }
        EXPECT_EQ(map.maptransr, c.colour ? 1 : 255);
        EXPECT_EQ(map.mapblockgapx, c.gaps ? 50 : 32);
        EXPECT_EQ(map.mapclickmask_fld, c.size >= 38 ? 3 : 0);
        // Whatever the header size, the layer after it is still read.
        EXPECT_EQ(map.mappt.get(1, 0, 0), 5);
    }
}

TEST_F(Robust, MoreThanAThousandAnimationsKeepTheFirstThousand) {
    fmp::Map m = BasicMap(1, 1);
    m.blocks.resize(1);
    m.frames = {0};
    // 1200 animations plus the end marker is more structures than the limit of 1000.
    for (int i = 0; i < 1200; ++i) m.anims.push_back({.type = 1, .start = 0, .end = 1});
    Load(m);
    EXPECT_EQ(map.maperror, MAPERR_BADLENGTH);
    // Only 1000 are kept, and anis holds one more entry than that. Init and update must then run
    // on the clipped list.
    EXPECT_EQ(map.mapnumanims, 1000);
    EXPECT_EQ(map.anis.size(), 1001u);
    map.MapInitAnims();
    map.MapUpdateAnims();
    // Exactly 1000 structures, the marker being the last, fit.
    m.anims.resize(999);
    Load(m);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.mapnumanims, 1000);
    EXPECT_EQ(map.anis[1000].antype, ANIM_END);
}

TEST_F(Robust, HeadersTooLargeToHoldAreRefusedBeforeAnythingIsAllocated) {
    // 32767 x 32767 is refused at the header, and the width stays 0.
    fmp::Map m = BasicMap(32767, 32767);
    LoadChunks({{"MPHD", fmp::EncodeHeader(m.header, 0, 0)}});
    EXPECT_EQ(map.maperror, MAPERR_UNSUPPORTED);
    EXPECT_TRUE(map.mappt.empty());
    EXPECT_EQ(map.mapwidth, 0);
    // A map of 400 x 60 with 8 layers is nowhere near the limit.
    m = BasicMap(400, 60);
    LoadChunks({{"MPHD", fmp::EncodeHeader(m.header, 0, 0)}}, 7);
    EXPECT_EQ(map.maperror, 0);
    EXPECT_EQ(map.mappt.layers(), 8);
    // Tiles of more pixels than a tile may have are refused at the header,
    // with a line naming the file; tiles right at the limit load.
    struct TileCase {
        int width, height;
        bool refused;
    };
    // 1024 x 1024 is 1,048,576 pixels and loads, while 1025 x 1024 is 1,049,600 and is refused.
    for (const TileCase& t : {TileCase{32767, 32767, true}, TileCase{1025, 1024, true},
                              TileCase{1024, 1024, false}}) {
        m = BasicMap(2, 1);
        m.header.blockwidth = t.width;
        m.header.blockheight = t.height;
        m.layer(0) = {1, 1};
        auto chunks = fmp::BuildChunks(m);
        chunks[0].data = fmp::EncodeHeader(m.header, 0, 0);
        chunks.insert(chunks.begin() + 1, {"BGFX", Bytes(64, 1)});
        const size_t printed = backend->printed().size();
        LoadChunks(chunks);
        SCOPED_TRACE(std::to_string(t.width) + " x " + std::to_string(t.height));
        if (t.refused) {
            EXPECT_EQ(map.maperror, MAPERR_UNSUPPORTED);
            EXPECT_EQ(map.mapblockwidth, 0);
            EXPECT_TRUE(map.mappt.empty());
            ASSERT_EQ(backend->printed().size(), printed + 1);
            EXPECT_NE(backend->printed().back().find("t.fmp"), std::string::npos);
        } else {
            EXPECT_EQ(map.maperror, 0);
            EXPECT_EQ(map.mappt.get(1, 0, 0), 1);
            EXPECT_EQ(backend->printed().size(), printed);
        }
        Exercise();
    }
    // Negative sizes size nothing and read no cell.
    m = BasicMap(2, 2);
    m.header.width = -5;
    m.header.height = -1;
    // Negative sizes leave no cell store and no blocks, yet no error. The BODY bytes are not read
    // into any cell.
    LoadChunks({{"MPHD", fmp::EncodeHeader(m.header, -7, -3)}, {"BODY", Bytes(8, 1)}});
    EXPECT_EQ(map.maperror, 0);
    EXPECT_TRUE(map.mappt.empty());
    EXPECT_TRUE(map.blks.empty());
    Exercise();
    // A negative highest layer leaves no layer to fill.
    LoadBytes(fmp::Serialise(Full()), -1);
    EXPECT_EQ(map.mappt.layers(), 0);
    Exercise();
}

TEST_F(Robust, DecodersCalledOnTheirOwnNeverReadPastTheFile) {
    fmp::Map m = Full();
    LoadBytes(fmp::Serialise(m));
    // Each decoder gets the same 3-byte stream with a length far larger than the stream, and is
    // sought back to 0 before each call.
    plat::Stream s = StreamOf({1, 2, 3});
    EXPECT_THROW(map.MapDecodeCMAP(s, 1 << 30), plat::StreamReadError);
    // The throw leaves the colour map as the full load built it.
    EXPECT_EQ(map.cmappt.size(), 4u);
    plat::SeekStream(s, 0);
    EXPECT_THROW(map.MapDecodeANDT(s, 1 << 30), plat::StreamReadError);
    plat::SeekStream(s, 0);
    EXPECT_THROW(map.MapDecodeBGFX(s, 10), plat::StreamReadError);
    plat::SeekStream(s, 0);
    EXPECT_THROW(map.MapDecodeLYR(s, 100, 0), plat::StreamReadError);
    plat::SeekStream(s, 0);
    EXPECT_THROW(map.MapDecodeMPHD(s, 24), plat::StreamReadError);
    // After the failed decoders the map still holds the earlier full load, which Exercise then
    // runs on.
    plat::CloseFile(s);
    Exercise();
}

TEST_F(Robust, RawCellFileCutShort) {
    LoadBytes(fmp::Serialise(Full()));
    // Five little-endian cells go into a map of 4 x 3, so the file ends after cell 5 of 12.
    dir.write("cells.mar", maptest::Str(fmp::EncodeMAR({16, 32, 48, 64, 80}, true)));
    map.MapLoadMAR("cells.mar");
    EXPECT_EQ(map.maperror, MAPERR_TRUNCATED);
    EXPECT_EQ(backend->printed().size(), 1u);
    // What was read stays as read.
    EXPECT_EQ(map.mappt.get(0, 0, 0), 16);
    // Cells fill row by row, so the fifth value lands at column 0, row 1.
    EXPECT_EQ(map.mappt.get(0, 1, 0), 80);
    // Cell (1, 1) is past what the file held, so it keeps the 1 from Full's layer 0.
    EXPECT_EQ(map.mappt.get(1, 1, 0), 1);
}

}  // namespace
