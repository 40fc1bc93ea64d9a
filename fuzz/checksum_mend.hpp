// Recomputes the checksums of PNG chunks and Ogg pages in place, so that a
// file changed byte by byte (by a fuzzer's mutation, or by a test patching
// a header field) is judged by its contents and not turned away at the
// checksum. Whatever is not a well-framed chunk or page is left as it is.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/src/core/audio/ogg_pages.hpp"
#include "platform/src/core/image/png_chunks.hpp"

namespace fuzz_inputs {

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
    plat::detail::WalkPngChunks(data, size, [&](const plat::detail::PngChunk& chunk) {
        if (!chunk.whole()) return false;
        uint8_t* head = data + (chunk.head - data);
        const size_t length = static_cast<size_t>(chunk.length);
        const uint32_t crc = PngCrc(head + 4, 4 + length);
        for (size_t i = 0; i < 4; ++i) head[8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        return true;
    });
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
    plat::detail::WalkOggPages(data, size, [&](const plat::detail::OggPage& page) {
        uint8_t* head = data + (page.head - data);
        const uint32_t crc = OggPageCrc(head, page.length);
        for (size_t i = 0; i < 4; ++i) head[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        return true;
    });
}

}  // namespace fuzz_inputs
