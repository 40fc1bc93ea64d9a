// For tests: draw every picture through the blitter's per-pixel rules
// alone, with none of its faster paths, to compare the two. Installing a
// backend switches the faster paths back on.
#pragma once

namespace plat {

void UsePlainBlitter(bool plain);

}  // namespace plat
