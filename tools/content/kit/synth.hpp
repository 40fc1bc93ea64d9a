// The small synthesiser behind the sound effects and the songs: oscillators,
// envelopes, filters, noise and a reverb, all deterministic.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/random.hpp"

namespace kit {

constexpr int kRate = 44100;

enum class Wave { Sine, Square, Saw, Triangle, Noise, Hiss };

// Repeatable white noise.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : words_(seed ? seed : 1) {}
    float next() { return float(int32_t(words_.next_word())) / 2147483648.0f; }

private:
    Xorshift32 words_;
};

// One oscillator; `step` advances it by one sample at frequency f.
class Osc {
public:
    Osc(Wave w, uint32_t seed = 1) : wave_(w), noise_(seed) {}
    void set_duty(double d) { duty_ = d; }
    double step(double f);
    void reset(double phase = 0) { phase_ = phase; }

private:
    Wave wave_;
    double phase_ = 0;
    double duty_ = 0.5;
    double held_ = 0;     // sample-and-hold value for pitched noise
    double pink_ = 0;
    Noise noise_;
};

// Two cascaded one-pole low-pass filters (12 dB per octave), and a one-pole
// high-pass.
class LowPass {
public:
    double step(double x, double cutoff);

private:
    double a_ = 0, b_ = 0;
};

class HighPass {
public:
    double step(double x, double cutoff);

private:
    double lx_ = 0, ly_ = 0;
};

// Resonant state-variable low-pass, for the bass and leads of the songs.
class Svf {
public:
    double step(double x, double cutoff, double q);

private:
    double low_ = 0, band_ = 0;
    double cutoff_ = -1, coef_ = 0;
};

// Stereo reverb of comb and all-pass filters. Running it twice over a loop
// and keeping the second pass makes its tail wrap round seamlessly.
class Reverb {
public:
    explicit Reverb(double room = 0.8, double damp = 0.3);
    void process(const float* in_l, const float* in_r, float* out_l, float* out_r, std::size_t n, double wet);

private:
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t i = 0;
    };
    Comb comb_[2][6];
    AllPass ap_[2][3];
    double feedback_, damp_;
};

double note_hz(double midi);
// Frequency ratio of a glide from a to b at t in 0..1, exponential.
double glide(double a, double b, double t, bool exponential);

}  // namespace kit
