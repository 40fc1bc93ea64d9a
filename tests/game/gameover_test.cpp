// The "Continue?" screen and its two closing animations.
#include "game/gameover.hpp"
#include "screen_test.hpp"

namespace {

using namespace game;
using gametest::drawsof;
using gametest::texts;

// Each test queues key taps by frame with tap, then calls gameover and inspects the presented
// frames and the audio log.
class GameOverTest : public gametest::ScreenTest {
protected:
    // Returns the index of the tiny-font item drawn in the highlight colour (0, 128, 255), or -1
    // if none is highlighted. Every call also expects exactly two items.
    int selected(const std::vector<plat::DrawCall>& f) {
        const auto items = texts(f, "tiny.png");
        EXPECT_EQ(items.size(), 2u);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].r == 0 && items[i].g == 128 && items[i].b == 255) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(GameOverTest, QuestionScreen) {
    start();
    // Enter is tapped at frame 3, so the question stays up for frames 0 to 3.
    tap(3, 13);
    gameover(7);
    const auto& f = frames().at(0);
    const auto items = texts(f, "tiny.png");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].glyphs, "YES");
    // The centres are 320 for "YES" and 320 for "NO": x is 320 minus half of the 36 px and 24 px
    // widths, and y sits 8 above 320 and 336.
    EXPECT_EQ(items[0].x, 320 - 18);
    EXPECT_EQ(items[0].y, 320 - 8);
    EXPECT_EQ(items[1].glyphs, "NO");
    EXPECT_EQ(items[1].x, 320 - 12);
    EXPECT_EQ(items[1].y, 336 - 8);
    EXPECT_EQ(selected(f), 0);
    const auto title = texts(f, "small.png");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].glyphs, "CONTINUE?");
    EXPECT_EQ(title[0].x, 320 - 90);
    EXPECT_EQ(title[0].y, 64);
    const auto cage = drawsof(f, "misc.png");
    ASSERT_EQ(cage.size(), 1u);
    EXPECT_EQ(cage[0].frame, 0);
    EXPECT_EQ(cage[0].x, 320);
    EXPECT_EQ(cage[0].y, 240);
}

TEST_F(GameOverTest, YesOpensTheCageAndContinuesTheLevel) {
    start();
    tap(3, 13);
    // "Yes" returns the argument it was given, here 7.
    EXPECT_EQ(gameover(7), 7);
    // Four menu frames (the press is read in the fourth), then 241 of the outro.
    ASSERT_EQ(presented(), 4 + 241);
    for (int t = 0; t <= 240; ++t) {
        const auto cage = drawsof(frames().at(4 + t), "misc.png");
        ASSERT_EQ(cage.size(), 1u);
        // The cage shows frame 0 for 20 frames, then frame 1 for 20 frames. After that it
        // alternates between frames 2 and 3 every 20 frames: t 40 gives 2, t 60 gives 3 and t 80
        // gives 2.
        const int expected = t < 20 ? 0 : t < 40 ? 1 : 2 + (t / 20) % 2;
        EXPECT_EQ(cage[0].frame, expected) << "t " << t;
        EXPECT_TRUE(texts(frames().at(4 + t), "main.png").empty());
    }
    // The game-over song played while asking and stopped with "Yes"; no menu sounds.
    const auto song = audio("PlaySound", "music11.ogg");
    ASSERT_EQ(song.size(), 1u);
    const auto stops = audio("StopChannel");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].channel, song[0].channel);
    // The song stops on the same frame the Enter tap is read.
    EXPECT_EQ(stops[0].frame, first_frame + 3);
    EXPECT_TRUE(audio("CueSound").empty());
    EXPECT_EQ(musicnumber, -1);
}

TEST_F(GameOverTest, NoShowsGameOverWhileTheSongGoesOn) {
    start();
    tap(1, 40);
    tap(3, 90);
    // Moving down to "No" returns 0 instead of the level.
    EXPECT_EQ(gameover(7), 0);
    ASSERT_EQ(presented(), 4 + 241);
    EXPECT_EQ(selected(frames().at(0)), 0);
    EXPECT_EQ(selected(frames().at(1)), 1);
    // Samples every 40th outro frame, from t 0 to t 240.
    for (int t = 0; t <= 240; t += 40) {
        const auto words = texts(frames().at(4 + t), "main.png");
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0].glyphs, "GAMEOVER");
        // Nine glyph slots of 24 px are centred on 320, so x is 320 - 108 = 212.
        EXPECT_EQ(words[0].x, 320 - (9 * 24) / 2);
        EXPECT_EQ(words[0].y, 96);
        EXPECT_EQ(drawsof(frames().at(4 + t), "misc.png").at(0).frame, 0);
    }
    EXPECT_TRUE(audio("StopChannel").empty());
    // The game-over song is still the current music after the outro.
    EXPECT_EQ(musicnumber, 11);
    EXPECT_TRUE(audio("CueSound").empty());
}

TEST_F(GameOverTest, SelectionWrapsBothWays) {
    start();
    tap(1, 38);  // up from "Yes": "No"
    tap(3, 40);  // down from "No": "Yes"
    tap(5, 40);
    tap(7, 13);
    EXPECT_EQ(gameover(2), 0);
    EXPECT_EQ(selected(frames().at(0)), 0);
    EXPECT_EQ(selected(frames().at(1)), 1);
    // Frame 2 shows no change because no key is tapped on it; the second down tap at frame 5
    // returns to "No" before Enter.
    EXPECT_EQ(selected(frames().at(3)), 0);
    EXPECT_EQ(selected(frames().at(5)), 1);
}

TEST_F(GameOverTest, EscapeIsLeftForTheFlow) {
    start();
    tap(1, 27);
    tap(2, 13);
    EXPECT_EQ(gameover(4), 4);
    // Escape neither chooses nor closes the screen. The hit is still pending afterwards, so the
    // caller can read it.
    EXPECT_EQ(plat::KeyHit(27), 1);
}

}  // namespace
