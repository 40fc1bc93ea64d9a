// The top-level flow through real levels: a level won at once leads on, the
// last one into the ending, and a level with no life left into "Continue?".
#include <cctype>
#include <string>
#include <vector>

#include "fmp/fmp_writer.hpp"
#include "game/title.hpp"
#include "screen_test.hpp"

namespace {

using namespace game;
using gametest::drawsof;
using gametest::glyphsof;
using gametest::texts;

class FlowTest : public gametest::ScreenTest {
protected:
    gametest::ContentOptions content() override {
        gametest::ContentOptions o;
        o.levels = {1, 2, 16};
        return o;
    }
    // A small map with the player's start (object code 1) over a floor; with
    // deadly set, every cell of the terrain is a hazard instead.
    void writemap(int level, bool deadly) {
        fmp::Map m;
        m.header.width = 20;
        m.header.height = 15;
        m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF336699));
        m.blocks.push_back({});
        m.blocks.push_back(fmp::Block{.bg = 0, .user1 = 1});
        m.blocks.push_back(fmp::Block{.bg = 0, .user2 = 1});
        m.blocks.push_back(fmp::Block{.bg = 0, .tl = true, .tr = true, .bl = true, .br = true});
        auto& terrain = m.layer(0);
        if (deadly)
            for (int32_t& cell : terrain) cell = 2;
        else
            for (int c = 0; c < 20; ++c) terrain[8 * 20 + c] = 3;
        m.layer(1)[7 * 20 + 3] = 1;
        m.layer(2);
        fmp::WriteFile((dir.path() / "data" / "levels" / (std::to_string(level) + ".fmp")).string(), m);
    }
    // Level n survives after "time" seconds: 0 wins on the first frame.
    void settime(int level, int seconds) {
        std::string levels = dir.read("data/levels.dat");
        levels += "id=" + std::to_string(level) + "\ntime=" + std::to_string(seconds) + "\n";
        dir.write("data/levels.dat", levels);
    }
    static bool shows(const std::vector<plat::DrawCall>& f, const std::string& font,
                      const std::string& glyphs) {
        for (const auto& t : texts(f, font))
            if (t.glyphs == glyphs) return true;
        return false;
    }
};

TEST_F(FlowTest, WinningTheLastLevelSavesProgressThenShowsTheEnding) {
    writemap(16, false);
    settime(16, 0);
    dir.write("config.dat", "levelreached=16\r\n");
    start();
    std::string saved_at_ending;
    int64_t ending_from = -1;
    backend->on_present = [&](int64_t f) {
        const auto& frame = frames().back();
        if (ending_from < 0 && !drawsof(frame, "end.png").empty()) {
            ending_from = f;
            saved_at_ending = dir.read("config.dat");
            backend->tap(f + 330, 13);  // ends the ending
            backend->tap(f + 340, 27);  // ends the program from the title
        }
    };
    tap(5, 13);   // "Play Game"
    tap(10, 40);  // down from level 1 wraps to 16
    tap(12, 13);  // start it
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    ASSERT_GE(ending_from, 0);
    EXPECT_NE(saved_at_ending.find("levelreached=17\r\n"), std::string::npos);
    EXPECT_EQ(level_reached, 17);
    EXPECT_EQ(currentlives, 3);
    // The title came back after the ending.
    EXPECT_FALSE(drawsof(frames().back(), "logo.png").empty());
}

TEST_F(FlowTest, EscapeOnContinueEndsTheProgramWhenTheScreenReturns) {
    writemap(1, true);  // every life is lost at once
    settime(1, -1);
    start();
    int64_t asked = -1, last = -1;
    bool cage_last = false;
    backend->on_present = [&](int64_t f) {
        const auto& frame = frames().back();
        last = f;
        cage_last = !drawsof(frame, "misc.png").empty();
        if (asked < 0 && shows(frame, "small.png", "CONTINUE?")) {
            asked = f;
            EXPECT_EQ(currentlives, 3);  // reset before the question
            EXPECT_EQ(currentscore, 0);
            backend->tap(f + 2, 27);  // not read by this screen
            backend->tap(f + 4, 13);  // "Yes"
        }
    };
    tap(5, 13);   // "Play Game"
    tap(10, 13);  // start level 1
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    ASSERT_GE(asked, 0);
    // Five frames of the question ("Yes" is read in the fifth), the 241 frames
    // of the opening cage, then the end.
    EXPECT_EQ(last, asked + 5 + 241);
    EXPECT_TRUE(cage_last);
}

// ---- every transition of the flow, one case each ----

