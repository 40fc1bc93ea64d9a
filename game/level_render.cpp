/*
 * Draws one frame of the running level back to front: the parallax backdrops, map layer 0, water
 * surfaces, the countdown, every object list, map layer 2, the lives and letter slots, a minimap
 * when cages exist, a debug overlay, and last a black fade bar. Drawing also changes state.
 * drawlevel refreshes player, moves the camera and advances the tile animations, and drawlives
 * awards lives, so it belongs once per frame. The helpers pick a map layer through mapcurlyr and
 * set it back to 0. makebubbles spawns a bubble at a random water cell.
 */
#include "game/level_render.hpp"

#include <string>

#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/portal.hpp"
#include "game/projectile.hpp"
#include "game/vehicle.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace game {

namespace {

// The cell of spr_collectables that shows each letter slot of the word.
constexpr int kSlotCell[8] = {0, 1, 2, 3, 0, 4, 1, 0};

// Share of the way the camera has scrolled down the map: 0 at the top, 1 at
// the bottom. A map exactly one screen high cannot scroll and counts as top.
float verticalscroll() {
    // Example: a map 30 blocks high with 32-pixel blocks is 960 pixels, so range is 480, and scrly
    // 240 gives 0.5.
    const int range = map->mapheight * map->mapblockheight - scrnh;
    if (range == 0) return 0.0f;
    return static_cast<float>(scrly) / static_cast<float>(range);
}

void drawbackdrops() {
    const float yr = verticalscroll();
    if (img_background) plat::DrawImage(img_background, 0, 0, 0);
    if (img_midground) {
        // The midground moves at a quarter of the camera and the foreground at half. The offset
        // wraps within 640, and a second copy one screen to the right fills the gap. Example:
        // scrlx 1000 gives -250, with copies at -250 and 390.
        const int x = ((-scrlx) / 4) % 640;
        // As the scroll share goes from 0 to 1, the midground rises from y 240 to 0 and the
        // foreground from 480 to 0.
        const float y = 240.0f - yr * 240.0f;
        for (int i = 0; i < 2; ++i) plat::DrawImage(img_midground, static_cast<float>(x + 640 * i), y, 0);
    }
    if (img_foreground) {
        const int x = ((-scrlx) / 2) % 640;
        const float y = 480.0f - yr * 480.0f;
        for (int i = 0; i < 2; ++i) plat::DrawImage(img_foreground, static_cast<float>(x + 640 * i), y, 0);
    }
}

void drawlayer(int layer) {
    // Set back to 0 afterwards, leaving the map on layer 0 as loadLevel leaves it.
    map->mapcurlyr = layer;
    map->MapDrawBGT(scrlx, scrly, 0, 0, scrnw, scrnh);
    map->mapcurlyr = 0;
}

// The survival countdown of a timed level; returns whether it was drawn.
bool drawcountdown() {
    if (!(leveltimer > 0)) return false;
    txt_tiny.draw("Stay alive for", 320, 304, 1, 1, 1, 1);
    // Rounded up, so 0.2 seconds left still shows 1. Zero, negative times and the untimed -1 draw
    // nothing.
    txt_main.draw(plat::IntToString(plat::TruncToInt(plat::Ceil(leveltimer))), 320, 336, 1, 1, 1, 1);
    return true;
}

// Draws every level object in its list order; returns whether any cage,
// opened or not, was seen.
bool drawobjects() {
    // List order is paint order, so actors and vehicles appear over portals, collectables and misc
    // objects.
    for (std::shared_ptr<typ_portal> o : *typ_portal::list) o->draw();
    for (std::shared_ptr<typ_collectable> o : *typ_collectable::list) o->draw();
    bool cage = false;
    for (std::shared_ptr<typ_misc> o : *typ_misc::list) {
        if (o->typ == misckind::cage) cage = true;
        o->draw();
    }
    for (std::shared_ptr<typ_projectile> o : *typ_projectile::list) o->draw();
    for (std::shared_ptr<typ_actor> o : *typ_actor::list) o->draw();
    for (std::shared_ptr<typ_vehicle> o : *typ_vehicle::list) o->draw();
    return cage;
}

void awardlife() {
    currentlives += 1;
    xtralife();
}

}  // namespace

int drawlevel(float fade) {
    // The camera follows only a player with health above 0, so it stays where it is while no
    // living player exists.
    player = typ_actor::findplayer();
    if (player && player->health > 0)
        centerscreen(plat::TruncToInt(player->x), plat::TruncToInt(player->y), -1, 0);
    if (map) {
        map->MapUpdateAnims();
        drawbackdrops();
        drawlayer(0);
        drawwater();
    }
    drawcountdown();
    // Objects, lives and the debug overlay are drawn even with no map loaded.
    const bool cages = drawobjects();
    if (map) drawlayer(2);
    drawlives();
    if (cages) drawmap();
    if (debugmode == 1) drawdebug();

    plat::SetColor(0, 0, 0);
    // The bar grows from the left by fade times the width, e.g. 0.5 blacks out 320 pixels, and 1
    // covers the screen.
    plat::DrawRect(0, 0, fade * 640.0f, 480);
    plat::SetColor(255, 255, 255);
    return 0;
}

