// Frames drawn in bands of rows side by side: the helper threads behave
// in a child process made by fork, which inherits none of them, and when
// a band fails or a helper cannot start.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

#include "core/draw/draw_workers.hpp"
#include "gfx_fixture.hpp"
#include "plat/blitter_paths.hpp"
#include "support/child_process.hpp"

namespace {

using gfx_test::Drawing;

// A full-screen picture and a half-transparent one over it: large enough
// to be drawn in bands.
uint64_t DrawAndHash(const plat::Image& back, const plat::Image& veil) {
    plat::Cls();
    plat::SetBlend(3);
    plat::DrawImage(back, 0, 0);
    plat::DrawImage(veil, 13, 7);
    const plat::FrameView v = plat::BackBufferView();
    uint64_t hash = 1469598103934665603u;
    for (int i = 0; i < v.width * v.height; ++i) hash = (hash ^ v.pixels[i]) * 1099511628211u;
    return hash;
}

TEST_F(Drawing, BandsDrawTheSameInAChildOfFork) {
    std::vector<uint32_t> px(640 * 480), veil(640 * 480);
    for (int i = 0; i < 640 * 480; ++i) {
        px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        veil[i] = (i % 7 == 0 ? 0u : 0x80000000u) | 0x00336699u;
    }
    const plat::Image back = gfx_test::ImageOf(640, 480, px);
    const plat::Image top = gfx_test::ImageOf(640, 480, veil);
    plat::UseDrawBands(4);  // the helpers are running from here on
    const uint64_t banded = DrawAndHash(back, top);
    plat::UseDrawBands(1);
    ASSERT_EQ(DrawAndHash(back, top), banded);

    const testing_support::ChildOutcome child = testing_support::RunInChild([&] {
        // A helper the child thinks it has would never answer: the draw
        // would hang.
        plat::UseDrawBands(4);
        return DrawAndHash(back, top) == banded ? 0 : 1;
    });
    EXPECT_TRUE(child.ok()) << child.describe() << " (1: it drew a different frame)";
}

// Counts the calls of each band; bands throw when asked to, after a pause
// long enough that the helpers are at work on the same batch.
struct Bands {
    static constexpr int kCount = 16;
    std::atomic<int> calls[kCount] = {};
    std::atomic<bool> returned{false};
    std::atomic<int> late{0};  // calls after RunBands came back
    bool fail = false;

    static void Run(void* context, int k) {
        auto& b = *static_cast<Bands*>(context);
        if (b.returned.load()) b.late.fetch_add(1);
        b.calls[k].fetch_add(1);
        if (!b.fail) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        throw std::bad_alloc();
    }
    bool EachOnce() const {
        for (const auto& c : calls)
            if (c.load() != 1) return false;
        return true;
    }
};

TEST(DrawBands, ABandThatThrowsReachesTheCallerAndLeavesTheHelpersReady) {
    if (plat::detail::DrawWorkerCount() < 2) GTEST_SKIP() << "one core: no helpers";
    for (int round = 0; round < 3; ++round) {
        Bands failing;
        failing.fail = true;
        EXPECT_THROW(plat::detail::RunBands(Bands::kCount, Bands::Run, &failing), std::bad_alloc);
        failing.returned.store(true);
        Bands fine;
        plat::detail::RunBands(Bands::kCount, Bands::Run, &fine);
        EXPECT_TRUE(fine.EachOnce()) << "round " << round;
        EXPECT_EQ(failing.late.load(), 0) << "a helper went on with a batch that had ended";
    }
}

TEST(DrawBands, HelpersThatCannotStartLeaveTheOthersDrawing) {
    // Only a child starts its helpers afresh; the last one to start fails.
    if (plat::detail::DrawWorkerCount() < 2) GTEST_SKIP() << "one core: no helpers";
    const testing_support::ChildOutcome child = testing_support::RunInChild([] {
        plat::detail::FailHelperStartsFrom(plat::detail::DrawWorkerCount() - 2);
        for (int round = 0; round < 20; ++round) {
            Bands fine;
            try {
                plat::detail::RunBands(Bands::kCount, Bands::Run, &fine);
            } catch (const std::exception&) {
                return 2;
            }
            if (!fine.EachOnce()) return 3;
        }
        return 0;
    });
    EXPECT_TRUE(child.ok()) << child.describe() << " (2: the draw failed, 3: a band was not drawn once)";
}

}  // namespace
