// Loading a level's objects from its object layer, its backdrops, and
// clearing the level afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/actor.hpp"
#include "game/collectable.hpp"
#include "game/globals.hpp"
#include "game/level_load.hpp"
#include "game/misc.hpp"
#include "game/portal.hpp"
#include "game/projectile.hpp"
#include "game/sound.hpp"
#include "game/vehicle.hpp"
#include "../content_fixture.hpp"
#include "level_fixture.hpp"
#include "plat/journal.hpp"
#include "tilemap/tilemap.hpp"

namespace leveltest {
namespace {

using game::typ_actor;
using game::typ_collectable;
using game::typ_misc;
using game::typ_portal;
using game::typ_vehicle;

// What a list holds, in order: kind and centre of every object.
struct Made {
    // The kind is stored as int and the centre as float, so enum kinds and the int or double
    // fields of every object list compare through one type.
    int typ;
    float x, y;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of Made, element by element and in
    // order.
    bool operator==(const Made&) const = default;
};

// Walks the list in its own order, so every expectation built from it also checks the order in
// which loadLevel appended the objects.
template <typename T>
std::vector<Made> contents(const plat::List<T>& list) {
    std::vector<Made> out;
    for (std::shared_ptr<T> o : *list) out.push_back({static_cast<int>(o->typ), static_cast<float>(o->x), static_cast<float>(o->y)});
    return out;
}

// Lets gtest print a mismatching Made as its three values instead of raw bytes.
void PrintTo(const Made& m, std::ostream* os) { *os << "{" << m.typ << ", " << m.x << ", " << m.y << "}"; }

// Cells are 32 pixels square and objects sit at their middle: cell 4 gives 32 * 4 + 16 = 144.
constexpr float centre(int cell) { return static_cast<float>(32 * cell + 16); }

class LoadLevel : public PlayTest {};

// The expected lists show the scan order: columns left to right, and within a column rows top to
// bottom, so (4, 0) comes before (4, 2) but after (2, 4).
TEST_F(LoadLevel, CreatesTheObjectLayerColumnByColumnFromTheTop) {
    MapLayout layout(8, 6);
    layout.terrainrows(5, 5, kSolid);
    layout.object(0, 4, 1);                                           // the player
    layout.object(3, 1, 3).object(3, 4, 4);                           // enemies, one column
    layout.object(5, 4, 9).object(6, 4, 10);                          // water enemies
    layout.object(7, 1, 18);                                          // the boss
    layout.object(1, 2, 32).object(2, 4, 32).object(5, 1, 32).object(5, 3, 32);  // captives
    layout.object(4, 0, 2);                                           // a cage
    layout.object(4, 2, 28).object(4, 3, 29).object(4, 4, 31);        // elevators and a stop
    layout.object(6, 2, 11).object(6, 3, 17);                         // portals
    layout.object(2, 1, 19).object(2, 2, 23);                         // letters A and R
    layout.object(7, 3, 26).object(7, 4, 27);                         // vehicles
    // Codes that make nothing.
    layout.object(0, 0, 24).object(0, 1, 25).object(0, 2, 30).object(0, 3, 33).object(1, 0, 99);
    // A negative code and code 0 are skipped too; no list gains an entry for these cells.
    layout.object(1, 1, -5).object(1, 3, 0);
    // Level 2 is used because level 1 appends a UFO and the boss kind depends on the level number.
    writemap(2, layout);

    EXPECT_EQ(game::loadLevel(2), 1);

    EXPECT_EQ(contents(typ_actor::list),
              (std::vector<Made>{{0, centre(0), centre(4)},
                                 {1, centre(3), centre(1)},
                                 {2, centre(3), centre(4)},
                                 {7, centre(5), centre(4)},
                                 {8, centre(6), centre(4)},
                                 {9, centre(7), centre(1)}}));
    // The four captives come from columns 1, 2 and 5, so they land around the cage and elevators
    // of column 4 in scan order.
    EXPECT_EQ(contents(typ_misc::list),
              (std::vector<Made>{{game::misckind::captive, centre(1), centre(2)},
                                 {game::misckind::captive, centre(2), centre(4)},
                                 {game::misckind::cage, centre(4), centre(0)},
                                 {game::misckind::elevator, centre(4), centre(2)},
                                 {game::misckind::elevator, centre(4), centre(3)},
                                 {game::misckind::elevatorstop, centre(4), centre(4)},
                                 {game::misckind::captive, centre(5), centre(1)},
                                 {game::misckind::captive, centre(5), centre(3)}}))
        << "level 2 has no UFO";
    // Portal codes 11 and 17 give portal kinds 1 and 7: the code minus 10.
    EXPECT_EQ(contents(typ_portal::list),
              (std::vector<Made>{{1, centre(6), centre(2)}, {7, centre(6), centre(3)}}));
    // Letter codes 19 and 23 give collectable kinds 0 and 4: the code minus 19.
    EXPECT_EQ(contents(typ_collectable::list),
              (std::vector<Made>{{0, centre(2), centre(1)}, {4, centre(2), centre(2)}}));
    // Vehicle codes 26 and 27 give vehicle kinds 0 and 1.
    EXPECT_EQ(contents(typ_vehicle::list),
              (std::vector<Made>{{0, centre(7), centre(3)}, {1, centre(7), centre(4)}}));

    // Captives are numbered in scan order; elevators carry their axis.
    std::vector<int> captives, axes;
    // Captive frames count from 1 in the same column-then-row order; elevator codes 28 and 29 give
    // subtyp 0 and 1.
    for (std::shared_ptr<typ_misc> m : *typ_misc::list) {
        if (m->typ == game::misckind::captive) captives.push_back(static_cast<int>(m->frame));
        if (m->typ == game::misckind::elevator) axes.push_back(m->subtyp);
    }
    EXPECT_EQ(captives, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(axes, (std::vector<int>{0, 1}));

    // The player's code sits in column 0, so it is scanned first and its actor heads the list.
    EXPECT_EQ(game::player, typ_actor::list->first()) << "the player's make names the player";
    // Both checkpoint rows start at the player's centre, cell (0, 4): x 16, y 144.
    EXPECT_EQ(game::checkpoint[0][0], 16);
    EXPECT_EQ(game::checkpoint[0][1], 144);
    EXPECT_EQ(game::checkpoint[1][0], 16);
    EXPECT_EQ(game::checkpoint[1][1], 144);
    EXPECT_EQ(game::map->mapcurlyr, 0) << "the terrain layer is selected again";
}

TEST_F(LoadLevel, TheBossKindFollowsTheLevelNumber) {
    MapLayout layout(4, 4);
    layout.terrainrows(3, 3, kSolid).object(2, 2, 18);
    // Pairs of level and expected actor kind: code 18 makes kind 9 on levels 1 to 9 and kind 10
    // from level 10, checked at both ends of each range.
    const int cases[][2] = {{1, 9}, {9, 9}, {10, 10}, {16, 10}};
    for (const auto& c : cases) {
        writemap(c[0], layout);
        game::loadLevel(c[0]);
        ASSERT_EQ(typ_actor::list->size(), 1u) << "level " << c[0];
        EXPECT_EQ(typ_actor::list->first()->typ, c[1]) << "level " << c[0];
        // Clears between cases so the next load starts from empty lists and the size check sees
        // only its own boss.
        game::Clearlevel();
    }
}

TEST_F(LoadLevel, OnlyLevelOneGetsTheUfoAsItsLastSceneryObject) {
    MapLayout layout(4, 4);
    layout.object(1, 1, 2).object(3, 3, 32);
    for (int level : {1, 2}) {
        writemap(level, layout);
        game::loadLevel(level);
        const auto misc = contents(typ_misc::list);
        if (level == 1) {
            ASSERT_EQ(misc.size(), 3u);
            // The UFO is appended after the scan, at a fixed place left of the map, behind the
            // cage and captive.
            EXPECT_EQ(misc.back(), (Made{game::misckind::ufo, -1200, 200}));
        } else {
            EXPECT_EQ(misc.size(), 2u);
            for (const Made& m : misc) EXPECT_NE(m.typ, game::misckind::ufo);
        }
        game::Clearlevel();
    }
}

TEST_F(LoadLevel, LoadsTheNamedBackdropsAndSkipsTheOthers) {
    // Only fg3 and bg0 are written here; the other files the cases name come from the test content
    // or are absent.
    dir.write("media/backdrops/fg3.png", gametest::stripPng(gametest::kTitleFront, 640, 64, 1, 1));
    dir.write("media/backdrops/bg0.png", gametest::stripPng(gametest::kTitleBack, 640, 480, 1, 1));
    writemap(4, MapLayout(20, 15));
    struct Case {
        int fg, mg, bg;
        bool hasfg, hasmg, hasbg;
    } cases[] = {
        {3, -1, 0, true, false, true},
        {-1, -7, -1, false, false, false},
        {0, 0, 5, true, true, false},  // fg0 and mg0 exist, bg5 does not
    };
    // Each case loads the same level again, so a backdrop set by one case must be dropped by the
    // next load, as case three's missing bg5 checks.
    for (const auto& c : cases) {
        setlevel(4, -1, c.fg, c.mg, c.bg);
        game::loadLevel(4);
        EXPECT_EQ(game::img_foreground != nullptr, c.hasfg) << c.fg;
        EXPECT_EQ(game::img_midground != nullptr, c.hasmg) << c.mg;
        // A negative number, whether -1 or -7, loads nothing, and a missing file leaves the
        // pointer null without stopping the load.
        EXPECT_EQ(game::img_background != nullptr, c.hasbg) << c.bg;
    }
}

TEST_F(LoadLevel, EachLoadReplacesTheMap) {
    writemap(5, MapLayout(30, 20));
    writemap(6, MapLayout(25, 16));
    game::loadLevel(5);
    // Holding the shared pointer keeps the first map alive, so the comparison below cannot match a
    // reused address.
    const std::shared_ptr<MappyMap> first = game::map;
    EXPECT_EQ(first->mapwidth, 30);
    game::loadLevel(6);
    EXPECT_NE(game::map, first);
    EXPECT_EQ(game::map->mapwidth, 25);
    EXPECT_EQ(game::map->mapheight, 16);
}

TEST_F(LoadLevel, AMapThatCannotBePlayedStopsTheProgramNamingTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        bool write;  // whether the file exists at all
    };
    // A whole, playable map, to damage.
    MapLayout layout(20, 12);
    layout.terrainrows(10, 11, kSolid);
    layout.object(1, 9, 1);
    writemap(7, layout);
    const std::string whole = dir.read("data/levels/7.fmp");
    // The map must be longer than 3000 bytes for the cut-short case to lose data.
    ASSERT_GT(whole.size(), 3000u);
    std::string formzero = whole;
    // Bytes 4 to 7 hold the IFF FORM chunk's big-endian length; zero frames none of the chunks
    // that follow.
    formzero.replace(4, 4, std::string(4, '\0'));  // a FORM length that frames no chunk
    std::string formshort = whole;
    // A length of 64 ends inside the chunk data.
    formshort.replace(4, 4, std::string("\0\0\0\x40", 4));  // ends inside the chunks

    const Case cases[] = {
        {"missing", "", false},
        {"not a map", "this is not a tile map", true},
        {"empty", "", true},
        {"cut short", whole.substr(0, 3000), true},
        {"FORM length 0", formzero, true},
        {"FORM length shorter than its chunks", formshort, true},
    };
    for (const auto& c : cases) {
        // Removing first gives the missing case no file and every other case a fresh one.
        std::filesystem::remove(dir.path() / "data" / "levels" / "7.fmp");
        if (c.write) dir.write("data/levels/7.fmp", c.bytes);
        // Stays 0 if loadLevel returns normally, so a map that loads fails the status check.
        int status = 0;
        try {
            game::loadLevel(7);
        } catch (const plat::ProgramEnded& e) {
            status = e.code;
        }
        EXPECT_EQ(status, 1) << c.what;
        ASSERT_FALSE(backend->printed().empty()) << c.what;
        // The message names the path with backslashes, as the game writes it.
        EXPECT_NE(backend->printed().back().find("data\\levels\\7.fmp"), std::string::npos) << c.what;
        // A failed load leaves no actors, even though the undamaged map held a player.
        EXPECT_TRUE(typ_actor::list->empty()) << c.what;
    }
}

TEST_F(LoadLevel, ClearlevelDropsTheObjectsAndResetsTheCamera) {
    MapLayout layout(8, 6);
    layout.terrainrows(5, 5, kSolid);
    layout.object(0, 4, 1).object(2, 4, 3).object(3, 3, 2).object(4, 4, 11).object(5, 4, 19).object(6, 3, 26);
    writemap(2, layout);
    game::loadLevel(2);
    // A playing sound is made after the load to show that Clearlevel leaves the sound list alone.
    game::typ_sound::make(game::snd_jump, 2);
    ASSERT_EQ(game::typ_sound::list->size(), 1u);
    // These values are set so the checks below show which ones Clearlevel resets and which it
    // keeps.
    game::scrlx = 120;
    game::scrly = 64;
    game::levelexit = 2;
    game::leveltimer = 3.5f;
    game::currentlives = 2;
    const std::shared_ptr<MappyMap> map = game::map;
    // The presented-frame count before clearing, to count the frames Clearlevel adds.
    const auto presented = backend->frames();

    EXPECT_EQ(game::Clearlevel(), 0);

    EXPECT_TRUE(typ_actor::list->empty());
    EXPECT_TRUE(typ_misc::list->empty());
    EXPECT_TRUE(typ_portal::list->empty());
    EXPECT_TRUE(typ_collectable::list->empty());
    EXPECT_TRUE(typ_vehicle::list->empty());
    EXPECT_TRUE(game::typ_projectile::list->empty());
    EXPECT_EQ(game::typ_sound::list->size(), 1u) << "sounding effects play on";
    EXPECT_EQ(game::player, nullptr);
    EXPECT_EQ(game::scrlx, 0);
    EXPECT_EQ(game::scrly, 0);
    EXPECT_EQ(game::map, map) << "the map stays until the next load";
    EXPECT_EQ(game::levelexit, 2);
    EXPECT_EQ(game::leveltimer, 3.5f);
    EXPECT_EQ(game::currentlives, 2);
    // One blank frame.
    EXPECT_EQ(backend->frames(), presented + 1);
    ASSERT_FALSE(frames().empty());
    ASSERT_EQ(frames().back().size(), 1u);
    // The only draw of that frame clears the screen.
    EXPECT_EQ(frames().back()[0].kind, plat::DrawCall::kCls);
}

}  // namespace
}  // namespace leveltest
