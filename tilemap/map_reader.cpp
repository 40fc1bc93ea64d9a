// FMP map file reader: the FORM container, header, palette, block structures,
// animations and layers (block graphics: map_gfx.cpp), and raw cell files.
#include <algorithm>
#include <array>
#include <cstring>

#include "tilemap/map_arith.hpp"
#include "tilemap/map_stream.hpp"
#include "tilemap/tilemap.hpp"

using namespace tilemap_detail;

namespace tilemap_detail {

int64_t Available(const plat::Stream& stream) {
    return std::max<int64_t>(0, plat::StreamSize(stream) - plat::StreamPos(stream));
}

void Skip(const plat::Stream& stream, int64_t n) {
    if (n <= 0) return;
    const int64_t pos = plat::StreamPos(stream);
    const int64_t size = plat::StreamSize(stream);
    if (n > size - pos) {
        plat::SeekStream(stream, size);
        throw plat::StreamReadError{};
    }
    plat::SeekStream(stream, pos + n);
}

void SkipTo(const plat::Stream& stream, int64_t position) {
    Skip(stream, position - plat::StreamPos(stream));
}

}  // namespace tilemap_detail

namespace {

const char kUnsupportedLine[] = "Sorry, unsupported use FMP0.5 or FMP1.0 for now";

using ChunkId = std::array<char, 4>;

bool Is(const ChunkId& id, const char* name) { return std::memcmp(id.data(), name, 4) == 0; }

// Bytes of one graphic as map type 0 offsets count them.
int64_t GraphicBytes(const MappyMap& m) {
    const int64_t area = int64_t{m.mapblockwidth} * m.mapblockheight;
    return m.mapdepth == 15 ? area * 2 : area * (m.mapdepth / 8);
}

// Divides a type-0 offset; a zero divisor cannot turn offsets into numbers,
// so the value stays as read.
int32_t OffsetToIndex(int64_t value, int64_t divisor) {
    return divisor == 0 ? Wrap(value) : Wrap(value / divisor);
}

}  // namespace

// ---- numbers ---------------------------------------------------------------------

int MappyMap::MapReadByte(const plat::Stream& stream) { return plat::ReadByte(stream); }

int MappyMap::MapReadShort(const plat::Stream& stream) {
    const int b0 = plat::ReadByte(stream);
    const int b1 = plat::ReadByte(stream);
    int v = mapislsb == 1 ? b0 + 256 * b1 : 256 * b0 + b1;
    return v > 32767 ? v - 65536 : v;
}

int MappyMap::MapReadLong(const plat::Stream& stream) {
    uint32_t b[4];
    for (uint32_t& x : b) x = static_cast<uint32_t>(plat::ReadByte(stream));
    const uint32_t v = mapislsb == 1 ? b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24
                                     : b[3] | b[2] << 8 | b[1] << 16 | b[0] << 24;
    return static_cast<int32_t>(v);
}

int MappyMap::MapGetcksz(const plat::Stream& stream) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint32_t>(plat::ReadByte(stream));
    return static_cast<int32_t>(v);
}

// ---- the container -------------------------------------------------------------------

