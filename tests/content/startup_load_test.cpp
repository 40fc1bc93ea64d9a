// Everything the game loads at start-up, loaded the way the game loads it:
// through the platform, with paths written with "\" and relative to the
// program's folder.
#include <gtest/gtest.h>

#include "content_set.hpp"
#include "plat/platform.hpp"

namespace content_test {
namespace {

class StartupLoad : public ::testing::Test {
protected:
    void SetUp() override { start_platform(); }
};

TEST_F(StartupLoad, EveryStripHoldsExactlyItsCells) {
    for (const Strip& s : sprites()) {
        SCOPED_TRACE(s.file);
        const std::string path = "media\\images\\" + s.file;
        if (s.cellw == 0) {
            plat::Image img = plat::LoadImage(path);
            ASSERT_NE(img, nullptr);
            EXPECT_EQ(plat::ImageFrames(img), 1);
            continue;
        }
        plat::Image img = plat::LoadAnimImage(path, s.cellw, s.cellh, 0, s.cells);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(plat::ImageFrames(img), s.cells);
        // not one cell more: the picture is cut into exactly the cells asked for
        EXPECT_EQ(plat::LoadAnimImage(path, s.cellw, s.cellh, 0, s.cells + 1), nullptr);
    }
}

TEST_F(StartupLoad, PicturesAndBackdropsAreFullScreen) {
    std::vector<std::string> files = {"nz", "end", "bg1", "mg0", "fg0"};
    for (int t : themes())
        for (const char* layer : {"bg", "mg", "fg"}) files.push_back(layer + std::to_string(t));
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        plat::Image img = plat::LoadImage("media\\backdrops\\" + f + ".png");
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(plat::ImageWidth(img), 640);
        EXPECT_EQ(plat::ImageHeight(img), 480);
    }
}

TEST_F(StartupLoad, FontsHoldSixtyFourGlyphs) {
    for (const FontCells& f : fonts()) {
        SCOPED_TRACE(f.file);
        const std::string path = "media\\fonts\\" + f.file;
        plat::Image img = plat::LoadAnimImage(path, f.cellw, f.cellh, 0, 64);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(plat::LoadAnimImage(path, f.cellw, f.cellh, 0, 65), nullptr);
    }
}

TEST_F(StartupLoad, EveryEffectAndSongDecodes) {
    for (const std::string& e : effects()) {
        SCOPED_TRACE(e);
        EXPECT_NE(plat::LoadSound("media\\sounds\\" + e + ".ogg", 0), nullptr);
    }
    for (int n : songs()) {
        SCOPED_TRACE(n);
        EXPECT_NE(plat::LoadSound("media\\sounds\\music" + std::to_string(n) + ".ogg", 1), nullptr);
    }
    // the slot the game leaves empty has no file either
    EXPECT_EQ(plat::FileType("media\\sounds\\levelexit4.ogg"), 0);
}

TEST_F(StartupLoad, TablesAndCreditsArePresent) {
    for (const char* f : {"data\\actors.dat", "data\\weapons.dat", "data\\vehicles.dat", "data\\endgame.dat"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(plat::FileType(f), 1);
    }
}

}  // namespace
}  // namespace content_test
