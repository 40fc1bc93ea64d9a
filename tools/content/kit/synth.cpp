/*
 * Supplies the per-sample building blocks of the synthesiser: an oscillator with band-limited
 * edges on its saw and square, two low-pass filters, a high-pass, a resonant state-variable filter
 * and a stereo comb and all-pass reverb. Each object keeps its own running state (phase, filter
 * memories, delay lines), so an instance must be stepped once per sample, in order, for a single
 * voice or channel. note_hz turns a MIDI pitch into hertz, and glide interpolates between two
 * values, exponentially only when asked and both ends are positive.
 */
#include "kit/synth.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Softens the jump of a square or saw at its wrap point (polyBLEP), which
// keeps the high harmonics of bright waves from folding back as hiss.
double blep(double t, double dt) {
    // Within one step after the wrap, t/dt runs from 0 to 1 and the correction rises from -1 to 0;
    // for example t = dt/2 gives 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    // Mirror of the branch above for the last step before the wrap: (t - 1)/dt runs from -1 to 0
    // and the correction rises from 0 to 1.
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

double Osc::step(double f) {
    // dt is the phase advance per sample, so 441 Hz gives 0.01; keeping it below 0.5 stops the two
    // blep regions, [0, dt) and (1 - dt, 1], from overlapping, and a negative f freezes the phase.
    double dt = std::clamp(f / kRate, 0.0, 0.49);
    double t = phase_;
    double out = 0;
    switch (wave_) {
    case Wave::Sine: out = std::sin(2 * M_PI * t); break;
    case Wave::Saw: out = 2 * t - 1 - blep(t, dt); break;
    case Wave::Square: {
        // Centred on its mean: a narrow pulse would otherwise carry an
        // offset of 1 - 2 x duty, a thump wherever a note starts or stops.
        out = (t < duty_ ? 1 : -1) + 1 - 2 * duty_;
        out += blep(t, dt);
        // Shifting the phase by 1 - duty moves the falling edge to the wrap point, so the same
        // correction applies there, subtracted because that step goes down.
        out -= blep(std::fmod(t + 1 - duty_, 1.0), dt);
        break;
    }
    case Wave::Triangle: out = t < 0.5 ? 4 * t - 1 : 3 - 4 * t; break;
    case Wave::Noise:
        // noise pitched by f: a new random value every 1/f seconds
        if (t + dt >= 1 || held_ == 0) held_ = noise_.next();
        out = held_;
        break;
    case Wave::Hiss:
        // A one-pole smoothing of white noise that darkens it; the 1.6 gain is applied after the
        // smoothing.
        pink_ = pink_ * 0.6 + noise_.next() * 0.4;
        out = pink_ * 1.6;
        break;
    }
    phase_ += dt;
    // With dt below 0.49 one subtraction keeps the phase in [0, 1).
    if (phase_ >= 1) phase_ -= 1;
    return out;
}

double LowPass::step(double x, double cutoff) {
    // One-pole coefficient from the cutoff; both stages share it, and the cutoff is held to
    // 10..20000 Hz.
    double c = 1 - std::exp(-2 * M_PI * std::clamp(cutoff, 10.0, 20000.0) / kRate);
    a_ += c * (x - a_);
    b_ += c * (a_ - b_);
    return b_;
}

double HighPass::step(double x, double cutoff) {
    double rc = 1 / (2 * M_PI * std::clamp(cutoff, 5.0, 20000.0));
    // RC high-pass: a = rc / (rc + 1/rate), and the output follows the previous output plus the
    // change in the input.
    double a = rc / (rc + 1.0 / kRate);
    double y = a * (ly_ + x - lx_);
    lx_ = x;
    ly_ = y;
    return y;
}

double Svf::step(double x, double cutoff, double q) {
    // The sine is recomputed only when the cutoff changes; cutoff_ starting at -1 forces the first
    // computation.
    if (cutoff != cutoff_) {
        cutoff_ = cutoff;
        // The half inside the sine matches the two passes per sample below, which run the filter
        // at twice the sample rate.
        coef_ = 2 * std::sin(M_PI * std::clamp(cutoff, 20.0, 12000.0) / (2.0 * kRate));
    }
    const double f = coef_;
    // damp is 1/q, so q below 0.5 is held there and the damping never exceeds 2.
    double damp = 1 / std::max(q, 0.5);
    for (int i = 0; i < 2; ++i) {  // two passes for stability at high cutoffs
        double high = x - low_ - damp * band_;
        band_ += f * high;
        low_ += f * band_;
    }
    return low_;
}

Reverb::Reverb(double room, double damp) : feedback_(room), damp_(damp) {
    const int combs[6] = {1116, 1188, 1277, 1356, 1422, 1491};
    const int aps[3] = {556, 441, 341};
    for (int ch = 0; ch < 2; ++ch) {
        // Lengths are in samples; the right channel's lines are 23 samples longer so the two
        // channels' echoes differ.
        for (int i = 0; i < 6; ++i) comb_[ch][i].buf.assign(std::size_t(combs[i] + ch * 23), 0.0f);
        for (int i = 0; i < 3; ++i) ap_[ch][i].buf.assign(std::size_t(aps[i] + ch * 23), 0.0f);
    }
}

void Reverb::process(const float* in_l, const float* in_r, float* out_l, float* out_r, std::size_t n, double wet) {
    for (std::size_t k = 0; k < n; ++k) {
        // Both channels share one mono input, scaled down by a fixed 0.03 before it enters the
        // delay lines.
        float input = (in_l[k] + in_r[k]) * 0.5f * 0.03f;
        for (int ch = 0; ch < 2; ++ch) {
            float acc = 0;
            for (Comb& c : comb_[ch]) {
                float y = c.buf[c.i];
                // A one-pole low-pass inside the feedback: a larger damp_ weights the previous
                // stored value more and darkens the tail.
                c.store = float(y * (1 - damp_) + c.store * damp_);
                c.buf[c.i] = float(input + c.store * feedback_);
                if (++c.i == c.buf.size()) c.i = 0;
                acc += y;
            }
            for (AllPass& a : ap_[ch]) {
                float b = a.buf[a.i];
                a.buf[a.i] = acc + b * 0.5f;
                acc = b - acc;
                if (++a.i == a.buf.size()) a.i = 0;
            }
            float* out = ch == 0 ? out_l : out_r;
            const float* in = ch == 0 ? in_l : in_r;
            // The dry signal passes through unscaled and only the reverb is scaled by wet.
            out[k] = float(in[k] + acc * wet);
        }
    }
}

// MIDI 69 is 440 Hz; each 12 steps doubles it, so 81 gives 880.
double note_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

double glide(double a, double b, double t, bool exponential) {
    t = std::clamp(t, 0.0, 1.0);
    // From 100 to 400 at t = 0.5 this gives 200, where the linear path below gives 250.
    if (exponential && a > 0 && b > 0) return a * std::pow(b / a, t);
    return a + (b - a) * t;
}

}  // namespace kit
