// The level picture through its draw trace and pixels: backdrops, water,
// countdown, heads-up display and awards, minimap, debug overlay, wipe.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/collision.hpp"
#include "game/globals.hpp"
#include "game/level_load.hpp"
#include "game/level_render.hpp"
#include "game/misc.hpp"
#include "level_fixture.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"
#include "tilemap/tilemap.hpp"

namespace leveltest {
namespace {

using gametest::drawsof;
using gametest::texts;
using plat::DrawCall;

// Adds helpers to PlayTest for drawing one picture and filtering its recorded draw trace; every
// test reads the calls recorded between Cls and Flip, and sometimes the backend's pixels.
class Render : public PlayTest {
protected:
    // Draws one picture and presents it; returns its draws.
    const std::vector<DrawCall>& draw(float fade = 0) {
        // Cls is recorded as the frame's first call, so tests expect d[0] to be kCls and the
        // level's own draws to begin at d[1].
        plat::Cls();
        game::drawlevel(fade);
        // Presenting closes the frame, so frames().back() is the trace just drawn.
        plat::Flip(-1);
        return frames().back();
    }
    // The texts of a frame in one font, glyphs only.
    static std::vector<std::string> words(const std::vector<DrawCall>& draws, const std::string& font) {
        // Keeps only the glyph strings, losing position and colour, for tests that only ask
        // whether a text appeared.
        std::vector<std::string> out;
        for (const auto& t : texts(draws, font)) out.push_back(t.glyphs);
        return out;
    }
    // Exact whole-string match, so "X3" does not match "X30".
    static bool has(const std::vector<std::string>& all, const std::string& w) {
        for (const auto& s : all)
            if (s == w) return true;
        return false;
    }
    // Filled rectangles hold the minimap box, the debug checkpoint dots and the wipe, which the
    // tests below tell apart by position and size.
    static std::vector<DrawCall> rects(const std::vector<DrawCall>& draws) {
        std::vector<DrawCall> out;
        for (const auto& d : draws)
            if (d.kind == DrawCall::kRect) out.push_back(d);
        return out;
    }
};

// The last setlevel argument picks the background: 1 draws bg1.png here, and -1 in the next test
// draws none.
TEST_F(Render, BackdropsScrollWithTheCameraInParallax) {
    // mg0 and fg0 of the test content are 640 x 64, bg1 is 640 x 480.
    setlevel(2, -1, 0, 0, 1);
    writemap(2, MapLayout(100, 30));  // scrolls 2560 across and 480 down
    game::loadLevel(2);
    // mg0 and mg1 are the x of the two side-by-side midground copies and mgy their shared y; fg0,
    // fg1 and fgy are the same for the foreground.
    struct Case {
        int sx, sy;
        float mg0, mg1, mgy, fg0, fg1, fgy;
    } cases[] = {
        {0, 0, 0, 640, 240, 0, 640, 480},
        {1000, 480, -250, 390, 0, -500, 140, 0},
        {1000, 240, -250, 390, 120, -500, 140, 240},
        {3, 120, 0, 640, 180, -1, 639, 360},
        {2559, 0, -639, 1, 240, -639, 1, 480},
        {2560, 0, 0, 640, 240, 0, 640, 480},
    };
    // Midground moves at a quarter and foreground at half the camera, wrapped every 640 with the
    // fraction dropped: sx 1000 gives 250, so -250 and 390, and 500, so -500 and 140. sx 3 gives
    // 0.75 and 1.5, truncated to 0 and -1; sx 2560 wraps both back to 0. Vertically, over the
    // 480-pixel range, midground falls from 240 to 0 and foreground from 480 to 0: sy 240 gives
    // 120 and 240.
    for (const auto& c : cases) {
        game::scrlx = c.sx;
        game::scrly = c.sy;
        const auto& d = draw();
        // Background first, then two midground and two foreground copies,
        // all before the first tile.
        ASSERT_GE(d.size(), 6u);
        EXPECT_EQ(d[0].kind, DrawCall::kCls);
        EXPECT_TRUE(gametest::endswith(d[1].image, "bg1.png")) << d[1].image;
        EXPECT_EQ(d[1].x, 0);
        EXPECT_EQ(d[1].y, 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(gametest::endswith(d[2 + i].image, "mg0.png")) << d[2 + i].image;
            EXPECT_TRUE(gametest::endswith(d[4 + i].image, "fg0.png")) << d[4 + i].image;
        }
        EXPECT_EQ(d[2].x, c.mg0) << c.sx;
        EXPECT_EQ(d[3].x, c.mg1) << c.sx;
        EXPECT_EQ(d[2].y, c.mgy) << c.sy;
        EXPECT_EQ(d[3].y, c.mgy) << c.sy;
        EXPECT_EQ(d[4].x, c.fg0) << c.sx;
        EXPECT_EQ(d[5].x, c.fg1) << c.sx;
        EXPECT_EQ(d[4].y, c.fgy) << c.sy;
        EXPECT_EQ(d[5].y, c.fgy) << c.sy;
    }
}

// Fifteen rows are 480 pixels, exactly one screen, so there is no vertical range and the backdrops
// take the positions the first test gives for sy 0.
TEST_F(Render, AMapExactlyOneScreenHighKeepsTheBackdropsAtTheirTop) {
    setlevel(2, -1, 0, 0, -1);
    writemap(2, MapLayout(40, 15));
    game::loadLevel(2);
    const auto& d = draw();
    const auto mg = drawsof(d, "mg0.png");
    const auto fg = drawsof(d, "fg0.png");
    ASSERT_EQ(mg.size(), 2u);
    ASSERT_EQ(fg.size(), 2u);
    EXPECT_EQ(mg[0].y, 240);
    EXPECT_EQ(fg[0].y, 480);
    EXPECT_TRUE(drawsof(d, "bg1.png").empty()) << "bg -1 draws no background";
}

TEST_F(Render, TheHudShowsTheLettersLivesAndItemCount) {
    writemap(2, MapLayout(20, 15));
    game::loadLevel(2);
    // Positions 0, 2 and 7 are held; the others must be drawn tinted.
    const int held[8] = {1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) game::currentaotearoa[i] = held[i];
    game::currentlives = 3;
    // Scores below 50 only change the text, which is padded to two digits: 7 shows as "07".
    const std::pair<int, std::string> scores[] = {{0, "00"}, {7, "07"}, {42, "42"}, {49, "49"}};
    for (const auto& [score, shown] : scores) {
        game::currentscore = score;
        const auto& d = draw();
        const auto letters = drawsof(d, "collectables.png");
        ASSERT_EQ(letters.size(), 8u);
        // The eight letters map to sprite cells, and equal cells repeat: positions 0, 4 and 7
        // share cell 0, positions 1 and 6 cell 1.
        const int cells[8] = {0, 1, 2, 3, 0, 4, 1, 0};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(letters[i].frame, cells[i]) << i;
            EXPECT_EQ(letters[i].x, 32);
            // Letters stack down the left edge 40 apart: the last, i 7, sits at y 400.
            EXPECT_EQ(letters[i].y, 120 + 40 * i);
            EXPECT_EQ(letters[i].alpha, 0.8f);
            EXPECT_EQ(letters[i].blend, plat::BLEND_ALPHA);
            if (held[i]) {
                EXPECT_EQ(letters[i].b, 255) << "held letters stay white";
            } else {
                EXPECT_EQ(letters[i].r, 0);
                EXPECT_EQ(letters[i].g, 0);
                EXPECT_EQ(letters[i].b, 64) << "missing letters are tinted dark blue";
            }
        }
        const auto icon = drawsof(d, "pibbit.png");
        ASSERT_EQ(icon.size(), 1u);
        EXPECT_EQ(icon[0].x, 32);
        EXPECT_EQ(icon[0].y, 32);
        EXPECT_EQ(icon[0].frame, 0);
        EXPECT_EQ(icon[0].blend, plat::BLEND_MASK);
        EXPECT_EQ(icon[0].alpha, 1.0f);

        const auto tiny = texts(d, "tiny.png");
        ASSERT_EQ(tiny.size(), 2u);
        // Lives are the tiny-font text "X" plus the count, beside the icon at (32, 32).
        EXPECT_EQ(tiny[0].glyphs, "X3");
        EXPECT_EQ(tiny[0].x, 32);
        EXPECT_EQ(tiny[0].y, 40);
        EXPECT_EQ(tiny[1].glyphs, "ITEMS:" + shown);
        EXPECT_EQ(tiny[1].x, 8);
        EXPECT_EQ(tiny[1].y, 80);
        // Drawing with a score below 50 never changes the lives.
        EXPECT_EQ(game::currentlives, 3);
    }
}

// The frame that reaches 50 still shows ITEMS:50 but already shows the extra life; the score then
// drops to 0, so the next frame reads ITEMS:00 and the lives stay at 3.
TEST_F(Render, FiftyItemsShowOnceThenGiveALife) {
    writemap(2, MapLayout(20, 15));
    game::loadLevel(2);
    game::currentlives = 2;
    game::currentscore = 50;
    EXPECT_TRUE(has(words(draw(), "tiny.png"), "ITEMS:50"));
    EXPECT_TRUE(has(words(frames().back(), "tiny.png"), "X3")) << "the new life shows at once";
    EXPECT_EQ(game::currentscore, 0);
    EXPECT_EQ(game::currentlives, 3);
    EXPECT_TRUE(has(words(draw(), "tiny.png"), "ITEMS:00"));
    EXPECT_EQ(game::currentlives, 3);
}

TEST_F(Render, TheCompleteWordGivesALifeInvincibilityAndEmptiesTheLetters) {
    MapLayout layout(20, 15);
    // The kind-1 object gives the level the player that the asserts below and the awards need.
    layout.terrainrows(14, 14, kSolid).object(5, 13, 1);
    writemap(2, layout);
    game::loadLevel(2);
    ASSERT_NE(game::player, nullptr);
    game::player->invincible = 0;
    for (int& slot : game::currentaotearoa) slot = 1;
    game::currentlives = 1;
    game::currentscore = 50;  // both awards in one frame
    // The level's own misc objects are counted first, so only those added by the awards are
    // measured.
    const size_t scenery = game::typ_misc::list->size();

    const auto& d = draw();
    for (const auto& letter : drawsof(d, "collectables.png")) EXPECT_EQ(letter.b, 255) << "drawn bright";
    EXPECT_TRUE(has(words(d, "tiny.png"), "X3"));
    EXPECT_EQ(game::currentlives, 3);
    // Completing the word sets the player's invincibility to 10.
    EXPECT_EQ(game::player->invincible, 10.0f);
    for (int slot : game::currentaotearoa) EXPECT_EQ(slot, 0);
    // Each award shows the extra-life icon and eight sparkles at the player.
    int icons = 0, sparkles = 0;
    for (std::shared_ptr<game::typ_misc> m : *game::typ_misc::list) {
        icons += m->typ == game::misckind::extralife;
        sparkles += m->typ == game::misckind::sparkle;
    }
    // Each award adds one extra-life icon and eight sparkles, nine objects, and two awards add 18.
    EXPECT_EQ(game::typ_misc::list->size(), scenery + 18);
    EXPECT_EQ(icons, 2);
    EXPECT_EQ(sparkles, 16);

    // The letters were emptied after the award frame, so every one now draws tinted.
    for (const auto& letter : drawsof(draw(), "collectables.png")) EXPECT_EQ(letter.b, 64) << "empty next frame";
}

TEST_F(Render, TheCountdownShowsOnTimedLevelsAndSwitchesObjectsToAlphaBlending) {
    writemap(2, MapLayout(20, 15));
    game::loadLevel(2);
    // A collectable is placed so its blend mode shows whether the countdown is running.
    game::typ_collectable::make(7, 200, 200);
    struct Case {
        float timer;
        const char* shown;  // "" when no countdown
    } cases[] = {{12.2f, "13"}, {0.01f, "1"}, {3.0f, "3"}, {0, ""}, {-1, ""}};
    for (const auto& c : cases) {
        game::leveltimer = c.timer;
        const auto& d = draw();
        const auto big = texts(d, "main.png");
        const auto tiny = texts(d, "tiny.png");
        const auto item = drawsof(d, "collectables.png");
        ASSERT_FALSE(item.empty());
        if (*c.shown) {
            ASSERT_EQ(big.size(), 1u) << c.timer;
            EXPECT_EQ(big[0].glyphs, c.shown);
            EXPECT_EQ(big[0].y, 336 - 16) << "centred on y 336";
            ASSERT_GE(tiny.size(), 1u);
            EXPECT_EQ(tiny[0].glyphs, "STAYALIVEFOR");
            EXPECT_EQ(tiny[0].y, 304 - 8) << "centred on y 304";
            EXPECT_EQ(item[0].blend, plat::BLEND_ALPHA) << c.timer;
        } else {
            EXPECT_TRUE(big.empty()) << c.timer;
            EXPECT_FALSE(has(words(d, "tiny.png"), "STAYALIVEFOR"));
            EXPECT_EQ(item[0].blend, plat::BLEND_MASK) << "objects start in mask mode";
        }
    }
}

TEST_F(Render, TheMinimapShowsClosedCagesAndPlayers) {
    MapLayout layout(40, 20);  // aspect 0.5: the box is 100 x 50
    layout.terrainrows(19, 19, kSolid);
    layout.object(10, 18, 1).object(4, 6, 2).object(30, 12, 2).object(20, 2, 2);
    writemap(2, layout);
    game::loadLevel(2);
    std::vector<std::shared_ptr<game::typ_misc>> cages;
    for (std::shared_ptr<game::typ_misc> m : *game::typ_misc::list) cages.push_back(m);
    ASSERT_EQ(cages.size(), 3u);
    cages[1]->flag1 = 1;  // the cage at (30, 12) is open
    game::player->dir = 1;

    // Maps a world position onto the 100 x 50 box at (524, 16): x over the 1280-pixel map width
    // times 100, y over the 640-pixel height times 0.5 times 100. An actor at x 640 lands at 574.
    auto point = [](float x, float y) {
        return std::make_pair(524 + x / 32 / 40 * 100, 16 + y / 32 / 20 * 0.5f * 100);
    };
    const auto& d = draw();
    std::vector<DrawCall> box;
    for (const auto& r : rects(d))
        if (r.x == 524 && r.y == 16) box.push_back(r);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].w, 100);
    EXPECT_EQ(box[0].h, 50);
    EXPECT_EQ(box[0].alpha, 0.25f);
    EXPECT_EQ(box[0].blend, plat::BLEND_ALPHA);
    // The box is drawn white at a quarter alpha.
    EXPECT_EQ(box[0].r + box[0].g + box[0].b, 3 * 255);

    const auto icons = drawsof(d, "mapicons.png");
    // Open cages are left out; closed cages use cell 1 and the player cell 0, after them.
    ASSERT_EQ(icons.size(), 3u) << "two closed cages, then the player";
    const std::pair<float, float> expect[3] = {point(cages[0]->x, cages[0]->y), point(cages[2]->x, cages[2]->y),
                                               point(game::player->x, game::player->y)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(icons[i].x, expect[i].first) << i;
        EXPECT_FLOAT_EQ(icons[i].y, expect[i].second) << i;
        EXPECT_EQ(icons[i].frame, i < 2 ? 1 : 0);
        EXPECT_EQ(icons[i].alpha, 1.0f);
    }
    EXPECT_EQ(icons[2].sx, -1) << "a player facing right is mirrored";
    EXPECT_EQ(icons[0].sx, 1);
    const auto label = texts(d, "tiny.png");
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label.back().glyphs, "MAP");
    EXPECT_EQ(label.back().x, 512);
    EXPECT_EQ(label.back().y, 8);

    game::player->dir = 0;
    EXPECT_EQ(drawsof(draw(), "mapicons.png").back().sx, 1);

    // All cages open: the box, the label and the player remain.
    for (auto& c : cages) c->flag1 = 1;
    const auto& open = draw();
    EXPECT_EQ(drawsof(open, "mapicons.png").size(), 1u);
    EXPECT_TRUE(has(words(open, "tiny.png"), "MAP"));
}

