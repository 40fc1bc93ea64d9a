// The FMP writer's own rules: run-length coding, chunk layout, and the
// models it refuses to write.
#include "map_fixture.hpp"

namespace {

using maptest::BasicMap;
using maptest::MapTest;
using Bytes = std::vector<uint8_t>;

class Writer : public MapTest {};

TEST_F(Writer, RunLengthRowsAreCompressedAndReadBackExactly) {
    // A row of equal cells is one run: two shorts.
    fmp::Map flat = BasicMap(100, 3);
    flat.header.maptype = 2;
    flat.layer(0).assign(300, 7);
    EXPECT_EQ(fmp::EncodeLayer(flat, flat.layer(0)).size(), 3u * 4u);

    // Rows mixing runs of every length with literals, read back by the map.
    uint32_t seed = 99;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
    for (int trial = 0; trial < 20; ++trial) {
        fmp::Map m = BasicMap(37, 5);
        m.header.maptype = 2;
        m.header.byteorder = trial % 2;
        auto& cells = m.layer(0);
        for (size_t i = 0; i < cells.size();) {
            const size_t run = 1 + next() % (trial % 5 == 0 ? 40 : 4);
            const int32_t v = static_cast<int32_t>(next() % 7) - 2;
            for (size_t k = 0; k < run && i < cells.size(); ++k, ++i) cells[i] = v;
        }
        Load(m);
        ASSERT_EQ(map.maperror, 0);
        for (int i = 0; i < 37 * 5; ++i) {
            ASSERT_EQ(map.mappt.get(i % 37, i / 37, 0), cells[static_cast<size_t>(i)]) << trial << " " << i;
        }
        for (int r = 0; r < 5; ++r) EXPECT_EQ(map.mappt.get(37, r, 0), 0);  // no run past a row
    }
}

TEST_F(Writer, ContainerAndChunkLayout) {
    fmp::Map m = BasicMap(2, 1);
    m.header.size = 24;
    m.layer(0) = {1, -1};
    const Bytes b = fmp::Serialise(m);
    // FORM, length of the rest, FMAP, MPHD of 24 bytes, BODY of 4.
    const Bytes head = {'F', 'O', 'R', 'M', 0, 0, 0, static_cast<uint8_t>(b.size() - 8), 'F', 'M', 'A', 'P',
                        'M', 'P', 'H', 'D', 0, 0, 0, 24};
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 20), head);
    EXPECT_EQ(b.size(), 12u + 8u + 24u + 8u + 4u);
    EXPECT_EQ(Bytes(b.end() - 12, b.end()), (Bytes{'B', 'O', 'D', 'Y', 0, 0, 0, 4, 1, 0, 0xFF, 0xFF}));
    // Type 0 stores offsets: block 1 of 32 bytes, animation 1 as -16.
    m.header.maptype = 0;
    const Bytes t0 = fmp::Serialise(m);
    EXPECT_EQ(Bytes(t0.end() - 4, t0.end()), (Bytes{32, 0, 0xF0, 0xFF}));
    EXPECT_EQ(fmp::EncodeMAR({1, -2}, false), (Bytes{0, 1, 0xFF, 0xFE}));
    EXPECT_EQ(fmp::EncodeMAR({1, -2}, true), (Bytes{1, 0, 0xFE, 0xFF}));
}

TEST_F(Writer, ModelsThatCannotBeWrittenAreRefused) {
    fmp::Map wrong_layer = BasicMap(3, 2);
    wrong_layer.layers[0] = std::vector<int32_t>(5, 0);
    EXPECT_THROW(fmp::Serialise(wrong_layer), fmp::WriteError);

    fmp::Map too_big = BasicMap(1, 1);
    too_big.layer(1) = {40000};
    EXPECT_THROW(fmp::Serialise(too_big), fmp::WriteError);
    too_big.layer(1) = {2000};
    too_big.header.maptype = 0;  // 2000 * 32 bytes does not fit a short either
    EXPECT_THROW(fmp::Serialise(too_big), fmp::WriteError);

    fmp::Map wrong_tile = BasicMap(1, 1);
    wrong_tile.graphics.push_back(fmp::Graphic::Filled(31, 32, 0xFF000000));
    EXPECT_THROW(fmp::Serialise(wrong_tile), fmp::WriteError);

    fmp::Map no_colour = BasicMap(1, 1);
    no_colour.header.depth = 8;
    no_colour.palette = {255, 0, 255, 1, 2, 3};
    no_colour.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF010203));
    EXPECT_NO_THROW(fmp::Serialise(no_colour));
    no_colour.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF010204));
    EXPECT_THROW(fmp::Serialise(no_colour), fmp::WriteError);

    EXPECT_THROW(BasicMap(1, 1).layer(8), fmp::WriteError);
    EXPECT_THROW(fmp::WriteFile((dir.path() / "no" / "such" / "dir.fmp").string(), BasicMap(1, 1)),
                 fmp::WriteError);
}

}  // namespace
