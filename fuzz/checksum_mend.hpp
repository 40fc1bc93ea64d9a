// Recomputes the checksums of PNG chunks and Ogg pages in place, so that a
// file changed byte by byte (by a fuzzer's mutation, or by a test patching
// a header field) is judged by its contents and not turned away at the
// checksum. Whatever is not a well-framed chunk or page is left as it is.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace fuzz_inputs {

inline uint32_t ReadBigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The CRC-32 of PNG chunks (reflected, polynomial 0xEDB88320).
inline uint32_t PngCrc(const uint8_t* bytes, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
    return crc ^ 0xFFFFFFFFu;
}

// Every chunk after the 8-byte signature gets the CRC of its type and data;
// the walk stops at the first chunk that does not fit in the file.
inline void MendPngChecksums(uint8_t* data, size_t size) {
    size_t pos = 8;
    while (pos + 12 <= size) {
        const uint64_t length = ReadBigEndian32(data + pos);
        if (length > size - pos - 12) return;
        const size_t end = pos + 8 + static_cast<size_t>(length);
        const uint32_t crc = PngCrc(data + pos + 4, static_cast<size_t>(4 + length));
        for (int i = 0; i < 4; ++i) data[end + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        pos = end + 4;
    }
}

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected,
// starting from 0, over the page with its checksum field zeroed.
inline uint32_t OggPageCrc(const uint8_t* page, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Every page that starts with its capture pattern and ends inside the file
// gets its checksum; the walk stops at anything else.
inline void MendOggChecksums(uint8_t* data, size_t size) {
    size_t pos = 0;
    while (pos + 27 <= size && std::memcmp(data + pos, "OggS", 4) == 0) {
        const size_t segments = data[pos + 26];
        if (pos + 27 + segments > size) return;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[pos + 27 + i];
        const size_t length = 27 + segments + body;
        if (pos + length > size) return;
        const uint32_t crc = OggPageCrc(data + pos, length);
        for (int i = 0; i < 4; ++i) data[pos + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
        pos += length;
    }
}

}  // namespace fuzz_inputs