// Whether the minimap shows depends on cages existing at all, not on any being closed.
TEST_F(Render, ALevelWithoutCagesHasNoMinimap) {
    MapLayout layout(40, 20);
    layout.terrainrows(19, 19, kSolid).object(10, 18, 1);
    writemap(2, layout);
    game::loadLevel(2);
    const auto& d = draw();
    EXPECT_TRUE(drawsof(d, "mapicons.png").empty());
    EXPECT_FALSE(has(words(d, "tiny.png"), "MAP"));
    for (const auto& r : rects(d)) EXPECT_FALSE(r.x == 524 && r.y == 16);
}

TEST_F(Render, DebugModeMarksTheCheckpoints) {
    writemap(2, MapLayout(40, 20));
    game::loadLevel(2);
    game::checkpoint[0][0] = 100;
    game::checkpoint[0][1] = 200;
    game::checkpoint[1][0] = 300;
    game::checkpoint[1][1] = 250;
    game::scrlx = 50;
    game::scrly = 20;
    for (int mode : {0, 1}) {
        game::debugmode = mode;
        const auto& d = draw();
        std::vector<DrawCall> dots;
        for (const auto& r : rects(d))
            if (r.w == 2 && r.h == 2) dots.push_back(r);
        const auto small = texts(d, "small.png");
        if (mode == 0) {
            EXPECT_TRUE(dots.empty());
            EXPECT_TRUE(small.empty());
            continue;
        }
        ASSERT_EQ(dots.size(), 2u);
        // Each dot is its checkpoint minus the camera: (100 - 50, 200 - 20) is (50, 180), and (300
        // - 50, 250 - 20) is (250, 230).
        EXPECT_EQ(dots[0].x, 50);
        EXPECT_EQ(dots[0].y, 180);
        EXPECT_EQ(dots[1].x, 250);
        EXPECT_EQ(dots[1].y, 230);
        for (const auto& dot : dots) {
            EXPECT_EQ(dot.r + dot.g + dot.b, 3 * 255);
            EXPECT_EQ(dot.alpha, 1.0f);
        }
        ASSERT_EQ(small.size(), 1u);
        EXPECT_EQ(small[0].glyphs, "DEBUGMODEON");
        EXPECT_EQ(small[0].x, 0);
        EXPECT_EQ(small[0].y, 0);
    }
}