int MappyMap::MapLoad(const std::string& path, int maxlayer) {
    mapmaxlayers = maxlayer;
    mapcurlyr = 0;
    mapnumanims = 0;
    mapblockstaggerx = 0;
    mapblockstaggery = 0;

    plat::Stream stream = plat::ReadFile(path);
    if (!stream) {
        maperror = MAPERR_OPEN;
        plat::Print("Cannot open map file " + path);
        return 0;
    }
    try {
        static const char kForm[] = "FORM";
        static const char kFmap[] = "FMAP";
        for (int i = 0; i < 4; ++i) {
            if (MapReadByte(stream) != static_cast<unsigned char>(kForm[i])) maperror = MAPERR_NOTFMP;
        }
        int64_t remaining = static_cast<uint32_t>(MapGetcksz(stream));
        for (int i = 0; i < 4; ++i) {
            if (MapReadByte(stream) != static_cast<unsigned char>(kFmap[i])) maperror = MAPERR_NOTFMP;
        }
        remaining -= 4;
        // A FORM length of 0 to 3 does not even cover "FMAP": no chunk is
        // framed, and an empty map must not pass for a good one.
        if (remaining < 0) maperror = MAPERR_BADLENGTH;

        const int64_t file_size = plat::StreamSize(stream);
        while (remaining > 0) {
            // A FORM length that leaves no room for a chunk head does not
            // frame the chunks; stop rather than read beyond it.
            if (remaining < 8) {
                maperror = MAPERR_BADLENGTH;
                break;
            }
            ChunkId id;
            for (char& c : id) c = static_cast<char>(MapReadByte(stream));
            const int32_t length = MapGetcksz(stream);
            remaining -= int64_t{length} + 8;
            mapchunkdone = 0;
            if (length < 0) {
                // Nothing after a negative length can be found again.
                maperror = MAPERR_BADLENGTH;
                break;
            }
            const int64_t start = plat::StreamPos(stream);
            const int64_t end = start + length;
            if (end > file_size) throw plat::StreamReadError{path};
            if (remaining < 0) maperror = MAPERR_BADLENGTH;  // decoded, but the last one

            if (Is(id, "MPHD")) {
                if (MapDecodeMPHD(stream, length) < 0 && maperror == MAPERR_UNSUPPORTED)
                    plat::Print("Map header not supported (version, type, sizes or colour depth): " + path);
            } else if (Is(id, "CMAP")) {
                MapDecodeCMAP(stream, length);
            } else if (Is(id, "BKDT")) {
                MapDecodeBKDT(stream, length);
            } else if (Is(id, "ANDT")) {
                MapDecodeANDT(stream, length);
            } else if (Is(id, "BGFX")) {
                MapDecodeBGFX(stream, length);
            } else if (Is(id, "BODY")) {
                MapDecodeLYR(stream, length, 0);
            } else {
                static const char* const kLayers[7] = {"LYR1", "LYR2", "LYR3", "LYR4",
                                                       "LYR5", "LYR6", "LYR7"};
                for (int n = 0; n < 7; ++n) {
                    if (Is(id, kLayers[n])) MapDecodeLYR(stream, length, n + 1);
                }
            }
            // Only the graphics decoder reads past a chunk that is shorter
            // than its data (the pixel data is read whole): the next chunk
            // then follows that data, and the FORM count moves with it.
            const int64_t pos = plat::StreamPos(stream);
            if (mapchunkdone != 0 && pos > end) {
                maperror = MAPERR_BADLENGTH;
                remaining -= pos - end;
            } else {
                plat::SeekStream(stream, end);
            }
        }
    } catch (const plat::StreamReadError&) {
        maperror = MAPERR_TRUNCATED;
        plat::Print("Map file ends early: " + path);
    }
    plat::CloseFile(stream);
    return 0;
}

// ---- chunks -----------------------------------------------------------------------------

int MappyMap::MapDecodeMPHD(const plat::Stream& stream, int length) {
    const int64_t start = plat::StreamPos(stream);
    // The fields every header has take 24 bytes; a shorter chunk is no header.
    if (length < 24) {
        maperror = MAPERR_BADLENGTH;
        return -1;
    }
    if (MapReadByte(stream) > 1) {
        maperror = MAPERR_UNSUPPORTED;
        return -1;
    }
    MapReadByte(stream);  // minor version
    mapislsb = MapReadByte(stream) == 1 ? 1 : 0;
    maptype = MapReadByte(stream);
    if (maptype > 3) {
        maperror = MAPERR_UNSUPPORTED;
        return -1;
    }
    int v[10];
    for (int& x : v) x = MapReadShort(stream);
    const int64_t cells = (std::max(v[0], 0) + int64_t{1}) * (std::max(v[1], 0) + int64_t{1}) *
                          std::max<int64_t>(int64_t{mapmaxlayers} + 1, 0);
    const int64_t tile_pixels = int64_t{std::max(v[4], 0)} * std::max(v[5], 0);
    if (cells > kMaxCells || tile_pixels > kMaxTilePixels) {
        maperror = MAPERR_UNSUPPORTED;
        return -1;
    }
    // Tiles of any other depth could not be drawn: the level would play
    // with invisible ground.
    const int depth = v[6];
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        maperror = MAPERR_UNSUPPORTED;
        return -1;
    }
    mapwidth = v[0];
    mapheight = v[1];
    mapblockwidth = v[4];
    mapblockheight = v[5];
    mapdepth = v[6];
    mapblockstrsize = v[7];
    mapnumblockstr = v[8];
    mapnumblockgfx = v[9];
    ResizeMAPPT(mapwidth + 1, mapheight + 1, Wrap(int64_t{mapmaxlayers} + 1));
    tilegfx.resize(static_cast<size_t>(std::max(mapnumblockgfx + 1, 0)));
    blks.resize(static_cast<size_t>(std::max(mapnumblockstr + 1, 0)));

    // The optional groups are read when the length covers them whole; a
    // length that ends inside one leaves its defaults.
    if (length > 24 && length < 28) maperror = MAPERR_BADLENGTH;
    if (length > 28 && length < 36) maperror = MAPERR_BADLENGTH;
    if (length == 37) maperror = MAPERR_BADLENGTH;
    if (length >= 28) {
        maptrans8 = MapReadByte(stream);
        maptransr = MapReadByte(stream);
        maptransg = MapReadByte(stream);
        maptransb = MapReadByte(stream);
    } else {
        maptrans8 = 0;
        maptransr = 255;
        maptransg = 0;
        maptransb = 255;
    }
    if (length >= 36) {
        mapblockgapx = MapReadShort(stream);
        mapblockgapy = MapReadShort(stream);
        mapblockstaggerx = MapReadShort(stream);
        mapblockstaggery = MapReadShort(stream);
    } else {
        mapblockgapx = mapblockwidth;
        mapblockgapy = mapblockheight;
        mapblockstaggerx = 0;
        mapblockstaggery = 0;
    }
    mapclickmask_fld = length >= 38 ? MapReadShort(stream) : 0;
    SkipTo(stream, start + std::max(length, 0));
    mapchunkdone = 1;
    return 0;
}

