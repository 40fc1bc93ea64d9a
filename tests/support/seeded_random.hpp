// Repeatable random choices for tests that draw many random cases from
// one seed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>

namespace testing_support {

class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed) : engine_(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    uint32_t Bits() { return static_cast<uint32_t>(engine_()); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    template <class T>
    T Pick(std::initializer_list<T> values) {
        return *(values.begin() + Int(0, static_cast<int>(values.size()) - 1));
    }

private:
    std::mt19937 engine_;
};

}  // namespace testing_support