TEST_F(Render, TheWipeBlackensTheLeftPartOfTheScreen) {
    setlevel(2, -1, -1, -1, 1);  // a full-screen background to wipe over
    writemap(2, MapLayout(20, 15));
    game::loadLevel(2);
    const uint32_t black = 0xFF000000u;
    struct Case {
        float fade;
        int lastblack;  // last black column, -1 for none
    } cases[] = {{0, -1}, {0.5f, 319}, {1, 639}, {0.25f, 159}};
    for (const auto& c : cases) {
        const auto& d = draw(c.fade);
        const auto all = rects(d);
        ASSERT_FALSE(all.empty());
        const DrawCall& wipe = all.back();
        EXPECT_EQ(wipe.x, 0);
        EXPECT_EQ(wipe.w, c.fade * 640);
        EXPECT_EQ(wipe.h, 480);
        EXPECT_EQ(wipe.r + wipe.g + wipe.b, 0);
        // Far from the heads-up display, at mid height.
        if (c.lastblack >= 0) {
            EXPECT_EQ(backend->pixel(c.lastblack, 300), black) << c.fade;
        }
        EXPECT_NE(backend->pixel(c.lastblack + 1, 300), black) << c.fade;
    }
}

// Debug overlay, minimap and wipe all run here; afterwards colour, alpha, blend, scale and the
// current map layer must be back at white, 1, alpha, 1 and 0 for whatever draws next.
TEST_F(Render, EveryPictureEndsInTheStandardDrawingState) {
    MapLayout layout(40, 20);
    layout.terrainrows(19, 19, kSolid).object(10, 18, 1).object(4, 6, 2);
    writemap(2, layout);
    game::loadLevel(2);
    game::debugmode = 1;
    draw(0.5f);
    int r, g, b;
    plat::GetColor(r, g, b);
    float sx, sy;
    plat::GetScale(sx, sy);
    EXPECT_EQ(r + g + b, 3 * 255);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    EXPECT_EQ(game::map->mapcurlyr, 0);
}

