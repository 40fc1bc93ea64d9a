// The sixteen levels as built into the game folder: they pass the checker,
// together they use everything the game has, the level table matches them,
// and the checker's movement model matches the game's (the levels won by
// their key scripts: replay_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>

#include "art.hpp"
#include "check/check.hpp"
#include "check/check_world.hpp"
#include "check/game_files.hpp"
#include "compile/compile.hpp"
#include "fixtures.hpp"
#include "game/actor.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/misc.hpp"
#include "game/startup.hpp"
#include "plat/headless.hpp"
#include "plat/input_events.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"
#include "tilemap/tilemap.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kGame = BRACKENWYN_GAME_DIR;
const std::string kSources = std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels";

const std::vector<levels::LevelSource>& Sources() {
    static const auto all = levels::LoadLevels(kSources, leveltest::TheLegend());
    return all;
}

class BuiltLevels : public ::testing::Test {
protected:
    void SetUp() override {
        plat::HeadlessConfig config;
        config.root = kGame;
        config.journal = false;
        plat::InstallHeadless(config);
    }
    levels::CheckInput compiled(int n) {
        const auto map = levels::LoadCompiledMap(n);
        const levels::Table table = levels::ReadTable(kGame + "/data/levels.dat", "id");
        levels::CheckInput in = levels::CheckInputOf(*map, n, std::stoi(table.at(n).at("time")), "");
        levels::PointIntoSource(in, Sources()[n - 1]);
        return in;
    }
};

TEST_F(BuiltLevels, AllSixteenAreBuiltAndPassTheChecker) {
    ASSERT_EQ(Sources().size(), 16u);
    const levels::Physics physics = levels::ReadPhysics(kGame + "/data");
    std::vector<levels::CheckInput> inputs;
    for (int n = 1; n <= 16; ++n) {
        inputs.push_back(compiled(n));
        EXPECT_EQ(inputs.back().width, Sources()[n - 1].width) << "level " << n;
    }
    // The levels are independent; check them side by side.
    std::vector<std::future<std::vector<std::string>>> results;
    for (const auto& in : inputs)
        results.push_back(std::async(std::launch::async, [&in, &physics] { return levels::CheckLevel(in, physics); }));
    for (int n = 1; n <= 16; ++n) {
        const auto problems = results[n - 1].get();
        EXPECT_TRUE(problems.empty()) << "level " << n << ": " << (problems.empty() ? "" : problems[0]);
    }
}

