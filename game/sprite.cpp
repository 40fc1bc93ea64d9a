/*
 * Loads images from media\images as sprites and draws them. make and prefetch build the same path
 * from the same arguments, so a prefetch starts decoding exactly what make will load later.
 */
#include "game/sprite.hpp"

namespace game {

namespace {

std::string spritepath(const std::string& file) { return "media\\images\\" + file; }

}  // namespace

typ_sprite typ_sprite::make(const std::string& file, int anim, int w, int h, int frames) {
    typ_sprite s;
    const std::string path = spritepath(file);
    if (anim == 0) {
        s.image = plat::LoadImage(path, plat::DEFAULT_FLAGS);
    } else if (anim == 1) {
        s.image = plat::LoadAnimImage(path, w, h, 0, frames, plat::DEFAULT_FLAGS);
    }
    // Centring the handle makes draw's position the middle of the cell.
    plat::MidHandleImage(s.image);
    return s;
}

void typ_sprite::prefetch(const std::string& file, int anim, int w, int h, int frames) {
    if (anim == 0) {
        plat::PrefetchImages({spritepath(file)});
    } else if (anim == 1) {
        plat::PrefetchAnimImage(spritepath(file), w, h, 0, frames);
    }
}

int typ_sprite::draw(int x, int y, int frame) const {
    plat::DrawImage(image, static_cast<float>(x), static_cast<float>(y), frame);
    return 0;
}

}  // namespace game
