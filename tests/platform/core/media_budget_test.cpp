// The memory decoded pictures and sounds may hold at once: a load past it is
// refused with a line naming the file, what is dropped makes room again, and
// no path, refused, prefetched or decoded ahead, keeps a share it no longer
// holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/audio/sound_decode.hpp"
#include "core/shared/image_data.hpp"
#include "core/shared/media_budget.hpp"
#include "core/shared/prefetch.hpp"
#include "plat/blitter_paths.hpp"
#include "plat/capture.hpp"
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
        // A prefetch an earlier test left under way gives its share back
        // when it ends.
        ASSERT_TRUE(Eventually([] { return plat::detail::MediaBytesClaimed() == 0; }));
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
    // What is claimed now beyond what was at the start.
    int64_t Claimed() const { return plat::detail::MediaBytesClaimed() - baseline_; }
    // Waits until `holds` gives true (a minute at most, so that a fault
    // fails the test rather than hanging it).
    static bool Eventually(const std::function<bool()>& holds) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!holds()) {
            if (std::chrono::steady_clock::now() > give_up) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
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

// A sound decoded ahead that found no room leaves the file to its load,
// which finds room or not by what is held then.
TEST_F(MediaBudget, ASoundPrefetchWithNoRoomLeavesTheFileToItsLoad) {
    for (const char* file : {"sounds\\ahead.ogg", "sounds\\whole.ogg"}) {
        SCOPED_TRACE(file);
        // The room is made as the load's own decode begins, after the
        // prefetch (decoded first) has found none.
        std::atomic<int> decodes{0};
        plat::detail::SetDecodeHook([&decodes](const std::string&) {
            if (++decodes == 2) plat::detail::SetMediaBudgetForTesting(0);
        });
        plat::detail::SetMediaBudgetForTesting(40 * kKB);
        plat::PrefetchSounds({file});
        NewLines();
        EXPECT_NE(plat::LoadSound(file), nullptr);
        plat::detail::SetDecodeHook(nullptr);
        EXPECT_EQ(decodes, 2);
        EXPECT_TRUE(NewLines().empty());
        plat::detail::SetMediaBudgetForTesting(0);
        EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_);
    }
}

// Whatever was decoded ahead, pictures or sounds, gives way to a load of
// either kind that finds no room: a load is refused only for what the
// program holds.
TEST_F(MediaBudget, PrefetchesOfEveryKindGiveWayToLoadsOfEveryKind) {
    struct Case {
        const char* what;
        std::function<void()> prefetch;
        int64_t held;  // what the prefetches hold once done, at least
        std::function<bool()> load;
    };
    const Case cases[] = {
        {"a sound ahead, a picture loaded", [] { plat::PrefetchSounds({"sounds\\ahead.ogg"}); }, 86 * kKB,
         [] { return plat::LoadImage("media\\a.png") != nullptr; }},
        {"pictures ahead, a sound loaded",
         [] { plat::PrefetchImages({"media\\a.png", "media\\b.png", "media\\c.png"}); }, 48 * kKB,
         [] { return plat::LoadSound("sounds\\ahead.ogg") != nullptr; }},
        {"a sound ahead, another loaded", [] { plat::PrefetchSounds({"sounds\\ahead.ogg"}); }, 86 * kKB,
         [] { return plat::LoadSound("sounds\\short.ogg") != nullptr; }},
    };
    // A quarter of a second: 22 KB.
    dir_.write("sounds/short.ogg", OggToneBytes({.rate = 44100, .channels = 1, .frames = 11025}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::detail::SetMediaBudgetForTesting(100 * kKB);
        c.prefetch();
        ASSERT_TRUE(Eventually([&] { return Claimed() >= c.held; }));
        NewLines();
        EXPECT_TRUE(c.load());
        EXPECT_TRUE(NewLines().empty());
        plat::detail::SetMediaBudgetForTesting(0);
        backend_ = &plat::InstallHeadless({.root = dir_.str()});  // drops whatever was not taken
        seen_ = 0;
        EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_);
    }
}

// The cells a load cuts from its sheet find room the same way: the sheet
// fits beside a sound decoded ahead, its cells only once the sound gives way.
TEST_F(MediaBudget, PrefetchesGiveWayToTheCellsALoadCuts) {
    const auto sound_file = static_cast<int64_t>(std::filesystem::file_size(dir_.path() / "sounds" / "ahead.ogg"));
    const auto sheet_file = static_cast<int64_t>(std::filesystem::file_size(dir_.path() / "media" / "a.png"));
    const int64_t ahead = 44100 * 2 + sound_file;  // its samples, and its bytes kept to compare with the file
    plat::detail::SetMediaBudgetForTesting(ahead + 16 * kKB + sheet_file + 4 * kKB);
    plat::PrefetchSounds({"sounds\\ahead.ogg"});
    ASSERT_TRUE(Eventually([&] { return Claimed() == ahead; }));
    NewLines();
    EXPECT_NE(plat::LoadAnimImage("media\\a.png", 32, 32, 0, 4), nullptr);
    EXPECT_TRUE(NewLines().empty());
    plat::detail::SetMediaBudgetForTesting(0);
}