int MappyMap::MapDecodeCMAP(const plat::Stream& stream, int length) {
    const int64_t wanted = std::max(length, 0);
    const int64_t take = std::min(wanted, Available(stream));
    std::vector<uint8_t> bytes(static_cast<size_t>(take));
    plat::ReadBytes(stream, bytes.data(), take);
    cmappt.resize(static_cast<size_t>(take) + 1);
    std::copy(bytes.begin(), bytes.end(), cmappt.begin());
    if (take < wanted) throw plat::StreamReadError{};
    mapchunkdone = 1;
    return 0;
}

int MappyMap::MapDecodeBKDT(const plat::Stream& stream, int length) {
    const int64_t start = plat::StreamPos(stream);
    const bool offsets = maptype == 0;
    const int64_t gfx_bytes = GraphicBytes(*this);
    auto graphic = [&](int32_t v) { return offsets ? OffsetToIndex(v, gfx_bytes) : v; };
    const int64_t len = std::max(length, 0);
    // Only structures that lie whole in the chunk are read.
    int64_t count = std::max(mapnumblockstr, 0);
    if (count > len / 32) {
        maperror = MAPERR_BADLENGTH;
        count = len / 32;
    }
    for (int i = 0; i < count; ++i) {
        BLKSTR b;
        b.bg = graphic(MapReadLong(stream));
        b.fg = graphic(MapReadLong(stream));
        b.fg2 = graphic(MapReadLong(stream));
        b.fg3 = graphic(MapReadLong(stream));
        b.user1 = MapReadLong(stream);
        b.user2 = MapReadLong(stream);
        b.user3 = MapReadShort(stream);
        b.user4 = MapReadShort(stream);
        b.user5 = MapReadByte(stream);
        b.user6 = MapReadByte(stream);
        b.user7 = MapReadByte(stream);
        const int flags = MapReadByte(stream);
        b.tl = flags & 1;
        b.tr = flags >> 1 & 1;
        b.bl = flags >> 2 & 1;
        b.br = flags >> 3 & 1;
        b.trigger = flags >> 4 & 1;
        b.unused1 = flags >> 5 & 1;
        b.unused2 = flags >> 6 & 1;
        b.unused3 = flags >> 7 & 1;
        if (static_cast<size_t>(i) < blks.size()) blks[static_cast<size_t>(i)] = b;
    }
    SkipTo(stream, start + len);
    mapchunkdone = 1;
    return 0;
}

int MappyMap::MapDecodeANDT(const plat::Stream& stream, int length) {
    const int64_t start = plat::StreamPos(stream);
    const int64_t len = std::max(length, 0);
    // The structures are found from the chunk's end, which must be in the file.
    if (len > Available(stream)) Skip(stream, len);

    constexpr int kMaxStructs = 1000;  // anis[1] .. anis[1000]
    anis.resize(kMaxStructs + 1);
    int64_t left = len;
    bool ended = false;
    for (int k = 1; k <= kMaxStructs && left >= 16; ++k) {
        left -= 16;
        plat::SeekStream(stream, start + left);
        ANISTR a;
        a.antype = MapReadByte(stream);
        a.andelay = MapReadByte(stream);
        a.ancount = MapReadByte(stream);
        a.anuser = MapReadByte(stream);
        a.ancur = MapReadLong(stream);
        a.anstart = MapReadLong(stream);
        a.anend = MapReadLong(stream);
        if (maptype == 0) {
            // Offsets counted back from the chunk end become frame-list positions.
            a.ancur = Wrap((a.ancur + len) / 4);
            a.anstart = Wrap((a.anstart + len) / 4);
            a.anend = Wrap((a.anend + len) / 4);
        }
        anis[static_cast<size_t>(k)] = a;
        ++mapnumanims;
        if (a.antype == ANIM_END) {
            ended = true;
            break;
        }
    }
    // Without its end marker the list is cut short or the length is wrong.
    if (!ended) maperror = MAPERR_BADLENGTH;

    aniseq.resize(static_cast<size_t>(left / 4 + 1));
    plat::SeekStream(stream, start);
    // One long more than whole longs fit when left is not a multiple of 4 (its
    // last bytes belong to the end marker), but never past the chunk.
    const int64_t longs = std::min((left - 1) / 4 + 1, len / 4);
    for (int64_t i = 0; i < longs; ++i) {
        const int32_t v = MapReadLong(stream);
        aniseq[static_cast<size_t>(i)] = maptype == 0 ? v / 32 : v;
    }
    plat::SeekStream(stream, start + len);
    mapchunkdone = 1;
    return 0;
}

