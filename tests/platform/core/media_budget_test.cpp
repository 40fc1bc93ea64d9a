// The memory decoded pictures and sounds may hold at once: a load past it is
// refused with a line naming the file, what is dropped makes room again, and
// no path, refused, prefetched or decoded ahead, keeps a share it no longer
// holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shared/media_budget.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/png_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using testing_support::OggToneBytes;
using testing_support::PngFromArgb;
using testing_support::ScratchDir;

constexpr int64_t kKB = 1024;

class MediaBudget : public ::testing::Test {
protected:
    void SetUp() override {
        backend_ = &plat::InstallHeadless({.root = dir_.str()});
        baseline_ = plat::detail::MediaBytesClaimed();
        // 64 x 64 pictures: 16 KB of pixels each.
        for (const char* name : {"a", "b", "c"}) {
            std::vector<uint32_t> px(64 * 64, 0xFF336699u);
            px[static_cast<size_t>(name[0])] = 0xFF000000u;
            dir_.write(std::string("media/") + name + ".png", PngFromArgb(64, 64, px, false));
        }
        // A second of mono at the mixer's rate (decoded ahead: 86 KB) and
        // at half of it (decoded at once, then resampled).
        dir_.write("sounds/ahead.ogg", OggToneBytes({.rate = 44100, .channels = 1, .frames = 44100}));
        dir_.write("sounds/whole.ogg", OggToneBytes({.rate = 22050, .channels = 1, .frames = 22050}));
    }
    void TearDown() override { plat::detail::SetMediaBudgetForTesting(0); }

    // The lines printed since the last call.
    std::vector<std::string> NewLines() {
        std::vector<std::string> all = backend_->printed();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }
    static bool Names(const std::vector<std::string>& lines, const std::string& file) {
        for (const std::string& line : lines)
            if (line.find(file) != std::string::npos && line.find("kept for pictures and sounds") != std::string::npos)
                return true;
        return false;
    }

    ScratchDir dir_;
    plat::HeadlessBackend* backend_ = nullptr;
    int64_t baseline_ = 0;
    size_t seen_ = 0;
};

TEST_F(MediaBudget, ALoadPastItIsRefusedNamingTheFileAndWhatIsDroppedMakesRoom) {
    struct Case {
        const char* what;
        int64_t budget;
        std::function<bool()> load;  // true when it loaded
        const char* file;
    };
    const Case cases[] = {
        {"picture", 12 * kKB, [] { return plat::LoadImage("media\\a.png") != nullptr; }, "media\\a.png"},
        // The sheet fits, the cells cut from it beside it do not.
        {"cells", 24 * kKB, [] { return plat::LoadAnimImage("media\\a.png", 32, 32, 0, 4) != nullptr; },
         "media\\a.png"},
        {"sound decoded ahead", 40 * kKB, [] { return plat::LoadSound("sounds\\ahead.ogg") != nullptr; },
         "sounds\\ahead.ogg"},
        {"sound decoded at once", 40 * kKB, [] { return plat::LoadSound("sounds\\whole.ogg") != nullptr; },
         "sounds\\whole.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewLines();
        plat::detail::SetMediaBudgetForTesting(c.budget);
        EXPECT_FALSE(c.load());
        EXPECT_TRUE(Names(NewLines(), c.file));
        EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_) << "a refused load keeps a share";
        plat::detail::SetMediaBudgetForTesting(0);
        EXPECT_TRUE(c.load());
        EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_) << "a dropped load keeps a share";
    }
}

TEST_F(MediaBudget, WhatIsHeldCountsAndDroppingItMakesRoomAgain) {
    plat::detail::SetMediaBudgetForTesting(40 * kKB);
    plat::Image a = plat::LoadImage("media\\a.png");
    plat::Image b = plat::LoadImage("media\\b.png");
    ASSERT_TRUE(a && b);
    NewLines();
    EXPECT_EQ(plat::LoadImage("media\\c.png"), nullptr);
    EXPECT_TRUE(Names(NewLines(), "media\\c.png"));
    a = nullptr;
    EXPECT_NE(plat::LoadImage("media\\c.png"), nullptr);
    // A sound decoded ahead holds its share until it is dropped, whether or
    // not its decode has finished.
    b = nullptr;
    plat::detail::SetMediaBudgetForTesting(100 * kKB);
    plat::Sound s = plat::LoadSound("sounds\\ahead.ogg");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(plat::LoadSound("sounds\\ahead.ogg"), nullptr);
    s = nullptr;
    EXPECT_NE(plat::LoadSound("sounds\\ahead.ogg"), nullptr);
    EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_);
}

// Pictures decoded ahead on the worker threads hold their share too, but a
// load is refused only for what the program holds: the loads in order give
// the same outcome whichever prefetch found room first.
TEST_F(MediaBudget, PrefetchesGiveWayToLoadsAndLeaveNothingClaimed) {
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        plat::detail::SetMediaBudgetForTesting(40 * kKB);
        plat::PrefetchImages({"media\\a.png", "media\\b.png", "media\\c.png"});
        plat::PrefetchSounds({"sounds\\ahead.ogg"});
        NewLines();
        plat::Image a = plat::LoadImage("media\\a.png");
        plat::Image b = plat::LoadImage("media\\b.png");
        plat::Image c = plat::LoadImage("media\\c.png");
        EXPECT_TRUE(a && b);
        EXPECT_EQ(c, nullptr);
        EXPECT_TRUE(Names(NewLines(), "media\\c.png"));
        a = b = nullptr;
        plat::LoadSound("sounds\\ahead.ogg");  // takes the prefetch, whatever became of it
        plat::detail::SetMediaBudgetForTesting(0);
        plat::InstallHeadless({.root = dir_.str()});  // drops whatever was not taken
        backend_ = &plat::InstallHeadless({.root = dir_.str()});
        seen_ = 0;
        EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_);
    }
}

}  // namespace
