// The level-select map: unlocking, names, moves, the idle start and Escape.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/levelselect.hpp"
#include "plat/input_events.hpp"
#include "screen_test.hpp"

namespace {

using namespace game;
using gametest::DrawnText;
using gametest::drawsof;
using gametest::glyphsof;
using gametest::levelname;
using gametest::texts;

// The x of each level's name in tiny.png, indexed by level; slot 0 is unused. The matching y is
// 420 - 20 * level - 8.
constexpr int kNameX[17] = {0,   285, 300, 316, 331, 346, 362, 377, 392,
                            408, 423, 438, 454, 469, 484, 500, 515};

class LevelSelectTest : public gametest::ScreenTest {
protected:
    // Sixteen numbered levels, so the map shows the full list and number 17 lies past the last.
    gametest::ContentOptions content() override {
        gametest::ContentOptions o;
        o.levels.clear();
        for (int n = 1; n <= 16; ++n) o.levels.push_back(n);
        return o;
    }
    // The level names drawn in a frame, by level number (empty when not drawn).
    std::vector<DrawnText> names(const std::vector<plat::DrawCall>& draws) {
        // Slot i holds level i's name as drawn, matched on its glyphs; a level whose name is not
        // drawn keeps an empty entry.
        std::vector<DrawnText> out(17);
        for (const DrawnText& t : texts(draws, "tiny.png"))
            for (int i = 1; i <= 16; ++i)
                if (t.glyphs == glyphsof(levelname(i))) out[i] = t;
        return out;
    }
    // Packs the tint as 0xRRGGBB, so blue 0x0080FF, grey 0x808080 and white 0xFFFFFF compare as
    // single numbers.
    static int colour(const DrawnText& t) { return t.r * 65536 + t.g * 256 + t.b; }
    bool hinted(const std::vector<plat::DrawCall>& draws, const std::string& hint) {
        for (const DrawnText& t : texts(draws, "tiny.png"))
            if (t.glyphs == glyphsof(hint)) return true;
        return false;
    }
    void removelevel(int n) {
        std::filesystem::remove(dir.path() / "data" / "levels" / (std::to_string(n) + ".fmp"));
    }
};

TEST_F(LevelSelectTest, EnteringAboveTheReachedLevelUnlocksAndSavesAtOnce) {
    start();
    level_reached = 3;
    std::string saved;
    // The settings file is captured at the first present, before the tap, so the unlock must
    // already be saved before the screen first shows.
    backend->on_present = [&](int64_t) {
        if (saved.empty()) saved = dir.read("config.dat");
    };
    tap(2, 27);
    // Entering with 5 while 3 was reached raises level_reached to 5; the key tapped on frame 2
    // ends the screen with 0, as in EscapeGoesBack.
    EXPECT_EQ(selectlevel(5), 0);
    EXPECT_EQ(level_reached, 5);
    EXPECT_NE(saved.find("levelreached=5\r\n"), std::string::npos);
}

TEST_F(LevelSelectTest, FirstLevelOnlyStartsByItselfAfter241Frames) {
    start();
    // With no input, the screen starts the entering level by itself on presented frame 241 and
    // writes no settings.
    EXPECT_EQ(selectlevel(1), 1);
    EXPECT_EQ(presented(), 241);
    EXPECT_FALSE(wrotesettings());
    const auto& f = frames().at(0);
    const auto map = drawsof(f, "nz.png");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].x, 0);
    EXPECT_EQ(map[0].y, 0);
    // Icons of levels 8 and 16.
    const auto icons = drawsof(f, "levelicons.png");
    std::vector<int> cells;
    for (const auto& d : icons)
        if (d.frame != 16) cells.push_back(d.frame);
    EXPECT_EQ(cells, (std::vector<int>{7, 15}));
    EXPECT_EQ(icons[0].frame == 7 ? icons[0].x : icons[1].x, 100 + 20 * 8);
    const auto n = names(f);
    for (int i = 1; i <= 16; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(n[i].glyphs.empty());
        EXPECT_EQ(n[i].x, kNameX[i]);
        EXPECT_EQ(n[i].y, 420 - 20 * i - 8);
        // The current level is blue and the rest grey, since only level 1 is reached; no
        // up-and-down hint shows then.
        EXPECT_EQ(colour(n[i]), i == 1 ? 0x0080FF : 0x808080);
    }
    EXPECT_FALSE(hinted(f, "Press up and down to select level"));
    // The song of the level it was entered with.
    EXPECT_EQ(audio("PlaySound", "music1.ogg").size(), 1u);
}