TEST_F(Render, TheCameraFollowsALivingPlayerOnly) {
    MapLayout layout(100, 30);
    layout.terrainrows(29, 29, kSolid).object(80, 28, 1);
    writemap(2, layout);
    game::loadLevel(2);
    draw();
    // The camera puts a living player 384 pixels from the left edge.
    EXPECT_EQ(game::scrlx, static_cast<int>(game::player->x) - 384) << "follows without a nudge";
    game::player->health = 0;
    game::player->x = 100;
    draw();
    // The start tile 80 centre is 80 * 32 + 16 = 2576, so the camera stays at 2192 once the player
    // is dead, even though x moved to 100.
    EXPECT_EQ(game::scrlx, 80 * 32 + 16 - 384) << "a dead player is not followed";
    game::typ_actor::list->clear();
    draw();
    // With the actor list empty, the next picture leaves player null.
    EXPECT_EQ(game::player, nullptr) << "the renderer refreshes the player";
}

TEST_F(Render, BlockAnimationsAdvanceOncePerPicture) {
    MapLayout layout(20, 15);
    writemap(2, layout);
    fmp::Map m = layout.build();
    // The animation steps through these three blocks with no delay, so every picture advances it
    // by one.
    m.frames = {kSolid, kEmpty, kHazard};
    m.anims.push_back(fmp::Anim{.type = fmp::kAnimLoopForward, .delay = 0, .count = 0, .user = 0, .cur = 0, .start = 0, .end = 3});
    // The negative value points the top-left cell at the animation, which is where Collision(5, 5)
    // looks.
    m.layer(0)[0] = -1;
    fmp::WriteFile((dir.path() / "data" / "levels" / "2.fmp").string(), m);
    game::loadLevel(2);
    // Order: solid at load, empty after one picture, hazard after two, and solid again after three
    // as the loop wraps.
    EXPECT_EQ(game::Collision(5, 5, game::solidblock), 1);
    draw();
    EXPECT_EQ(game::Collision(5, 5, game::solidblock), 0);
    draw();
    EXPECT_EQ(game::Collision(5, 5, game::hazard), 1);
    draw();
    EXPECT_EQ(game::Collision(5, 5, game::solidblock), 1);
}

