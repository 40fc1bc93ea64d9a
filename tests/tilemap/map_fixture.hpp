// Shared set-up of the tile map tests: a headless platform rooted in a
// scratch folder, and maps written there by the FMP writer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmp/fmp_writer.hpp"
#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"
#include "support/scratch_dir.hpp"
#include "tilemap/tilemap.hpp"

namespace maptest {

inline std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A map of w x h cells of 32 x 32 pixels at depth 32, nothing else.
inline fmp::Map BasicMap(int w, int h) {
    fmp::Map m;
    m.header.width = w;
    m.header.height = h;
    return m;
}

// A solid tile of the header's size.
inline fmp::Graphic Solid(const fmp::Map& m, uint32_t argb) {
    return fmp::Graphic::Filled(m.header.blockwidth, m.header.blockheight, argb);
}

// Bytes of a chunk list with one chunk replaced (by id) or inserted.
inline std::vector<fmp::Chunk> WithChunk(std::vector<fmp::Chunk> chunks, const fmp::Chunk& c) {
    for (auto& x : chunks) {
        if (x.id == c.id) {
            x = c;
            return chunks;
        }
    }
    chunks.push_back(c);
    return chunks;
}

class MapTest : public ::testing::Test {
protected:
    void SetUp() override { backend = &plat::InstallHeadless({.root = dir.str()}); }

    // Loads bytes written to "t.fmp" into a fresh map.
    MappyMap& LoadBytes(const std::vector<uint8_t>& bytes, int maxlayer = 2) {
        dir.write("t.fmp", Str(bytes));
        map = MappyMap{};
        map.MapLoad("t.fmp", maxlayer);
        return map;
    }
    MappyMap& Load(const fmp::Map& m, int maxlayer = 2) { return LoadBytes(fmp::Serialise(m), maxlayer); }
    MappyMap& LoadChunks(const std::vector<fmp::Chunk>& chunks, int maxlayer = 2) {
        return LoadBytes(fmp::Assemble(chunks), maxlayer);
    }

    // A stream over the given bytes, for the number readers.
    plat::Stream StreamOf(const std::vector<uint8_t>& bytes) {
        dir.write("s.bin", Str(bytes));
        return plat::ReadFile("s.bin");
    }

    // Pixel (x, y) of frame 0 of graphic g as the map holds it.
    uint32_t TilePixel(int g, int x, int y) {
        plat::Pixmap p = plat::LockImage(map.tilegfx.at(static_cast<size_t>(g)), 0, 1, 1);
        EXPECT_TRUE(p) << "graphic " << g;
        uint32_t v = p ? plat::ReadPixel(p, x, y) : 0;
        plat::UnlockImage(map.tilegfx.at(static_cast<size_t>(g)), 0);
        return v;
    }

    testing_support::ScratchDir dir;
    plat::HeadlessBackend* backend = nullptr;
    MappyMap map;
};

}  // namespace maptest
