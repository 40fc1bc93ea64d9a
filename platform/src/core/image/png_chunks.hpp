// Walks over the chunks of a PNG file by their framing alone (checksums
// unread): to see that each fits the file before libpng is let at them, or
// to mend their checksums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat::detail {

inline uint32_t ReadBigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// One chunk: its head (length, type), then its data and a checksum.
struct PngChunk {
    const uint8_t* head;
    uint64_t length;  // of the data, as the head states it
    size_t room;      // bytes left in the file after the head
    bool whole() const { return length + 4 <= room; }  // data and checksum in the file
    bool is(const char* type) const { return std::memcmp(head + 4, type, 4) == 0; }
};

// Hands `visit` each chunk after the 8-byte signature whose head is in the
// file, in order; the walk ends after a chunk that is not whole, or when
// `visit` returns false.
template <class Visit>
void WalkPngChunks(const uint8_t* data, size_t size, Visit&& visit) {
    size_t pos = 8;
    while (pos + 8 <= size) {
        const PngChunk chunk{data + pos, ReadBigEndian32(data + pos), size - pos - 8};
        if (!visit(chunk) || !chunk.whole()) return;
        pos += 12 + static_cast<size_t>(chunk.length);
    }
}

}  // namespace plat::detail
