// Walks over the pages of an Ogg file, in the two ways the platform needs:
// by their framing alone (checksums unread, stopping at anything else), to
// judge where a file ends or to mend its checksums; and as libogg's sync
// finds them, to see what the decoder will see.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace plat::detail {

// One page: 27 bytes of header, its lacing values, then its body.
struct OggPage {
    const uint8_t* head;  // from the capture pattern on
    size_t length;        // header, lacing values and body
    size_t segments() const { return head[26]; }
    const uint8_t* lacing() const { return head + 27; }
    bool begins_stream() const { return (head[5] & 0x02) != 0; }
    bool closes_stream() const { return (head[5] & 0x04) != 0; }
    // Packets that end on this page: a lacing value under 255 ends one.
    int packets_ended() const {
        return static_cast<int>(std::count_if(lacing(), lacing() + segments(), [](uint8_t v) { return v < 255; }));
    }
};

enum class OggWalkEnd {
    kAtEnd,     // the last page ended where the bytes do
    kNotAPage,  // bytes that do not begin with a capture pattern
    kCut,       // a page the bytes end inside (its capture pattern too)
    kStopped,   // the visitor asked to stop
};

// Hands `visit` each whole page from the start of the bytes, in order, as
// their headers frame them; `visit` returns false to stop the walk.
template <class Visit>
OggWalkEnd WalkOggPages(const uint8_t* data, size_t size, Visit&& visit) {
    size_t pos = 0;
    while (pos < size) {
        const size_t got = std::min<size_t>(27, size - pos);
        if (std::memcmp(data + pos, "OggS", std::min<size_t>(got, 4)) != 0) return OggWalkEnd::kNotAPage;
        if (got < 27) return OggWalkEnd::kCut;
        const size_t segments = data[pos + 26];
        if (size - pos - 27 < segments) return OggWalkEnd::kCut;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[pos + 27 + i];
        const size_t length = 27 + segments + body;
        if (length > size - pos) return OggWalkEnd::kCut;
        if (!visit(OggPage{data + pos, length})) return OggWalkEnd::kStopped;
        pos += length;
    }
    return OggWalkEnd::kAtEnd;
}

template <class Visit>
OggWalkEnd WalkOggPages(const std::string& bytes, Visit&& visit) {
    return WalkOggPages(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), visit);
}

// Hands `visit` each page libogg's sync finds in the bytes, as vorbisfile
// would find them: bytes that are not a page are skipped, and a page whose
// checksum is wrong is not a page. `visit` returns false to stop the walk.
void WalkOggPagesAsDecoded(const std::string& bytes, const std::function<bool(const OggPage&)>& visit);

}  // namespace plat::detail
