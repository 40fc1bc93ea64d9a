// PCG32 (64-bit LCG state, XSH-RR output) seeded through splitmix64: our own
// generator, so seeded runs give the same numbers with every standard
// library.
#include <cstdint>
#include <utility>

#include "core/shared/internal.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;

uint64_t state = 0;

uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint32_t Next32() {
    uint64_t old = state;
    state = old * kMultiplier + kIncrement;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Uniform in [0, 1) from 53 random bits.
double NextUnit() {
    uint64_t hi = Next32() >> 5;  // 27 bits
    uint64_t lo = Next32() >> 6;  // 26 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

void Reset() { SeedRnd(0); }
detail::ResetHook reset_hook(Reset);

}  // namespace

void SeedRnd(int32_t seed) {
    state = SplitMix64(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    Next32();
}

int Rand(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Multiply-shift keeps the result in range without a modulo bias worth
    // measuring for spans this small.
    uint64_t pick = (static_cast<uint64_t>(Next32()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(pick));
}

double Rnd(double lo, double hi) { return lo + (hi - lo) * NextUnit(); }

}  // namespace plat