// The layout pairs water cells with what lies above them: open air, a ledge and a hazard give a
// surface, while water, three-quarter, bottom-right and solid blocks, and row 0, give none. The
// cells far right and low lie outside the scanned area at some scrolls.
class Water : public Render {
protected:
    void SetUp() override {
        Render::SetUp();
        MapLayout layout(30, 25);
        layout.terrain(3, 5, kWater);                               // open air above
        layout.terrain(5, 5, kWater).terrain(5, 4, kLedge);         // open bottom above
        layout.terrain(7, 5, kWater).terrain(7, 6, kWater);         // a column: top only
        layout.terrain(9, 0, kWater);                               // top row of the map
        layout.terrain(10, 5, kWater).terrain(10, 4, kHazard);      // a hazard is open air
        layout.terrain(12, 5, kWater).terrain(12, 4, kThreeQ);      // bottom-left solid above
        layout.terrain(13, 5, kWater).terrain(13, 4, kBottomRight); // bottom-right solid above
        layout.terrain(14, 5, kWater).terrain(14, 4, kSolid);
        layout.terrain(24, 8, kWater);                              // 21 columns from the left edge
        layout.terrain(3, 17, kWater);                              // below the first 17 rows
        layout.terrain(6, 19, kWater).terrain(8, 20, kWater);
        writemap(2, layout);
        game::loadLevel(2);
    }
    int expectedframe() const {
        // Ten frames a second over a 20-frame strip; a negative clock gives a negative remainder,
        // which is moved back into 0 to 19.
        int f = (plat::MilliSecs() / 100) % 20;
        return f < 0 ? f + 20 : f;
    }
    std::set<std::pair<int, int>> surfaces(const std::vector<DrawCall>& d, int frame) {
        std::set<std::pair<int, int>> out;
        for (const auto& w : drawsof(d, "water.png")) {
            EXPECT_EQ(w.frame, frame);
            EXPECT_EQ(w.blend, plat::BLEND_ALPHA) << "drawn in the state the frame began with";
            out.insert({static_cast<int>(w.x), static_cast<int>(w.y)});
        }
        return out;
    }
};

