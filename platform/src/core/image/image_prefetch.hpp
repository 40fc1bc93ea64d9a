// Picture files decoded ahead (see prefetch.hpp), for the loads that
// follow.
#pragma once

#include <string>
#include <vector>

#include "core/shared/image_data.hpp"
#include "png_io.hpp"

namespace plat::detail {

// The decode of a prefetch of `path`, taken when the stream (just opened
// for reading) gives the very bytes that were decoded: true, with `ok`,
// `out` and `error` as DecodePng sets them, and `frames` given the cells
// the prefetch cut when it was asked for these same cells. False when there
// was none or the file has changed; the stream is then back at its start.
bool TakePrefetchedPicture(const std::string& path, const Stream& stream, DecodedPng& out, bool& ok,
                           std::string& error, const Cells& cells = {}, std::vector<Pixmap>* frames = nullptr);

// Forgets any prefetch of `path`: its file could not be opened.
void DropPrefetchedPicture(const std::string& path);

// The decode of the whole file's bytes, here and now, as DecodePng.
bool DecodeBytes(const std::string& path, const std::string& bytes, DecodedPng& out, std::string& error);

}  // namespace plat::detail
