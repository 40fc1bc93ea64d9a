// Rows of bits, as the display keeps which pixels a later draw covers:
// every word-at-a-time operation against one bit at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/draw/bit_rows.hpp"

namespace {

using plat::detail::BitWords;

bool Bit(const uint64_t* row, int i) { return (row[i >> 6] >> (i & 63)) & 1; }

TEST(BitRows, WordOperationsAgreeWithSingleBits) {
    std::mt19937 rnd(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rnd); };
    for (int trial = 0; trial < 3000; ++trial) {
        // Picture widths on and off word edges; sparse, dense and random bits.
        const int width = trial % 5 == 0 ? 64 * pick(1, 3) : pick(1, 200);
        const int words = BitWords(width);
        std::vector<uint64_t> padded(static_cast<size_t>(plat::detail::PaddedRowWords(width)) + 1, 0);
        uint64_t* src = padded.data() + 1;
        const int density = pick(0, 2);
        for (int i = 0; i < width; ++i) {
            const bool on = density == 0 ? pick(0, 9) == 0 : density == 1 ? pick(0, 9) != 0 : pick(0, 1) == 1;
            if (on) src[i >> 6] |= uint64_t{1} << (i & 63);
        }
        const int a = pick(0, width - 1), b = pick(a, width);
        const int target_width = 640;
        const int shift = pick(-a, target_width - b);
        std::vector<uint64_t> dst(BitWords(target_width), 0), want(BitWords(target_width), 0);
        const bool base = pick(0, 1) == 1;  // over an empty or a half-full row
        for (int i = 0; i < target_width; ++i)
            if (base && i % 3 == 0) {
                dst[i >> 6] |= uint64_t{1} << (i & 63);
                want[i >> 6] |= uint64_t{1} << (i & 63);
            }
        for (int u = a; u < b; ++u)
            if (Bit(src, u)) want[(u + shift) >> 6] |= uint64_t{1} << ((u + shift) & 63);
        plat::detail::OrShifted(dst.data(), src, a, b, shift);
        ASSERT_EQ(dst, want) << "width " << width << ", bits [" << a << ", " << b << ") moved by " << shift;
        ASSERT_EQ(padded.front(), 0u);
        ASSERT_EQ(padded[static_cast<size_t>(words) + 1], 0u);

        // Setting a range, then finding the next set and clear bits.
        const int s0 = pick(0, target_width), s1 = pick(s0, target_width);
        plat::detail::SetBits(want.data(), s0, s1);
        for (int i = s0; i < s1; ++i) dst[i >> 6] |= uint64_t{1} << (i & 63);
        ASSERT_EQ(dst, want) << "set [" << s0 << ", " << s1 << ")";
        const int from = pick(0, target_width), to = pick(from, target_width);
        for (const bool set : {false, true}) {
            int expect = to;
            for (int i = from; i < to; ++i)
                if (Bit(want.data(), i) == set) {
                    expect = i;
                    break;
                }
            ASSERT_EQ(plat::detail::NextBit(want.data(), from, to, set), expect)
                << (set ? "set" : "clear") << " bit in [" << from << ", " << to << ")";
        }
    }
}

}  // namespace
