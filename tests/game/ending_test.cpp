// The ending: characters, the credits scroll and the 320-frame guard.
#include <filesystem>

#include "game/ending.hpp"
#include "screen_test.hpp"

namespace {

using namespace game;
using gametest::drawsof;
using gametest::texts;

class EndingTest : public gametest::ScreenTest {};

TEST_F(EndingTest, CharactersStandStillAndHalfAreMirrored) {
    start();
    tap(330, 32);
    endgame();
    for (int frame : {0, 200}) {
        const auto& f = frames().at(frame);
        const auto end = drawsof(f, "end.png");
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].x, 0);
        const auto pibbits = drawsof(f, "pibbit.png");
        const auto things = drawsof(f, "accessories.png");
        ASSERT_EQ(pibbits.size(), 8u);
        ASSERT_EQ(things.size(), 8u);
        for (int k = 0; k < 8; ++k) {
            const float x = static_cast<float>(176 + 32 * k);
            const float y = k <= 3 ? 336.0f : 368.0f;
            const float sx = k % 2 == 0 ? -1.0f : 1.0f;
            EXPECT_EQ(pibbits[k].frame, 0);
            EXPECT_EQ(pibbits[k].x, x);
            EXPECT_EQ(pibbits[k].y, y);
            EXPECT_EQ(pibbits[k].sx, sx);
            EXPECT_EQ(things[k].frame, k);
            EXPECT_EQ(things[k].x, x);
            EXPECT_EQ(things[k].y, y);
            EXPECT_EQ(things[k].sx, sx);
        }
    }
}

TEST_F(EndingTest, CreditsScrollUpOnePixelEveryTwoFrames) {
    start();
    tap(400, 13);
    endgame();
    for (int t : {1, 2, 3, 320, 400}) {
        const auto lines = texts(frames().at(t - 1), "small.png");
        ASSERT_EQ(lines.size(), 2u) << "t " << t;
        // Entry 0 "Made here", entry 1 empty, entry 2 "Thanks for playing".
        EXPECT_EQ(lines[0].glyphs, "MADEHERE");
        EXPECT_EQ(lines[0].y, 640 - t / 2 - 12);
        EXPECT_EQ(lines[0].x, 320 - (9 * 20) / 2);
        EXPECT_EQ(lines[1].glyphs, "THANKSFORPLAYING");
        EXPECT_EQ(lines[1].y, 704 - t / 2 - 12);
    }
    EXPECT_EQ(endgamecredits[0], "Made here");
    EXPECT_EQ(endgamecredits[1], "");
    // The title song starts once the credits are read.
    ASSERT_EQ(audio("PlaySound", "music0.ogg").size(), 1u);
    EXPECT_EQ(audio("PlaySound", "music0.ogg")[0].frame, first_frame);
}

TEST_F(EndingTest, KeysDuringTheFirst320FramesAreIgnored) {
    start();
    tap(100, 65);
    tap(320, 65);
    tap(321, 65);
    endgame();
    EXPECT_EQ(presented(), 321);
    start();
    tap(10, 32);
    tap(500, 32);
    endgame();
    EXPECT_EQ(presented(), 500);
}

TEST_F(EndingTest, OnlyTheFirstHundredCreditLinesAreKept) {
    std::string credits;
    for (int i = 0; i < 150; ++i) credits += "Line " + std::to_string(i) + "\n";
    dir.write("data/endgame.dat", credits);
    start();
    tap(321, 13);
    endgame();
    EXPECT_EQ(endgamecredits[0], "Line 0");
    EXPECT_EQ(endgamecredits[99], "Line 99");
}

TEST_F(EndingTest, MissingCreditsShowTheEndingWithoutThem) {
    std::filesystem::remove(dir.path() / "data" / "endgame.dat");
    start();
    endgamecredits[0] = "left over";
    tap(321, 13);
    endgame();
    EXPECT_TRUE(printed({"data\\endgame.dat"}));
    EXPECT_TRUE(texts(frames().at(320), "small.png").empty());
    EXPECT_EQ(drawsof(frames().at(320), "pibbit.png").size(), 8u);
}

TEST_F(EndingTest, EmptyCreditsFileGivesOneEmptyEntry) {
    dir.write("data/endgame.dat", "");
    start();
    endgamecredits[1] = "kept";
    tap(321, 13);
    endgame();
    EXPECT_EQ(endgamecredits[0], "");
    EXPECT_EQ(endgamecredits[1], "kept");  // entries past the lines read keep their text
}

// The credits are a few lines. A file past a megabyte is taken as one that
// cannot be read (a huge one, with no line ending, would fill memory), so
// the ending shows no credits and says so; one within it is read.
TEST_F(EndingTest, ACreditsFileLargerThanAMegabyteIsTakenAsUnreadable) {
    for (int64_t size : {int64_t{1} << 20, (int64_t{1} << 20) + 1, int64_t{8} << 20}) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        // The credits, then a hole of zeros up to the size.
        dir.write("data/endgame.dat", "Made here\n");
        std::filesystem::resize_file(dir.path() / "data" / "endgame.dat", static_cast<uintmax_t>(size));
        start();
        endgamecredits[0] = "left over";
        const size_t lines = backend->printed().size();
        tap(321, 13);
        endgame();
        const bool read = size <= (int64_t{1} << 20);
        EXPECT_EQ(endgamecredits[0], read ? "Made here" : "");
        if (read) {
            EXPECT_EQ(backend->printed().size(), lines);
        } else {
            ASSERT_EQ(backend->printed().size(), lines + 1);
            EXPECT_NE(backend->printed().back().find("data\\endgame.dat"), std::string::npos);
            EXPECT_TRUE(texts(frames().at(320), "small.png").empty());
        }
    }
}

}  // namespace