int MappyMap::MapDecodeLYR(const plat::Stream& stream, int length, int layer) {
    const int64_t end = plat::StreamPos(stream) + std::max(length, 0);
    if (maptype > 2) {
        plat::Print(kUnsupportedLine);
        SkipTo(stream, end);
        mapchunkdone = 1;
        return 0;
    }
    // A layer the cell array has no room for is skipped whole.
    if (layer < 0 || layer > mapmaxlayers || layer >= mappt.layers()) {
        SkipTo(stream, end);
        mapchunkdone = 1;
        return 0;
    }
    const bool offsets = maptype == 0;
    auto stored = [&](int v) -> int32_t {
        if (!offsets) return v;
        return v < 0 ? v / 16 : OffsetToIndex(v, mapblockstrsize);
    };
    // Shorts are read only while the chunk holds them; cells it does not
    // reach keep their values.
    int64_t left = std::max(length, 0);
    auto next = [&](int& v) {
        if (left < 2) {
            maperror = MAPERR_BADLENGTH;
            return false;
        }
        left -= 2;
        v = MapReadShort(stream);
        return true;
    };
    bool more = true;
    for (int row = 0; more && row < mapheight; ++row) {
        if (maptype == 2) {
            // Runs may pass the row's end; only the spare column still holds them.
            int64_t column = 0;
            int n = 0, v = 0;
            while (more && column < mapwidth && (more = next(n))) {
                if (n > 0) {
                    for (int i = 0; i < n && (more = next(v)); ++i, ++column) {
                        mappt.set(Wrap(column), row, layer, v);
                    }
                } else if ((more = next(v))) {
                    const int64_t stop = column - n;
                    const int64_t last = std::min<int64_t>(stop, mappt.columns());
                    for (; column < last; ++column) mappt.set(Wrap(column), row, layer, v);
                    column = stop;
                }
            }
        } else {
            int v = 0;
            for (int column = 0; column < mapwidth && (more = next(v)); ++column) {
                mappt.set(column, row, layer, stored(v));
            }
        }
    }
    // Cells left over once the header's rows are full mean another width
    // than the header's: the rows would be read sheared.
    if (more && left >= 2 && mapwidth > 0 && mapheight > 0) maperror = MAPERR_BADLENGTH;
    SkipTo(stream, end);
    mapchunkdone = 1;
    return 0;
}

// ---- raw cell files ---------------------------------------------------------------------------

int MappyMap::MapLoadMAR(const std::string& path) {
    plat::Stream stream = plat::ReadFile(path);
    if (!stream) {
        maperror = MAPERR_OPEN;
        plat::Print("Cannot open map file " + path);
        return 0;
    }
    bool all_offsets = true;  // every value a multiple of 16
    try {
        for (int row = 0; row < mapheight; ++row) {
            for (int column = 0; column < mapwidth; ++column) {
                const int v = MapReadShort(stream);
                if ((v & 15) != 0) all_offsets = false;
                mappt.set(column, row, mapcurlyr, v);
            }
        }
    } catch (const plat::StreamReadError&) {
        maperror = MAPERR_TRUNCATED;
        plat::Print("Map file ends early: " + path);
        plat::CloseFile(stream);
        return 0;
    }
    plat::CloseFile(stream);
    if (all_offsets) {
        for (int row = 0; row < mapheight; ++row) {
            for (int column = 0; column < mapwidth; ++column) {
                if (int32_t* cell = mappt.find(column, row, mapcurlyr)) {
                    *cell = *cell > 0 ? *cell / 32 : *cell / 16;
                }
            }
        }
    }
    return 0;
}
