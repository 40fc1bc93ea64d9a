// The top-level flow through real levels: a level won at once leads on, the
// last one into the ending, and a level with no life left into "Continue?".
#include "fmp/fmp_writer.hpp"
#include "game/title.hpp"
#include "screen_test.hpp"

namespace {

using namespace game;
using gametest::drawsof;
using gametest::texts;

class FlowTest : public gametest::ScreenTest {
protected:
    gametest::ContentOptions content() override {
        gametest::ContentOptions o;
        o.levels = {1, 2, 16};
        return o;
    }
    // A small map with the player's start (object code 1); with deadly set,
    // every cell of the terrain is a hazard.
    void writemap(int level, bool deadly) {
        fmp::Map m;
        m.header.width = 20;
        m.header.height = 15;
        m.graphics.push_back(fmp::Graphic::Filled(32, 32, 0xFF336699));
        m.blocks.push_back({});
        m.blocks.push_back(fmp::Block{.bg = 0, .user1 = 1});
        m.blocks.push_back(fmp::Block{.bg = 0, .user2 = 1});
        auto& terrain = m.layer(0);
        if (deadly)
            for (int32_t& cell : terrain) cell = 2;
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

}  // namespace