TEST_F(LevelSelectTest, MarkerBlinksWithTheClock) {
    start();
    int shown = 0, hidden = 0;
    backend->on_present = [&](int64_t) {
        if (frames().empty()) return;
        const auto& f = frames().back();
        bool marker = false;
        for (const auto& d : drawsof(f, "levelicons.png")) {
            if (d.frame != 16) continue;
            marker = true;
            // The marker sits on level 2: x 100 + 40 = 140, y 400 - 40 = 360.
            EXPECT_EQ(d.x, 100 + 20 * 2);
            EXPECT_EQ(d.y, 400 - 20 * 2);
        }
        (marker ? shown : hidden)++;
    };
    level_reached = 4;
    tap(60, 13);
    EXPECT_EQ(selectlevel(2), 2);
    // The screen runs until the tap on frame 60, long enough for more than 20 frames of each
    // marker state.
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);
}

TEST_F(LevelSelectTest, FireStartsAndAllLevelsAreOfferedAfterTheEnding) {
    start();
    level_reached = 17;
    tap(3, 90);  // shoot
    EXPECT_EQ(selectlevel(4), 4);
    EXPECT_EQ(presented(), 3);
    const auto n = names(frames().at(0));
    // Once level_reached passes 16, every name is white, the current one blue, and the up-and-down
    // hint replaces the start hint.
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(colour(n[i]), i == 4 ? 0x0080FF : 0xFFFFFF) << i;
    EXPECT_TRUE(hinted(frames().at(0), "Press up and down to select level"));
    EXPECT_FALSE(hinted(frames().at(0), "Press fire to start"));
}

TEST_F(LevelSelectTest, MovesWrapAmongTheUnlockedLevels) {
    start();
    level_reached = 16;
    tap(2, 38);   // up from 16: wraps to 1
    tap(4, 40);   // down from 1: wraps to 16
    tap(6, 40);   // down: 15
    tap(300, 88); // jump starts it; no idle start after a move
    EXPECT_EQ(selectlevel(16), 15);
    EXPECT_EQ(presented(), 300);
    // A tap on frame n shows in frame n + 1: level 1 is selected in frame 3, 16 in frame 5 and 15
    // in frame 7.
    EXPECT_EQ(colour(names(frames().at(3))[1]), 0x0080FF);
    EXPECT_EQ(colour(names(frames().at(5))[16]), 0x0080FF);
    EXPECT_EQ(colour(names(frames().at(7))[15]), 0x0080FF);
    EXPECT_FALSE(hinted(frames().at(2), "Press fire to start"));
    // The start hint appears only after a move, and a move also stops the frame-241 start, so only
    // the frame-300 tap starts.
    EXPECT_TRUE(hinted(frames().at(3), "Press fire to start"));
    // The song stays the one the screen was entered with.
    EXPECT_EQ(audio("PlaySound").size(), 1u);
}

TEST_F(LevelSelectTest, MovesBeforeTheScreenOpenedDoNotCount) {
    plat::HeadlessConfig config;
    // Without the cap, a wrongly counted move would wait for fire with no end; the uncounted move
    // leaves the frame-241 start in place.
    config.max_frames = 1000;  // a counted move would wait for fire for ever
    install(config);
    start();
    level_reached = 5;
    plat::PostKey(38, true);
    plat::PostKey(38, false);
    EXPECT_EQ(selectlevel(3), 3);
    EXPECT_EQ(presented(), 241);
}

TEST_F(LevelSelectTest, EscapeGoesBack) {
    start();
    level_reached = 6;
    tap(1, 40);
    tap(2, 27);
    // Escape returns 0 at once, after two frames.
    EXPECT_EQ(selectlevel(3), 0);
    EXPECT_EQ(presented(), 2);
}

