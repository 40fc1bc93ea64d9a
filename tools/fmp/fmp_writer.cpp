/*
 * Serialises a Map into an IFF container: FORM, a big-endian length, the type FMAP, then chunks
 * each with a four-character id and a big-endian length. BuildChunks encodes the header first,
 * then only the palette, blocks, animations, graphics and layers the map holds, each through its
 * own Encode function; Assemble wraps them and WriteBytes stores the result. Numbers inside the
 * chunks follow the header's byte order through ByteSink, while container lengths are always
 * big-endian. Map type 0 stores graphic references, cells and frame positions as byte offsets
 * rather than indices, and values that must fit 16 bits raise WriteError when they do not.
 */
#include "fmp/fmp_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "tilemap/pixel_depth.hpp"

namespace fmp {

namespace {

// Only byteorder 1 writes little-endian; any other value writes big-endian.
bool LittleEndian(const Header& h) { return h.byteorder == 1; }

int NumBlocks(const Map& m) {
    // A negative header count means the count of the vector; otherwise the header value is written
    // as given, even if it differs from the vector.
    return m.header.numblockstr >= 0 ? m.header.numblockstr : static_cast<int>(m.blocks.size());
}

int NumGraphics(const Map& m) {
    return m.header.numblockgfx >= 0 ? m.header.numblockgfx : static_cast<int>(m.graphics.size());
}

// Bytes per graphic as map type 0 counts them (depth 15 takes two bytes).
int64_t GraphicBytes(const Header& h) {
    int64_t area = int64_t{h.blockwidth} * h.blockheight;
    // Depth 15 needs its own case because 15 / 8 would give one byte; a 16 x 16 graphic at depth
    // 24 takes 768 bytes.
    return h.depth == 15 ? area * 2 : area * (h.depth / 8);
}

int32_t CheckedShort(int64_t v, const char* what) {
    if (v < -32768 || v > 32767) {
        throw WriteError(std::string(what) + " value " + std::to_string(v) + " does not fit a short");
    }
    return static_cast<int32_t>(v);
}

int32_t GraphicField(const Map& m, int32_t g) {
    if (m.header.maptype != 0) return g;
    // Other map types keep the graphic index; in type 0 graphic 3 of 16 x 16 at depth 8 becomes
    // 768.
    return static_cast<int32_t>(int64_t{g} * GraphicBytes(m.header));
}

// A cell as the map type stores it.
int32_t StoredCell(const Map& m, int32_t v) {
    if (m.header.maptype != 0) return CheckedShort(v, "cell");
    // Negative cells are scaled by 16 and others by blockstrsize, so with blockstrsize 32 cell 5
    // becomes 160 and cell -2 becomes -32; the product must still fit a short.
    int64_t stored = v < 0 ? int64_t{v} * 16 : int64_t{v} * m.header.blockstrsize;
    return CheckedShort(stored, "cell offset");
}

void EncodeRunLengthRow(ByteSink& out, const int32_t* row, int n) {
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && row[i + run] == row[i] && run < 32767) ++run;
        // A run of three or more is written as its negated length and the value, so 7 7 7 7
        // becomes -4 7.
        if (run >= 3) {
            out.s16(-run);
            out.s16(row[i]);
            i += run;
            continue;
        }
        // Literals up to the start of the next run of three or more.
        int start = i;
        // The loop always advances at least once, because a run of three at i would have been
        // taken above; it stops before any three equal cells so they are run-encoded next, so 1 2
        // 5 5 5 becomes 2 1 2 then -3 5.
        while (i < n && i - start < 32767) {
            if (i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
            ++i;
        }
        out.s16(i - start);
        for (int k = start; k < i; ++k) out.s16(row[k]);
    }
}

}  // namespace

// ---- ByteSink ----------------------------------------------------------------

void ByteSink::s16(int v) {
    // The cast keeps the low 16 bits in two's complement, so -1 writes FF FF.
    uint16_t u = static_cast<uint16_t>(v);
    if (le_) {
        u8(u & 0xFF);
        u8(u >> 8);
    } else {
        u8(u >> 8);
        u8(u & 0xFF);
    }
}

