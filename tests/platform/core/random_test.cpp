/*
 * Checks the headless platform's random calls. Rand gives whole numbers that reach both bounds,
 * whichever order they come in, and never stray past them. Rnd keeps its first bound and excludes
 * its second. SeedRnd makes the draws repeat. Each test installs the headless platform before
 * seeding.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "plat/headless.hpp"
#include "plat/platform.hpp"

namespace {

TEST(Random, RandCoversBothBoundsInEitherOrder) {
    plat::InstallHeadless();
    plat::SeedRnd(1234);
    // The list covers reversed bounds such as {4, 0}, a single value {-3, -3}, and a range that
    // spans zero.
    const std::pair<int, int> ranges[] = {{0, 1}, {0, 4}, {5, 12}, {4, 0}, {-3, -3}, {-2, 2}};
    for (auto [lo, hi] : ranges) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = plat::Rand(lo, hi);
            ASSERT_GE(v, std::min(lo, hi));
            ASSERT_LE(v, std::max(lo, hi));
            seen.insert(v);
        }
        // Each range must show every value it holds: for example 5..12 gives 8 values, 4..0 gives
        // 5 and -3..-3 gives 1.
        EXPECT_EQ(static_cast<int>(seen.size()), std::abs(hi - lo) + 1) << lo << ".." << hi;
    }
    // The full Int range does not overflow.
    for (int i = 0; i < 100; ++i) plat::Rand(INT32_MIN, INT32_MAX);
}

TEST(Random, RndStaysBetweenItsBoundsInEitherOrder) {
    plat::InstallHeadless();
    plat::SeedRnd(7);
    for (int i = 0; i < 2000; ++i) {
        double a = plat::Rnd(1.5, 2.5);
        EXPECT_GE(a, 1.5);
        EXPECT_LT(a, 2.5);
        // With the bounds reversed the test expects 2.5 to be reachable and 1.5 never, so the
        // first argument is the included bound.
        double b = plat::Rnd(2.5, 1.5);
        EXPECT_GT(b, 1.5);
        EXPECT_LE(b, 2.5);
    }
}

TEST(Random, TheSameSeedGivesTheSameSequenceAndOthersDiffer) {
    auto draw = [](int32_t seed) {
        plat::SeedRnd(seed);
        std::vector<int> v;
        for (int i = 0; i < 16; ++i) v.push_back(plat::Rand(0, 1000));
        return v;
    };
    plat::InstallHeadless();
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    // Neighbouring large seeds must still give different sequences.
    EXPECT_NE(draw(1000000), draw(1000017));
}

}  // namespace