TEST_F(LevelSelectTest, MissingLevelFileIsSteppedOver) {
    removelevel(3);
    start();
    level_reached = 4;
    // Up from 2 reaches 3, whose map file is gone, so the selection moves on to 4.
    tap(1, 38);  // up from 2 lands on 3, whose file is missing: 4
    tap(3, 13);
    EXPECT_EQ(selectlevel(2), 4);
    // Entering with a level whose file is missing starts on the next one.
    EXPECT_EQ(selectlevel(3), 4);
}

// Something where a level's map should be that cannot be read is stepped
// over as a missing map is, without ever being opened (a pipe would block),
// and a line names it; a map that is simply absent is stepped over quietly.
TEST_F(LevelSelectTest, AnUnreadableLevelFileIsSteppedOverWithALineNamingIt) {
    // Each case puts something different at 3.fmp; every case but "nothing" must also print a line
    // with the path.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"nothing", [](const std::filesystem::path&) {}},
        {"a link to nothing", [](const std::filesystem::path& p) { std::filesystem::create_symlink("gone.fmp", p); }},
        {"a loop of links",
         [](const std::filesystem::path& p) {
             // loop.fmp points at 3.fmp and 3.fmp at loop.fmp, so resolving either never ends.
             std::filesystem::create_symlink("3.fmp", p.parent_path() / "loop.fmp");
             std::filesystem::create_symlink("loop.fmp", p);
         }},
        {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh globals and a fresh install, so no state carries over from
        // the previous case.
        ResetGlobals();
        install();
        removelevel(3);
        // Clears the loop link a previous case left behind, so the next link can be created.
        std::filesystem::remove(dir.path() / "data" / "levels" / "loop.fmp");
        c.make(dir.path() / "data" / "levels" / "3.fmp");
        start();
        level_reached = 4;
        tap(1, 38);  // up from 2 lands on 3: 4
        tap(3, 13);
        EXPECT_EQ(selectlevel(2), 4);
        EXPECT_EQ(selectlevel(3), 4);
        const bool something = std::string(c.what) != "nothing";
        // The printed path uses backslashes, and only something present but unreadable prints it.
        EXPECT_EQ(printed({"data\\levels\\3.fmp"}), something);
    }
}

TEST_F(LevelSelectTest, CurrentLevelAboveTheReachedOneIsGrey) {
    removelevel(2);
    start();
    level_reached = 2;
    // Level 2's file is missing, so the move lands on 3, one past the reached level 2.
    tap(1, 38);  // 1 -> 2, missing -> 3, above the reached level
    tap(3, 13);
    EXPECT_EQ(selectlevel(1), 3);
    // A selected level above level_reached is still drawn grey, not blue.
    EXPECT_EQ(colour(names(frames().at(2))[3]), 0x808080);
    EXPECT_EQ(colour(names(frames().at(0))[1]), 0x0080FF);
}

TEST_F(LevelSelectTest, PastTheLastLevelLeadsToTheEndingNumber) {
    removelevel(16);
    start();
    level_reached = 15;
    // Level 16 is missing, so entering with it steps to 17, past the last level; level_reached
    // rises to 17 and is saved.
    EXPECT_EQ(selectlevel(16), 17);
    EXPECT_EQ(level_reached, 17);
    EXPECT_TRUE(wrotesettings());
}

TEST_F(LevelSelectTest, UnnamedLevelsAreNotListed) {
    start();
    // A cleared name hides that level from the list: no name for level 5 and no icon for level 8,
    // whose icon cell is 7.
    data_levelnames[5].clear();
    data_levelnames[8].clear();
    tap(1, 13);
    selectlevel(1);
    const auto n = names(frames().at(0));
    EXPECT_TRUE(n[5].glyphs.empty());
    EXPECT_FALSE(n[6].glyphs.empty());
    const auto icons = drawsof(frames().at(0), "levelicons.png");
    for (const auto& d : icons) EXPECT_NE(d.frame, 7);
}

}  // namespace
