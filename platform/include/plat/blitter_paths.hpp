// For tests: draw every picture through the blitter's per-pixel rules
// alone, with none of its faster paths, to compare the two. Installing a
// backend switches the faster paths back on.
#pragma once

namespace plat {

void UsePlainBlitter(bool plain);
// Draws every frame in this many bands of rows side by side (0: as the
// machine and the frame suggest), so tests can compare splits. Installing
// a backend goes back to 0.
void UseDrawBands(int bands);

}  // namespace plat
