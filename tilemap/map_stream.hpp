// Stream helpers shared by the chunk decoders.
#pragma once

#include <cstdint>

#include "plat/platform.hpp"

namespace tilemap_detail {

// Bytes between the stream's position and the end of the file.
int64_t Available(const plat::Stream& stream);
// Moves n bytes on. Past the end of the file it stops at the end and throws
// plat::StreamReadError, as reading those bytes would.
void Skip(const plat::Stream& stream, int64_t n);
// Skip up to an absolute position; nothing when already there or beyond.
void SkipTo(const plat::Stream& stream, int64_t position);

}  // namespace tilemap_detail