// What a presented frame shows, as far as the flow is concerned; a level's
// selection on the level-select screen is "select N".
std::string screenof(const std::vector<plat::DrawCall>& f) {
    if (!drawsof(f, "end.png").empty()) return "ending";
    for (const auto& t : texts(f, "small.png"))
        if (t.glyphs == glyphsof("Continue?")) return "continue";
    const auto tiny = texts(f, "tiny.png");
    for (const auto& t : tiny)
        if (t.glyphs.rfind("17:", 0) == 0) return "level list";
    for (const auto& t : tiny)
        if (t.glyphs == glyphsof("Retry Level")) return "pause";
    if (!drawsof(f, "logo.png").empty()) return "title";
    if (!drawsof(f, "nz.png").empty()) {
        for (const auto& t : tiny) {
            if (t.r != 0 || t.g != 128 || t.b != 255) continue;
            for (int i = 1; i <= 16; ++i)
                if (t.glyphs == glyphsof(data_levelnames[i])) return "select " + std::to_string(i);
        }
        return "select";
    }
    if (!drawsof(f, "pibbit.png").empty()) return "level";
    return "";  // a blank or passing frame
}

struct FlowStep {
    std::string screen;  // what the flow shows next
    std::vector<int> keys;  // tapped on that screen, two frames apart
    int wait = 2;           // frames on the screen before the first key
};

struct FlowCase {
    const char* name;
    bool deadly;  // level 1 loses every life at once
    int time;     // level 1's time: 0 wins on the first frame, -1 none
    std::vector<FlowStep> steps;
    int lives, score;  // on the first screen the flow shows after the level
    int reached;       // level_reached at the end
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

constexpr int kEnter = 13, kEscape = 27, kDown = 40, kF11 = 122;
constexpr int kLevelSettled = 120;  // past "Ready", "Set", "Go"

const FlowCase kFlowCases[] = {
    {"won: the next level",
     false, 0,
     {{"title", {kEnter}}, {"select 1", {kEnter}}, {"level", {}}, {"select 2", {kEscape}},
      {"title", {kEscape}}},
     3, 0, 2},
    {"Retry Level: the same level, no life spent",
     false, -1,
     {{"title", {kEnter}}, {"select 1", {kEnter}}, {"level", {kEscape}, kLevelSettled},
      {"pause", {kDown, kDown, kEnter}}, {"level", {}},  // the level fades out
      {"select 1", {kEscape}}, {"title", {kEscape}}},
     3, 0, 1},
    {"Exit to title",
     false, -1,
     {{"title", {kEnter}}, {"select 1", {kEnter}}, {"level", {kEscape}, kLevelSettled},
      {"pause", {kDown, kDown, kDown, kEnter}}, {"title", {kEscape}}},
     3, 0, 1},
    {"Continue? Yes: the same level",
     true, -1,
     {{"title", {kEnter}}, {"select 1", {kEnter}}, {"level", {}}, {"continue", {kEnter}},
      {"select 1", {kEscape}}, {"title", {kEscape}}},
     3, 0, 1},
    {"Continue? No: the title",
     true, -1,
     {{"title", {kEnter}}, {"select 1", {kEnter}}, {"level", {}}, {"continue", {kDown, kEnter}},
      {"title", {kEscape}}},
     3, 0, 1},
    {"the hidden list's entry 17: the ending",
     false, -1,
     {{"title", {kEnter}}, {"select 1", {kEnter}}, {"level", {kEscape}, kLevelSettled},
      {"pause", {kF11}}, {"level list", {kEnter}}, {"level", {}}, {"ending", {kEnter}, 330},
      {"title", {kEscape}}},
     3, 0, 17},
};

class FlowTable : public FlowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowTable, MenuloopWalksTheTransition) {
    const FlowCase& c = GetParam();
    writemap(1, c.deadly);
    writemap(2, false);
    settime(1, c.time);
    settime(2, -1);
    start();
    std::vector<std::string> seen;
    std::string current;
    int lives = -1, score = -1;
    bool inlevel = false;
    backend->on_present = [&](int64_t f) {
        const std::string screen = screenof(frames().back());
        if (screen.empty() || screen == current) return;
        current = screen;
        seen.push_back(screen);
        // Off the expected path: stop, and let the comparison below report it.
        if (seen.size() > c.steps.size() || screen != c.steps[seen.size() - 1].screen)
            throw plat::StopRun{};
        const FlowStep& step = c.steps[seen.size() - 1];
        if (screen == "level") {
            inlevel = true;
        } else if (inlevel && lives < 0 && screen != "pause" && screen != "level list") {
            lives = currentlives;
            score = currentscore;
        }
        int64_t at = f + step.wait;
        for (int key : step.keys) {
            backend->tap(at, key);
            at += 2;
        }
    };
    bool ended = false;
    try {
        menuloop();
    } catch (const plat::ProgramEnded&) {
        ended = true;
    } catch (const plat::StopRun&) {
    }
    EXPECT_TRUE(ended) << "the flow ends from the title";
    std::vector<std::string> expected;
    for (const FlowStep& step : c.steps) expected.push_back(step.screen);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(lives, c.lives);
    EXPECT_EQ(score, c.score);
    EXPECT_EQ(level_reached, c.reached);
}

INSTANTIATE_TEST_SUITE_P(Transitions, FlowTable, ::testing::ValuesIn(kFlowCases),
                         [](const ::testing::TestParamInfo<FlowCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
