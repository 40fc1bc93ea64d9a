// Picture files decoded ahead on the decoding threads, for the loads that
// follow. A load takes a prefetched result only when the file's bytes are
// the very bytes that were decoded.
#pragma once

#include <string>
#include <vector>

#include "image_data.hpp"
#include "png_io.hpp"

namespace plat::detail {

// The decode of `bytes` (the whole file), from the prefetch of `path` when
// there was one of those same bytes, else done here. On failure returns
// false with `error` set, as DecodePng does. `frames`, when given, receives
// the cells the prefetch cut, when it was asked for these same cells.
bool DecodePicture(const std::string& path, const std::string& bytes, DecodedPng& out, std::string& error,
                   const Cells& cells = {}, std::vector<Pixmap>* frames = nullptr);

}  // namespace plat::detail