void ByteSink::s32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    if (le_) {
        for (int s = 0; s < 32; s += 8) u8((u >> s) & 0xFF);
    } else {
        for (int s = 24; s >= 0; s -= 8) u8((u >> s) & 0xFF);
    }
}

void ByteSink::be32(uint32_t v) {
    // Ignores the sink's byte order, for the container lengths.
    for (int s = 24; s >= 0; s -= 8) u8((v >> s) & 0xFF);
}

void ByteSink::text(const std::string& s) {
    for (char c : s) u8(static_cast<unsigned char>(c));
}

// ---- model helpers -------------------------------------------------------------

Graphic Graphic::Filled(int w, int h, uint32_t argb) {
    Graphic g;
    g.argb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), argb);
    return g;
}

Graphic Graphic::Raw(std::vector<uint8_t> bytes) {
    Graphic g;
    g.raw = std::move(bytes);
    return g;
}

std::vector<int32_t>& Map::layer(int n) {
    // A layer is created on first access as width x height zero cells, with negative dimensions
    // counted as 0; its size is fixed then, so a later header change makes EncodeLayer reject it.
    if (n < 0 || n > 7) throw WriteError("layer " + std::to_string(n) + " is not 0 to 7");
    auto& slot = layers[static_cast<size_t>(n)];
    if (!slot) {
        slot.emplace(static_cast<size_t>(std::max(0, header.width)) *
                         static_cast<size_t>(std::max(0, header.height)),
                     0);
    }
    return *slot;
}

// ---- chunks ------------------------------------------------------------------------

std::vector<uint8_t> EncodeHeader(const Header& h, int numblockstr, int numblockgfx) {
    ByteSink out(LittleEndian(h));
    out.u8(h.major);
    out.u8(h.minor);
    out.u8(h.byteorder);
    out.u8(h.maptype);
    out.s16(h.width);
    out.s16(h.height);
    out.s16(h.reserved1);
    out.s16(h.reserved2);
    out.s16(h.blockwidth);
    out.s16(h.blockheight);
    out.s16(h.depth);
    out.s16(h.blockstrsize);
    // The counts come in separately so that derived counts can replace negative header values.
    out.s16(numblockstr);
    out.s16(numblockgfx);
    out.u8(h.trans8);
    out.u8(h.transr);
    out.u8(h.transg);
    out.u8(h.transb);
    // A negative gap defaults to the block size.
    out.s16(h.gapx >= 0 ? h.gapx : h.blockwidth);
    out.s16(h.gapy >= 0 ? h.gapy : h.blockheight);
    out.s16(h.staggerx);
    out.s16(h.staggery);
    out.s16(h.clickmask);
    out.s16(0);
    std::vector<uint8_t> bytes = std::move(out.bytes());
    // The header is cut or zero-padded to h.size bytes, and a size of zero or less leaves it
    // empty.
    bytes.resize(static_cast<size_t>(std::max(0, h.size)), 0);
    return bytes;
}