TEST_F(Water, SurfacesSitAboveTopWaterCellsUnderOpenCells) {
    game::scrlx = 0;
    game::scrly = 0;
    const int frame = expectedframe();
    const auto got = surfaces(draw(), frame);
    // A surface sits at the column's centre, half a cell above the water's top: cell (3, 5) gives
    // (112, 144).
    auto at = [](int c, int r) { return std::make_pair(c * 32 + 16, r * 32 - 16); };
    EXPECT_EQ(got, (std::set<std::pair<int, int>>{at(3, 5), at(5, 5), at(7, 5), at(10, 5)}));

    // Scrolled: the scan covers 21 columns and 17 rows from the first
    // visible cell.
    game::scrlx = 128;
    game::scrly = 100;
    // Scrolled to (128, 100), the first visible cell is column 4, row 3, so (3, 5) and (3, 17)
    // drop out while (24, 8) and (6, 19) come in; (8, 20) is one row too low.
    const auto scrolled = surfaces(draw(), expectedframe());
    auto sat = [](int c, int r) { return std::make_pair(c * 32 - 128 + 16, r * 32 - 100 - 16); };
    EXPECT_EQ(scrolled, (std::set<std::pair<int, int>>{sat(5, 5), sat(7, 5), sat(10, 5), sat(24, 8),
                                                       sat(6, 19)}))
        << "columns 4 to 24, rows 3 to 19";
}

