// A small repeatable generator (xorshift32) for placing details in the
// generated art and for noise in the synthesiser: the same seed gives the
// same content on every machine.
#pragma once

#include <cstdint>

namespace kit {

class Xorshift32 {
public:
    explicit Xorshift32(uint32_t state) : s_(state) {}
    // A word from the whole sequence (never 0 unless the state was).
    uint32_t next_word() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // In [0, 1), from the low 24 bits.
    double next() { return (next_word() & 0xFFFFFF) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t s_;
};

}  // namespace kit