std::vector<uint8_t> EncodeBlocks(const Map& m) {
    ByteSink out(LittleEndian(m.header));
    for (const Block& b : m.blocks) {
        out.s32(GraphicField(m, b.bg));
        out.s32(GraphicField(m, b.fg));
        out.s32(GraphicField(m, b.fg2));
        out.s32(GraphicField(m, b.fg3));
        out.s32(b.user1);
        out.s32(b.user2);
        out.s16(b.user3);
        out.s16(b.user4);
        out.u8(b.user5);
        out.u8(b.user6);
        out.u8(b.user7);
        // Flags pack from the low bit up: tl 0x01, tr 0x02, bl 0x04, br 0x08, trigger 0x10 and the
        // unused flags 0x20 to 0x80.
        out.u8((b.tl ? 0x01 : 0) | (b.tr ? 0x02 : 0) | (b.bl ? 0x04 : 0) | (b.br ? 0x08 : 0) |
               (b.trigger ? 0x10 : 0) | (b.unused1 ? 0x20 : 0) | (b.unused2 ? 0x40 : 0) |
               (b.unused3 ? 0x80 : 0));
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> EncodeAnims(const Map& m) {
    // A copy, so the end marker can be appended without changing the map.
    std::vector<Anim> structs = m.anims;
    if (m.anim_end_marker) structs.push_back(Anim{.type = kAnimEnd});
    // The chunk length, 4 bytes per frame and 16 per structure, is needed before writing because
    // type 0 positions are measured from the chunk end.
    const int32_t length = static_cast<int32_t>(m.frames.size() * 4 + structs.size() * 16);
    const bool type0 = m.header.maptype == 0;
    // Type 0 keeps frame positions as byte offsets back from the chunk end.
    auto position = [&](int32_t i) { return type0 ? 4 * i - length : i; };

    ByteSink out(LittleEndian(m.header));
    // Type 0 stores each frame value multiplied by 32.
    for (int32_t f : m.frames) out.s32(type0 ? static_cast<int32_t>(int64_t{f} * 32) : f);
    // Animation 1 is the last structure in the chunk.
    for (auto it = structs.rbegin(); it != structs.rend(); ++it) {
        out.u8(it->type);
        out.u8(it->delay);
        out.u8(it->count);
        out.u8(it->user);
        out.s32(position(it->cur));
        out.s32(position(it->start));
        out.s32(position(it->end));
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> EncodePixel(int depth, uint32_t argb) {
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (depth) {
        case 15: {
            // 5:5:5 for depth 15 and 5:6:5 for 16, both high byte first whatever the header's byte
            // order; pure red at depth 16 is F8 00. Depth 32 writes a zero byte before red, green
            // and blue.
            int v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)};
        }
        case 16: {
            int v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF)};
        }
        case 24: return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        case 32: return {0, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        default: throw WriteError("no pixel encoding for depth " + std::to_string(depth));
    }
}

std::vector<uint8_t> EncodeGraphics(const Map& m) {
    const Header& h = m.header;
    const size_t pixels = static_cast<size_t>(std::max(0, h.blockwidth)) *
                          static_cast<size_t>(std::max(0, h.blockheight));
    std::vector<uint8_t> out;
    for (size_t i = 0; i < m.graphics.size(); ++i) {
        const Graphic& g = m.graphics[i];
        // Raw bytes are copied as they are, skipping the size and depth checks.
        if (!g.raw.empty()) {
            out.insert(out.end(), g.raw.begin(), g.raw.end());
            continue;
        }
        if (g.argb.size() != pixels) {
            throw WriteError("graphic " + std::to_string(i) + " has " + std::to_string(g.argb.size()) +
                             " pixels, the block size needs " + std::to_string(pixels));
        }
        // The depth check runs before any pixel of this graphic is written.
        if (fmp_format::BytesPerPixel(h.depth) == 0) {
            throw WriteError("no pixel encoding for depth " + std::to_string(h.depth));
        }
        // Pixels with alpha zero are written as this colour, or as trans8 at depth 8.
        const uint32_t trans = (uint32_t(h.transr & 0xFF) << 16) | (uint32_t(h.transg & 0xFF) << 8) |
                               uint32_t(h.transb & 0xFF);
        for (uint32_t px : g.argb) {
            if (h.depth == 8) {
                if (g.argb_is_index) {
                    // Index pixels take their low byte directly and ignore alpha.
                    out.push_back(static_cast<uint8_t>(px & 0xFF));
                    continue;
                }
                if ((px >> 24) == 0) {
                    out.push_back(static_cast<uint8_t>(h.trans8));
                    continue;
                }
                int found = -1;
                // Linear search over at most 256 palette triples; the first match wins, and the
                // transparent index is skipped so an opaque pixel never takes it.
                for (size_t k = 0; k + 2 < m.palette.size() && k / 3 < 256; k += 3) {
                    uint32_t c = (uint32_t(m.palette[k]) << 16) | (uint32_t(m.palette[k + 1]) << 8) |
                                 m.palette[k + 2];
                    if (c == (px & 0xFFFFFF) && static_cast<int>(k / 3) != h.trans8) {
                        found = static_cast<int>(k / 3);
                        break;
                    }
                }
                if (found < 0) throw WriteError("colour not in the palette: " + std::to_string(px));
                out.push_back(static_cast<uint8_t>(found));
                continue;
            }
            std::vector<uint8_t> bytes = EncodePixel(h.depth, (px >> 24) == 0 ? trans : px);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
    }
    return out;
}

std::vector<uint8_t> EncodeLayer(const Map& m, const std::vector<int32_t>& cells) {
    const Header& h = m.header;
    const size_t w = static_cast<size_t>(std::max(0, h.width));
    const size_t rows = static_cast<size_t>(std::max(0, h.height));
    // The cell count must equal width x height, as in Map::layer.
    if (cells.size() != w * rows) {
        throw WriteError("layer has " + std::to_string(cells.size()) + " cells, the map needs " +
                         std::to_string(w * rows));
    }
    std::vector<int32_t> stored(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) stored[i] = StoredCell(m, cells[i]);

    ByteSink out(LittleEndian(h));
    // Type 2 run-length encodes each row separately, so runs never cross a row; other types write
    // one short per cell.
    if (h.maptype == 2) {
        for (size_t r = 0; r < rows; ++r) {
            EncodeRunLengthRow(out, stored.data() + r * w, static_cast<int>(w));
        }
    } else {
        for (int32_t v : stored) out.s16(v);
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> EncodeMAR(const std::vector<int32_t>& cells, bool little_endian) {
    ByteSink out(little_endian);
    // Cells are only range-checked, without the type 0 scaling of EncodeLayer.
    for (int32_t v : cells) out.s16(CheckedShort(v, "cell"));
    return std::move(out.bytes());
}

std::vector<Chunk> BuildChunks(const Map& m) {
    std::vector<Chunk> chunks;
    // The header always comes first; any other chunk appears only when the map holds data for it,
    // and ANDT when either animations or frames exist.
    chunks.push_back({"MPHD", EncodeHeader(m.header, NumBlocks(m), NumGraphics(m))});
    if (!m.palette.empty()) chunks.push_back({"CMAP", m.palette});
    if (!m.blocks.empty()) chunks.push_back({"BKDT", EncodeBlocks(m)});
    if (!m.anims.empty() || !m.frames.empty()) chunks.push_back({"ANDT", EncodeAnims(m)});
    if (!m.graphics.empty()) chunks.push_back({"BGFX", EncodeGraphics(m)});
    static const char* const kLayerIds[8] = {"BODY", "LYR1", "LYR2", "LYR3",
                                             "LYR4", "LYR5", "LYR6", "LYR7"};
    for (size_t n = 0; n < m.layers.size(); ++n) {
        // Absent layers are skipped and the others keep the id of their slot, so LYR3 can follow
        // BODY directly.
        if (m.layers[n]) chunks.push_back({kLayerIds[n], EncodeLayer(m, *m.layers[n])});
    }
    return chunks;
}

std::vector<uint8_t> Assemble(const std::vector<Chunk>& chunks) {
    ByteSink body(false);
    body.text("FMAP");
    for (const Chunk& c : chunks) {
        std::string id = c.id;
        // Shorter ids are padded with spaces and longer ones cut to four characters.
        id.resize(4, ' ');
        body.text(id);
        body.be32(static_cast<uint32_t>(c.data.size()));
        body.append(c.data);
    }
    ByteSink out(false);
    out.text("FORM");
    // The FORM length covers FMAP and every chunk, not the eight bytes of FORM and its own length.
    out.be32(static_cast<uint32_t>(body.bytes().size()));
    out.append(body.bytes());
    return std::move(out.bytes());
}

std::vector<uint8_t> Serialise(const Map& map) { return Assemble(BuildChunks(map)); }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The unique_ptr closes the file on every path, including the throws below.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) throw WriteError("cannot open " + path + " for writing");
    // An empty byte vector skips fwrite and leaves an empty file.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
        throw WriteError("cannot write " + path);
    }
    // The flush result is checked so that a buffered write error is reported as WriteError.
    if (std::fflush(f.get()) != 0) throw WriteError("cannot write " + path);
}

void WriteFile(const std::string& path, const Map& map) { WriteBytes(path, Serialise(map)); }

}  // namespace fmp
