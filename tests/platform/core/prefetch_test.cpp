// Files decoded ahead, pictures and sounds alike: the load that follows
// takes the decode done ahead (the file is decoded once, not again by the
// load), and a prefetch no load takes in time is released.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/shared/prefetch.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/png_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using testing_support::ScratchDir;

// How many times each file has been decoded, ahead or by a load.
class DecodeCounts {
public:
    DecodeCounts() {
        plat::detail::SetDecodeHook([this](const std::string& path) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++counts_[path];
            changed_.notify_all();
        });
    }
    ~DecodeCounts() { plat::detail::SetDecodeHook(nullptr); }
    int operator[](const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

    // Waits until the file has been decoded `n` times (a minute at most, so
    // that a fault fails the test rather than hanging it).
    bool wait_for(const std::string& path, int n) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return counts_[path] >= n; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, int> counts_;
};

struct Kind {
    const char* name;
    const char* file;  // in the scratch root
    const char* path;  // as the program names it
    std::function<std::string()> bytes;
    std::function<void(const std::string&)> prefetch;
    std::function<bool(const std::string&)> load;  // whether it gave a picture or sound
};

std::vector<uint32_t> Grey(int w, int h) { return std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFF808080u); }

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"picture", "ahead/pic.png", "ahead\\pic.png",
         [] { return testing_support::PngFromArgb(8, 8, Grey(8, 8), false); },
         [](const std::string& p) { plat::PrefetchImages({p}); },
         [](const std::string& p) { return plat::LoadImage(p) != nullptr; }},
        {"animation", "ahead/anim.png", "ahead\\anim.png",
         [] { return testing_support::PngFromArgb(16, 8, Grey(16, 8), true); },
         [](const std::string& p) { plat::PrefetchAnimImage(p, 8, 8, 0, 2); },
         [](const std::string& p) { return plat::LoadAnimImage(p, 8, 8, 0, 2) != nullptr; }},
        {"sound", "ahead/fx.ogg", "ahead\\fx.ogg",
         [] { return testing_support::OggToneBytes({.frames = 2000}); },
         [](const std::string& p) { plat::PrefetchSounds({p}); },
         [](const std::string& p) { return plat::LoadSound(p, 0) != nullptr; }},
    };
    return kinds;
}

void PresentFrames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) plat::Flip(0);
}

// Runs `body` for each kind of file, in a fresh root that holds the file,
// counting its decodes.
void ForEachKind(const std::function<void(const Kind&, const ScratchDir&, DecodeCounts&)>& body) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        ScratchDir dir;
        plat::InstallHeadless({.root = dir.str()});
        dir.write(k.file, k.bytes());
        DecodeCounts decodes;
        body(k, dir, decodes);
    }
}

TEST(Prefetch, TheLoadTakesTheDecodeDoneAhead) {
    ForEachKind([](const Kind& k, const ScratchDir&, DecodeCounts& decodes) {
        ASSERT_TRUE(k.load(k.path));
        EXPECT_EQ(decodes[k.path], 1) << "a load without a prefetch decodes the file";

        k.prefetch(k.path);
        PresentFrames(plat::detail::kPrefetchFrames - 1);  // still in time
        EXPECT_EQ(plat::detail::PrefetchesHeld(), 1u);
        ASSERT_TRUE(k.load(k.path));
        EXPECT_EQ(decodes[k.path], 2) << "decoded ahead, and not again by the load";
        EXPECT_EQ(plat::detail::PrefetchesHeld(), 0u) << "taken by the load";
    });
}

TEST(Prefetch, APrefetchNoLoadTakesIsReleased) {
    ForEachKind([](const Kind& k, const ScratchDir& dir, DecodeCounts& decodes) {
        // Too late: released once the frames have gone by.
        k.prefetch(k.path);
        k.prefetch(k.path);  // asked again: held once
        EXPECT_EQ(plat::detail::PrefetchesHeld(), 1u);
        PresentFrames(plat::detail::kPrefetchFrames - 1);
        EXPECT_EQ(plat::detail::PrefetchesHeld(), 1u);
        PresentFrames(1);
        EXPECT_EQ(plat::detail::PrefetchesHeld(), 0u);
        ASSERT_TRUE(decodes.wait_for(k.path, 2)) << "both prefetches decode";
        ASSERT_TRUE(k.load(k.path));
        EXPECT_EQ(decodes[k.path], 3) << "the load decodes the file itself";

        // The file gone by its load: the load fails, and the prefetch goes.
        k.prefetch(k.path);
        ASSERT_EQ(plat::detail::PrefetchesHeld(), 1u);
        std::filesystem::remove(dir.path() / k.file);
        EXPECT_FALSE(k.load(k.path));
        EXPECT_EQ(plat::detail::PrefetchesHeld(), 0u);
    });
}

}  // namespace
