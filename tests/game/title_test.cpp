// The title screen and the top-level flow around it.
#include "game/title.hpp"
#include "screen_test.hpp"

namespace {

using namespace game;
using gametest::DrawnText;
using gametest::drawsof;
using gametest::glyphsof;
using gametest::texts;

class TitleTest : public gametest::ScreenTest {
protected:
    // Title frames are those that show the logo.
    static bool istitle(const std::vector<plat::DrawCall>& draws) {
        return !drawsof(draws, "logo.png").empty();
    }
    // x of the front backdrop's first copy in a title frame.
    static float frontx(const std::vector<plat::DrawCall>& draws) {
        const auto front = drawsof(draws, "fg0.png");
        return front.empty() ? 9999 : front[0].x;
    }
    void expectitems(const std::vector<plat::DrawCall>& draws, int selected) {
        const auto items = texts(draws, "tiny.png");
        ASSERT_EQ(items.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const std::string t = menumain[i];
            EXPECT_EQ(items[i].glyphs, glyphsof(t));
            const int n = static_cast<int>(t.size());
            EXPECT_EQ(items[i].x, 320 - (n * 12) / 2);
            EXPECT_EQ(items[i].y, 408 + 16 * i - 8);
            const int colour = items[i].r * 65536 + items[i].g * 256 + items[i].b;
            EXPECT_EQ(colour, i == selected ? 0x0080FF : 0xFFFFFF) << t;
        }
    }
};

TEST_F(TitleTest, EscapeEndsTheProgramWithoutSaving) {
    start();
    tap(3, 27);
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    EXPECT_EQ(presented(), 3);
    EXPECT_FALSE(wrotesettings());
}

TEST_F(TitleTest, QuitEndsTheProgram) {
    start();
    tap(2, 38);  // up from "Play Game" wraps to "Quit"
    tap(4, 13);
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    EXPECT_EQ(presented(), 4);
    expectitems(frames().at(2), 0);
    expectitems(frames().at(3), 2);  // the move read in frame 3 shows in frame 4
    EXPECT_EQ(audio("CueSound", "menumove.ogg").size(), 1u);
    EXPECT_EQ(audio("CueSound", "menuenter.ogg").size(), 1u);
    EXPECT_FALSE(wrotesettings());
}

TEST_F(TitleTest, RunStartsUpAndEndsOnEscape) {
    backend->tap(5, 27);
    EXPECT_THROW(run(), plat::ProgramEnded);
    EXPECT_EQ(backend->frames(), 5);
    EXPECT_TRUE(istitle(plat::GetJournal().frames.back()));
}

TEST_F(TitleTest, DrawsBackdropsLogoAndMenu) {
    start();
    tap(8, 27);
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    // The 8th frame: scroll counter 8.
    const auto& f = frames().at(7);
    const auto back = drawsof(f, "bg1.png");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].x, -320);
    EXPECT_EQ(back[1].x, 320);
    EXPECT_EQ(back[0].y, 0);
    const auto middle = drawsof(f, "mg0.png");
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0].x, -2);
    EXPECT_EQ(middle[1].x, 638);
    EXPECT_EQ(middle[0].y, 50);
    const auto front = drawsof(f, "fg0.png");
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[0].x, -4);
    EXPECT_EQ(front[1].x, 636);
    EXPECT_EQ(front[0].y, 100);
    const auto logo = drawsof(f, "logo.png");
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(logo[0].x, 320);
    EXPECT_EQ(logo[0].y, 240);
    expectitems(f, 0);
    // The title song plays from the first frame.
    const auto songs = audio("PlaySound", "music0.ogg");
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].frame, first_frame);
}

TEST_F(TitleTest, BackdropsWrapAfter640Steps) {
    start();
    tap(1282, 27);
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    // Counter 1282: front (-641) mod 640 = -1; middle (-320) mod 640 = -320.
    const auto& f = frames().at(1281);
    EXPECT_EQ(frontx(f), -1);
    EXPECT_EQ(drawsof(f, "mg0.png")[0].x, -320);
    EXPECT_EQ(frontx(frames().at(1279)), 0);  // counter 1280
}

TEST_F(TitleTest, OptionsAndBackKeepTheScroll) {
    start();
    tap(9, 40);   // "Options"
    tap(10, 13);  // open it in title frame 11
    tap(14, 27);  // leave it
    tap(24, 27);  // end the program from the title
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    EXPECT_TRUE(wrotesettings());  // leaving the options screen saves
    int titleframes = 0;
    bool sawoptions = false;
    float lastfront = 0;
    for (const auto& f : frames()) {
        if (istitle(f)) {
            ++titleframes;
            lastfront = frontx(f);
        }
        for (const DrawnText& t : texts(f, "main.png")) sawoptions |= t.glyphs == "OPTIONS";
    }
    EXPECT_TRUE(sawoptions);
    // The counter went on from where it stopped: 1 per title frame, never reset.
    EXPECT_EQ(lastfront, static_cast<float>((-titleframes) / 2 % 640));
    EXPECT_GT(titleframes, 14);
    // After coming back the selection stays where it was.
    expectitems(frames().back(), 1);
}

TEST_F(TitleTest, PlayGameThenEscapeOnTheMapComesBackToTheTitle) {
    start();
    currentscore = 5;
    currentaotearoa[3] = 1;
    tap(6, 13);  // "Play Game" in title frame 7
    tap(12, 27);  // Escape on the level-select map
    tap(20, 27);  // Escape on the title ends it
    EXPECT_THROW(menuloop(), plat::ProgramEnded);
    // A new game was set up before the map.
    EXPECT_EQ(currentlives, 3);
    EXPECT_EQ(currentscore, 0);
    EXPECT_EQ(currentaotearoa[3], 0);
    int map = 0, title = 0;
    float lastfront = 0;
    for (const auto& f : frames()) {
        map += !drawsof(f, "nz.png").empty();
        if (istitle(f)) {
            ++title;
            lastfront = frontx(f);
        }
    }
    EXPECT_GT(map, 3);
    EXPECT_GT(title, 12);
    // The backdrops went on where they stopped when the title came back.
    EXPECT_EQ(lastfront, static_cast<float>((-title) / 2 % 640));
    // The map started on level 1 and its song replaced the title's.
    EXPECT_EQ(audio("PlaySound", "music1.ogg").size(), 1u);
    // Back on the title the selection is "Play Game" again and its song restarts.
    expectitems(frames().back(), 0);
    EXPECT_EQ(audio("PlaySound", "music0.ogg").size(), 2u);
}

}  // namespace
