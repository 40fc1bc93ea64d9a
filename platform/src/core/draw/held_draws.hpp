// The draws of a frame are held until something looks at the back buffer
// (presenting it, a view of it, a new display). Then they are drawn in
// order, each only where no later draw of the batch replaces the pixel
// whatever lies under it, so the backdrops behind opaque scenery and tiles
// cost nothing. Every pixel ends as if each draw had gone at once.
#pragma once

#include <cstddef>

#include "blit.hpp"
#include "plat/platform.hpp"

namespace plat::detail {

// More than a frame ever draws; beyond it the batch is drawn out so that
// a program that never presents does not hold memory without end.
constexpr std::size_t kMostHeld = 8192;

void HoldPicture(const Pixmap& pixels, const Target& target, const Clip& clip, const Placement& at,
                 const Paint& paint);
void HoldRect(const Clip& clip, double x, double y, double w, double h, const Paint& paint);
// Draws everything held onto the back buffer.
void DrawHeld();
// Forgets what is held: a clear of the whole back buffer covers it all.
void DropHeld();
// Call before the pixels of a pixel image change: a held draw must show
// them as they were.
void BeforePixmapChanges(const PixmapData& pixmap);
// Splits the back buffer into this many bands drawn side by side; 0, the
// default, lets the size of the batch and the machine decide.
void UseDrawBands(int bands);

}  // namespace plat::detail