// A sound decoded ahead keeps its file's bytes while it decodes, and they
// hold their share of the budget until the decode is over, no longer.
TEST_F(MediaBudget, ASoundsFileHoldsItsShareWhileItDecodes) {
    const auto file = static_cast<int64_t>(std::filesystem::file_size(dir_.path() / "sounds" / "ahead.ogg"));
    const int64_t samples = 44100 * 2;
    for (bool prefetched : {false, true}) {
        SCOPED_TRACE(prefetched ? "prefetched" : "loaded");
        // The decode is held at its first samples until the load is over.
        std::mutex mutex;
        std::condition_variable changed;
        bool loaded = false;
        int64_t during = -1;
        plat::detail::SetDecodeProgressHook([&](const std::string&, int64_t) {
            std::unique_lock<std::mutex> lock(mutex);
            if (during >= 0) return;
            changed.wait(lock, [&] { return loaded; });
            during = Claimed();
            changed.notify_all();
        });
        if (prefetched) plat::PrefetchSounds({"sounds\\ahead.ogg"});
        plat::Sound sound = plat::LoadSound("sounds\\ahead.ogg");
        ASSERT_NE(sound, nullptr);
        {
            std::unique_lock<std::mutex> lock(mutex);
            loaded = true;
            changed.notify_all();
            EXPECT_TRUE(changed.wait_for(lock, std::chrono::minutes(1), [&] { return during >= 0; }));
        }
        plat::detail::SetDecodeProgressHook(nullptr);
        EXPECT_EQ(during, samples + file);
        EXPECT_TRUE(Eventually([&] { return Claimed() <= samples; }));
        EXPECT_EQ(Claimed(), samples);
        sound = nullptr;
        EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_);
    }
}

// What the blitter draws a picture by, its spans, can take more memory
// than the pixels (at most one span for every two texels, six bytes each):
// it holds its share of the budget, or, with no room, is not made and the
// picture draws the same pixels without it.
TEST_F(MediaBudget, APicturesSpansHoldTheirShareOrAreDoneWithout) {
    // Opaque and transparent texels by turns: a span for every other texel.
    constexpr int kW = 256, kH = 64;
    std::vector<uint32_t> px(kW * kH);
    for (int i = 0; i < kW * kH; ++i) px[static_cast<size_t>(i)] = i % 2 ? 0x00000000u : 0xFF20A040u;
    const std::string file = PngFromArgb(kW, kH, px, true);
    dir_.write("media/comb.png", file);
    const int64_t pixels = int64_t{kW} * kH * 4;
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    plat::GetJournal().enabled = false;  // it would keep the images drawn
    const auto draw = [](const plat::Image& image) {
        plat::Cls();
        plat::DrawImage(image, 10, 20, 0);
        plat::SetScale(1, 2);
        plat::DrawImage(image, 300, 100, 0);
        plat::SetScale(1, 1);
        const plat::FrameView v = plat::BackBufferView();
        return std::vector<uint32_t>(v.pixels, v.pixels + static_cast<size_t>(v.width) * v.height);
    };
    plat::UsePlainBlitter(true);
    const std::vector<uint32_t> plain = draw(plat::LoadImage("media\\comb.png"));
    plat::UsePlainBlitter(false);
    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room for the spans" : "no room for the spans");
        // Without room the budget holds the file and the pixels as they
        // decode, and no more.
        plat::detail::SetMediaBudgetForTesting(room ? 0 : pixels + static_cast<int64_t>(file.size()) + 4 * kKB);
        plat::Image image = plat::LoadImage("media\\comb.png");
        ASSERT_TRUE(image);
        const plat::PixmapData::Summary& s = plat::detail::Summarise(*image->frames[0]);
        EXPECT_EQ(s.usable, room);
        EXPECT_EQ(s.spans.size(), room ? size_t{kW / 2 * kH} : 0u);
        const int64_t spans = static_cast<int64_t>(s.row_start.capacity() * sizeof(uint32_t) +
                                                   s.spans.capacity() * sizeof(plat::PixmapData::Span) +
                                                   s.opaque_bits.capacity() * sizeof(uint64_t));
        EXPECT_EQ(plat::detail::MediaBytesClaimed() - baseline_, pixels + spans);
        EXPECT_TRUE(draw(image) == plain);
        image = nullptr;
        EXPECT_EQ(plat::detail::MediaBytesClaimed(), baseline_);
    }
}

}  // namespace