TEST_F(BuiltLevels, TheBuiltMapsAreWhatTheSourcesCompileTo) {
    // A stale map in the game folder would be tested instead of the source.
    for (const auto& lv : Sources()) {
        const levels::CheckInput built = compiled(lv.number);
        const levels::CheckInput fresh = levels::CheckInputOf(lv);
        ASSERT_EQ(built.cells.size(), fresh.cells.size()) << lv.file;
        for (size_t i = 0; i < built.cells.size(); ++i) {
            EXPECT_EQ(built.cells[i].quarters, fresh.cells[i].quarters) << lv.file << " cell " << i;
            EXPECT_EQ(built.cells[i].kind, fresh.cells[i].kind) << lv.file << " cell " << i;
            EXPECT_EQ(built.cells[i].code, fresh.cells[i].code) << lv.file << " cell " << i;
            EXPECT_EQ(built.cells[i].lava, fresh.cells[i].lava) << lv.file << " cell " << i;
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(LevelSet, UsesEverythingTheGameHas) {
    std::map<int, int> codes;  // object code -> levels using it
    std::set<levels::Theme> themes;
    std::set<levels::Terrain> terrain;
    std::string letters;
    int timed = 0;
    for (const auto& lv : Sources()) {
        themes.insert(lv.theme);
        if (lv.time > 0) ++timed;
        std::set<int> here;
        for (int c = 0; c < lv.width; ++c)
            for (int r = 0; r < lv.height; ++r) {
                here.insert(lv.object(c, r));
                terrain.insert(lv.at(c, r));
                const int code = lv.object(c, r);
                if (code >= levels::code::letter_first && code <= levels::code::letter_last)
                    letters += "AOTER"[code - levels::code::letter_first];
            }
        for (int code : here) ++codes[code];
    }
    for (int code = 1; code <= 32; ++code)
        if (levels::KnownCode(code)) {
            EXPECT_GT(codes[code], 0) << levels::CodeName(code) << " is in no level";
        }
    // The eight letters of the word, each as often as the word needs it.
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, "AAAEOORT");
    EXPECT_GE(themes.size(), 6u);
    EXPECT_GE(timed, 1);
    for (auto t : {levels::Terrain::Water, levels::Terrain::Spikes, levels::Terrain::Lava, levels::Terrain::Ledge})
        EXPECT_TRUE(terrain.count(t)) << levels::TerrainName(t);
    // Captives stand on level 1 only, where the UFO comes for them.
    for (const auto& lv : Sources())
        for (int c = 0; c < lv.width; ++c)
            for (int r = 0; r < lv.height; ++r)
                if (lv.object(c, r) == levels::code::captive) {
                    EXPECT_EQ(lv.number, 1) << lv.where(c, r);
                }
}

// What stands is seen standing: a cage, a plant or crystal, a tuft of grass
// or snow and the foot of a trunk or pillar rest on ground or a ledge (a tuft
// also on water, as a reed); none hangs in the air above its floor.
TEST(LevelSet, CagesAndSceneryRestOnSomething) {
    using levels::Terrain;
    for (const auto& lv : Sources()) {
        auto ground = [](Terrain t) { return levels::IsSolid(t) || t == Terrain::Ledge; };
        for (int c = 0; c < lv.width; ++c)
            for (int r = 0; r + 1 < lv.height; ++r) {
                const Terrain here = lv.at(c, r), under = lv.at(c, r + 1);
                if (lv.object(c, r) == levels::code::cage) {
                    EXPECT_TRUE(ground(under)) << lv.where(c, r) << ": a cage above its floor";
                }
                if (here == Terrain::Decor) {
                    EXPECT_TRUE(ground(under)) << lv.where(c, r, 0) << ": a plant or crystal in the air";
                }
                if (here == Terrain::Column && under != Terrain::Column) {
                    EXPECT_TRUE(ground(under)) << lv.where(c, r, 0) << ": a trunk or pillar ending in the air";
                }
                if (lv.frontat(c, r) == levels::Front::Foliage) {
                    EXPECT_TRUE(ground(under) || under == Terrain::Water) << lv.where(c, r, 2) << ": a tuft in the air";
                }
            }
    }
}

TEST(LevelSet, TheLastLevelEndsWithABossAndTheFirstIsGentle) {
    auto count = [](const levels::LevelSource& lv, auto pred) {
        int n = 0;
        for (int c = 0; c < lv.width; ++c)
            for (int r = 0; r < lv.height; ++r) n += pred(lv.object(c, r)) ? 1 : 0;
        return n;
    };
    const auto& first = Sources().front();
    const auto& last = Sources().back();
    EXPECT_EQ(count(last, [](int c) { return c == levels::code::boss; }), 1);
    auto hostile = [](int c) {
        return (c >= levels::code::enemy_first && c <= levels::code::portal_last) || c == levels::code::boss;
    };
    EXPECT_EQ(count(first, hostile), 0) << "level 1 teaches without enemies";
    EXPECT_GT(count(first, [](int c) { return c == levels::code::cage; }), 0);
    // Difficulty rises: later levels are bigger and hold more enemies.
    int early = 0, late = 0;
    for (int i = 0; i < 4; ++i) early += count(Sources()[i], hostile);
    for (int i = 8; i < 12; ++i) late += count(Sources()[i], hostile);
    EXPECT_GT(late, early);
}

TEST(LevelSet, TheTableMatchesTheSourcesAndTheLevelSelectMap) {
    const levels::Table table = levels::ReadTable(kGame + "/data/levels.dat", "id");
    for (const auto& lv : Sources()) {
        ASSERT_TRUE(table.count(lv.number)) << lv.number;
        const auto& row = table.at(lv.number);
        for (const char* key : {"name", "levelx", "levely", "fg", "mg", "bg", "time", "music"})
            EXPECT_TRUE(row.count(key)) << "level " << lv.number << " has no " << key;
        EXPECT_EQ(row.at("name"), lv.name);
        EXPECT_EQ(std::stoi(row.at("time")), lv.time);
        // The icon sits on its stop of the painted path.
        EXPECT_EQ(std::stoi(row.at("levelx")), static_cast<int>(art::kLevelStops[lv.number - 1].x)) << lv.file;
        EXPECT_EQ(std::stoi(row.at("levely")), static_cast<int>(art::kLevelStops[lv.number - 1].y)) << lv.file;
        for (const char* layer : {"fg", "mg", "bg"}) {
            const int n = std::stoi(row.at(layer));
            if (n >= 0) {
                EXPECT_TRUE(fs::exists(kGame + "/media/backdrops/" + layer + std::to_string(n) + ".png"))
                    << "level " << lv.number << " names a missing " << layer << n;
            }
        }
    }
}

// The game folder seen from a scratch root: the program's files linked in,
// config.dat written here, and a stand-in for any song not made yet.
void LinkGame(const testing_support::ScratchDir& dir) {
    fs::create_directories(dir.path() / "media" / "sounds");
    fs::create_directory_symlink(kGame + "/data", dir.path() / "data");
    for (const char* sub : {"images", "backdrops", "fonts"})
        fs::create_directory_symlink(kGame + "/media/" + sub, dir.path() / "media" / sub);
    for (const auto& e : fs::directory_iterator(kGame + "/media/sounds"))
        fs::create_symlink(e.path(), dir.path() / "media" / "sounds" / e.path().filename());
    for (int song : {0, 1, 11}) {
        const std::string name = "media/sounds/music" + std::to_string(song) + ".ogg";
        if (!fs::exists(dir.path() / name)) dir.write(name, testing_support::OggToneBytes({}));
    }
}

}  // namespace

namespace {

// The checker's reach rests on its model of the pibbit's movement; played
// with the same keys over the same compiled map, it must put the pibbit
// where the game's own actor code does, frame by frame.
TEST(Movement, TheCheckersPibbitMovesLikeTheGames) {
    testing_support::ScratchDir dir;
    LinkGame(dir);
    plat::HeadlessConfig config;
    config.root = dir.str();
    config.journal = false;
    plat::InstallHeadless(config);
    game::startup();

    // A step, a ledge, a pit, a low roof and a wall to run into.
    const leveltest::Text course = leveltest::Text::Of({
        "######################", "#....................#", "#....................#", "#....................#",
        "#....................#", "#....................#", "#....................#", "#....................#",
        "#.............########", "#..........===.......#", "#....................#", "#.....##.............#",
        "#....###.......#....##", "######################", "#####....#############", "######################",
    });
    const levels::LevelSource lv = course.parse("course.lvl");
    fmp::WriteFile(dir.str() + "/course.fmp", levels::CompileLevel(lv));
    game::map = std::make_shared<MappyMap>();
    game::map->MapLoad("course.fmp", 2);
    game::map->MapInitAnims();
    ASSERT_EQ(game::map->mapwidth, lv.width);

    // Run right, jumping now and then with the key held for different times,
    // then back to the left.
    std::vector<levels::Controls> script;
    for (int f = 0; f < 600; ++f) {
        levels::Controls c;
        c.x = f < 380 ? 1 : (f < 420 ? 0 : -1);
        const int phase = f % 70;
        c.jump = phase >= 10 && phase < 10 + (f / 70) % 4 * 8 + 2;
        script.push_back(c);
    }
    const float x0 = 32 * 2 + 16, y0 = 32 * 12 + 16;
    auto pibbit = game::typ_actor::make(0, static_cast<int>(x0), static_cast<int>(y0), nullptr, 0);
    const auto model = levels::PlayControls(levels::CheckInputOf(lv), levels::ReadPhysics(kGame + "/data"), x0, y0, script);
    bool right = false, jump = false;
    float distance = 0;
    for (size_t f = 0; f < script.size(); ++f) {
        if ((script[f].x == 1) != right) plat::PostKey(39, right = script[f].x == 1);
        if ((script[f].x == -1) != (f > 0 && script[f - 1].x == -1)) plat::PostKey(37, script[f].x == -1);
        if (script[f].jump != jump) plat::PostKey(88, jump = script[f].jump);
        pibbit->handle();
        ASSERT_EQ(pibbit->x, model[f].first) << "frame " << f;
        ASSERT_EQ(pibbit->y, model[f].second) << "frame " << f;
        if (f > 0) distance += std::fabs(model[f].first - model[f - 1].first) + std::fabs(model[f].second - model[f - 1].second);
    }
    EXPECT_GT(distance, 800) << "the course was not run";
}

}  // namespace