int drawlives() {
    bool all = true;
    for (int i = 0; i < 8; ++i) {
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(0.8f);
        // A letter not held is tinted dark blue. The colour, alpha and blend are reset after each
        // slot.
        if (currentaotearoa[i] <= 0) {
            all = false;
            plat::SetColor(0, 0, 64);
        }
        spr_collectables.draw(32, 120 + 40 * i, kSlotCell[i]);
        plat::SetAlpha(1);
        plat::SetBlend(plat::BLEND_MASK);
        plat::SetColor(255, 255, 255);
    }
    // Holding all eight letters gives a life, sets invincible to 10 on every player actor and
    // clears the letters.
    if (all) {
        awardlife();
        for (std::shared_ptr<typ_actor> a : *typ_actor::list)
            if (a->typ == 0) a->invincible = 10;
        for (int& slot : currentaotearoa) slot = 0;
    }

    // The count is shown as it stands before the award, so the frame that
    // reaches 50 still reads 50.
    std::string items = plat::IntToString(currentscore);
    while (items.size() < 2) items = "0" + items;
    // Fifty or more items give one life and restart the count at 0.
    if (currentscore >= 50) {
        currentscore = 0;
        awardlife();
    }

    spr_pibbit.draw(32, 32, 0);
    txt_tiny.draw("X" + plat::IntToString(currentlives), 32, 40, 0, 0, 1, 1);
    txt_tiny.draw("Items:" + items, 8, 80, 0, 0, 1, 1);
    return 0;
}

int drawmap() {
    if (!map || map->mapwidth <= 0 || map->mapheight <= 0) return 0;
    const float width = 100.0f;
    // The minimap is 100 pixels wide at the top right, with its height scaled by rows per column,
    // e.g. 200 by 50 cells gives 25 pixels.
    const float aspect = static_cast<float>(map->mapheight) / static_cast<float>(map->mapwidth);
    const float left = 624.0f - width;
    const float top = 16.0f;

    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(0.25f);
    plat::DrawRect(left, top, width, aspect * width);
    plat::SetAlpha(1);
    plat::SetBlend(plat::BLEND_MASK);

    const float mw = static_cast<float>(map->mapwidth);
    const float mh = static_cast<float>(map->mapheight);
    // Pixel to cell to share of the map: x 3200 on a 200-column map lands 50 pixels in from left.
    auto mapx = [&](float x) { return left + x / 32.0f / mw * width; };
    auto mapy = [&](float y) { return top + y / 32.0f / mh * aspect * width; };

    for (std::shared_ptr<typ_misc> o : *typ_misc::list)
        if (o->typ == misckind::cage && o->flag1 == 0)
            plat::DrawImage(spr_mapicons.image, mapx(o->x), mapy(o->y), 1);
    for (std::shared_ptr<typ_actor> a : *typ_actor::list) {
        if (a->typ != 0) continue;
        // dir 0 draws the icon as it is, and dir 1 mirrors it horizontally.
        plat::SetScale(static_cast<float>(1 - 2 * a->dir), 1);
        plat::DrawImage(spr_mapicons.image, mapx(a->x), mapy(a->y), 0);
        plat::SetScale(1, 1);
    }
    txt_tiny.draw("MAP", 512, 8, 0, 0, 1, 1);
    return 0;
}

int drawdebug() {
    for (int row = 0; row < 2; ++row)
        plat::DrawRect(static_cast<float>(checkpoint[row][0] - scrlx),
                       static_cast<float>(checkpoint[row][1] - scrly), 2, 2);
    txt_small.draw("Debug mode on", 0, 0, 0, 0, 1, 1);
    return 0;
}

int drawwater() {
    if (map) {
        const int c0 = scrlx / 32;
        const int r0 = scrly / 32;
        // The wall clock may be negative; keep the frame within the strip.
        int frame = (plat::MilliSecs() / 100) % 20;
        if (frame < 0) frame += 20;
        // Scans the 21 by 17 cells from the camera's top-left cell, covering the 640 by 480 screen
        // at any offset.
        for (int c = c0; c <= c0 + 20; ++c) {
            for (int r = r0; r <= r0 + 16; ++r) {
                if (c < 0 || c > map->mapwidth || r < 0 || r > map->mapheight) continue;
                const BLKSTR* cell = levelblock(c, r);
                if (!cell || cell->user2 != tile_water) continue;
                // The row above the map is no open air: a water cell in row 0
                // gets no surface.
                const BLKSTR* above = levelblock(c, r - 1);
                // A surface is drawn only where the cell above exists, is not water and has bl and
                // br both 0. It is drawn centred on that upper cell.
                if (!above || above->user2 == tile_water || above->bl != 0 || above->br != 0) continue;
                spr_water.draw(c * 32 - scrlx + 16, r * 32 - scrly - 16, frame);
            }
        }
    }
    // The blend is left at mask whether or not a map exists.
    plat::SetBlend(plat::BLEND_MASK);
    return 0;
}

int makebubbles() {
    if (!map) return 0;
    const int c = plat::Rand(0, map->mapwidth);
    const int r = plat::Rand(0, map->mapheight - 1);
    const BLKSTR* cell = levelblock(c, r);
    const BLKSTR* below = levelblock(c, r + 1);
    if (!cell || !below) return 0;
    // At most one bubble per call: the random cell must be water and the cell below must not be
    // water and must have all four corner values equal to 1.
    if (cell->user2 == tile_water && below->user2 != tile_water && below->tl == 1 &&
        below->tr == 1 && below->bl == 1 && below->br == 1)
        typ_misc::make(misckind::bubble, c * 32 + 16, r * 32 + 16, 0, 0);
    return 0;
}

}  // namespace game
