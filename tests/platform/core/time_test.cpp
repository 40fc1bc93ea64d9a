/*
 * Checks the headless virtual clock. A timer created at 60 per second ends each wait on the next
 * tick, which is 1,000,000 units, and after a stall it reports the ticks missed instead of
 * replaying them. MilliSecs starts at a configurable value and wraps at the Int32 limits. Busy
 * polling advances virtual time only after many queries, and a run that never presents throws once
 * it exceeds its poll limit.
 */
#include <gtest/gtest.h>

#include "plat/headless.hpp"
#include "plat/platform.hpp"

namespace {

TEST(Timer, EachWaitEndsOnTheNextSixtiethOfASecond) {
    auto& hb = plat::InstallHeadless();
    plat::Timer t = plat::CreateTimer(60);
    for (int i = 1; i <= 120; ++i) {
        EXPECT_EQ(plat::WaitTimer(t), 1);
        EXPECT_EQ(hb.now(), i * 1'000'000LL);
    }
    // 120 ticks are two seconds, so 2000 ms are added to a default start of 1,000,000 ms.
    EXPECT_EQ(plat::MilliSecs(), 1'000'000 + 2000);
}

TEST(Timer, AStallIsReportedNotReplayed) {
    auto& hb = plat::InstallHeadless();
    plat::Timer t = plat::CreateTimer(60);
    hb.sleep_until(5'500'000);  // five and a half ticks of work
    // Sleeping to 5.5 ticks makes the wait return 5 at once, without moving the clock.
    EXPECT_EQ(plat::WaitTimer(t), 5);
    EXPECT_EQ(hb.now(), 5'500'000);
    EXPECT_EQ(plat::WaitTimer(t), 1);
    EXPECT_EQ(hb.now(), 6'000'000);
    // A null timer gives 0.
    EXPECT_EQ(plat::WaitTimer(plat::Timer{}), 0);
}

TEST(Clock, MilliSecondsStartWhereConfiguredAndWrap) {
    auto& hb = plat::InstallHeadless({.start_ms = INT32_MAX - 5});
    EXPECT_EQ(plat::MilliSecs(), INT32_MAX - 5);
    hb.sleep_until(10 * plat::kUnitsPerMs);
    // INT32_MAX - 5 plus 10 ms wraps to INT32_MIN + 4.
    EXPECT_EQ(plat::MilliSecs(), INT32_MIN + 4);
}

TEST(Clock, BusyLoopsMoveVirtualTimeOnlyAfterManyQueries) {
    auto& hb = plat::InstallHeadless();
    for (int i = 0; i < 1000; ++i) plat::MilliSecs();
    EXPECT_EQ(hb.now(), 0);  // an ordinary frame's queries cost no time
    int32_t start = plat::MilliSecs();
    // The subtraction stays correct across a wrap, and the loop ends only because repeated queries
    // eventually move virtual time.
    while (plat::MilliSecs() - start < 3) {
    }
    EXPECT_GE(hb.now(), 3 * plat::kUnitsPerMs);
}

TEST(Clock, ARunThatNeverPresentsHitsThePollLimit) {
    // With max_polls 5000, a loop that never calls Flip throws RunLimitReached instead of spinning
    // forever.
    plat::InstallHeadless({.max_polls = 5000});
    EXPECT_THROW(
        for (;;) plat::MilliSecs(), plat::RunLimitReached);
}

}  // namespace