TEST_F(Water, TheSurfacePlaysTenFramesASecondOnTheWallClock) {
    std::vector<int> seen;
    for (int i = 0; i < 61; ++i) {
        const auto w = drawsof(draw(), "water.png");
        ASSERT_FALSE(w.empty());
        seen.push_back(w[0].frame);
    }
    // 61 pictures span one second of the wall clock: ten changes.
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i] != seen[i - 1]) {
            ++changes;
            // Each change is one step forward, wrapping from 19 to 0.
            EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 20);
        }
    EXPECT_EQ(changes, 10);
}

class NegativeClock : public Water {
public:
    // At the start value, -1234567 / 100 truncates to -12345, whose remainder by 20 is -5 and so
    // frame 15.
    NegativeClock() { headless_.start_ms = -1'234'567; }
};

TEST_F(NegativeClock, KeepsTheSurfaceFrameWithinTheStrip) {
    ASSERT_LT(plat::MilliSecs(), 0);
    for (int i = 0; i < 25; ++i) {
        const int frame = expectedframe();
        const auto w = drawsof(draw(), "water.png");
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w[0].frame, frame);
        EXPECT_GE(w[0].frame, 0);
        EXPECT_LT(w[0].frame, 20);
    }
}

TEST_F(Render, AMapSmallerThanTheScreenSitsAtItsBottomRight) {
    setlevel(2, -1, 0, 0, -1);
    MapLayout layout(10, 8);  // 320 x 256 pixels
    layout.terrainrows(7, 7, kSolid).terrain(2, 4, kWater).terrain(9, 0, kWater).object(4, 6, 1);
    writemap(2, layout);
    game::loadLevel(2);
    const auto& d = draw();
    // The 320 x 256 map is pushed to the screen's bottom right: -(640 - 320) and -(480 - 256).
    EXPECT_EQ(game::scrlx, -320);
    EXPECT_EQ(game::scrly, -224);
    const auto w = drawsof(d, "water.png");
    ASSERT_EQ(w.size(), 1u) << "the water in row 0 has no surface";
    // The surface follows the map's offset: 64 + 320 + 16 = 400 across and 128 + 224 - 16 = 336
    // down.
    EXPECT_EQ(w[0].x, 2 * 32 + 320 + 16);
    EXPECT_EQ(w[0].y, 4 * 32 + 224 - 16);
    // The camera is at the map's bottom: both backdrops at their lowest.
    for (const auto& b : drawsof(d, "mg0.png")) EXPECT_EQ(b.y, 0);
    for (const auto& b : drawsof(d, "fg0.png")) EXPECT_EQ(b.y, 0);
    // Bubbles stay inside the map too.
    for (int i = 0; i < 500; ++i) game::makebubbles();
}

TEST_F(Render, BubblesRiseOnlyFromWaterOverSolidFloor) {
    // Columns 0-1: water over solid floor; column 2: water over water;
    // column 3: water over a hazard; column 4: water over three quarters;
    // column 5: water in the bottom row (the spare row below).
    MapLayout layout(6, 5);
    for (int c = 0; c < 5; ++c)
        for (int r = 1; r <= 3; ++r) layout.terrain(c, r, kWater);
    layout.terrain(0, 4, kSolid).terrain(1, 4, kSolid).terrain(2, 4, kWater);
    layout.terrain(3, 4, kHazard).terrain(4, 4, kThreeQ).terrain(5, 4, kWater);
    usemap(layout);
    std::set<std::pair<float, float>> at;
    // Each call returns 0 and adds at most one bubble, so 3000 calls are enough to reach every
    // cell that can emit one.
    for (int i = 0; i < 3000; ++i) {
        const size_t before = game::typ_misc::list->size();
        EXPECT_EQ(game::makebubbles(), 0);
        ASSERT_LE(game::typ_misc::list->size(), before + 1) << "one candidate cell per call";
    }
    for (std::shared_ptr<game::typ_misc> m : *game::typ_misc::list) {
        EXPECT_EQ(m->typ, game::misckind::bubble);
        at.insert({m->x, m->y});
    }
    // Only columns 0 and 1, water over solid floor, emit: x is the column centre and y 112 is the
    // centre of row 3, the water just above the floor.
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{16, 112}, {48, 112}}));
}

}  // namespace
}  // namespace leveltest
