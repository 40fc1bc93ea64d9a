/*
 * Writes a sheet's sprite pixels, taken with the ink colour, to a PNG.
 */
#include "art.hpp"

namespace art {

void save_sprites(const kit::Sheet& sheet, const std::string& path) {
    kit::write_png(path, sheet.sprite_pixels(pal::ink));
}

}  // namespace art
