#include "kit/master.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "kit/loudness.hpp"
#include "kit/synth.hpp"

namespace kit {

namespace {

double peak_of(const std::vector<float>& v) {
    double p = 1e-9;
    for (float s : v) p = std::max(p, double(std::fabs(s)));
    return p;
}

// Rises from 0 to 1 over i = 0 .. n.
double raised_cosine(std::size_t i, std::size_t n) { return 0.5 - 0.5 * std::cos(M_PI * double(i) / double(n)); }

}  // namespace

void remove_loop_dc(std::vector<float>& stereo) {
    const std::size_t frames = stereo.size() / 2;
    if (frames == 0) return;
    for (std::size_t c = 0; c < 2; ++c) {
        double sum = 0;
        for (std::size_t i = 0; i < frames; ++i) sum += stereo[2 * i + c];
        const float mean = float(sum / double(frames));
        for (std::size_t i = 0; i < frames; ++i) stereo[2 * i + c] -= mean;
    }
}

void limit_loop(std::vector<float>& stereo, double threshold, double peak) {
    const std::size_t n = stereo.size() / 2;
    if (n == 0) return;
    const double ceiling = threshold * peak_of(stereo);
    std::vector<double> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double level = std::max(std::fabs(stereo[2 * i]), std::fabs(stereo[2 * i + 1]));
        need[i] = level > ceiling ? ceiling / level : 1.0;
    }
    // The smallest need within w frames either side, then the mean of that
    // over the same span: a smooth gain that is never above any need it covers.
    const std::ptrdiff_t w = kRate / 200, len = std::ptrdiff_t(n);
    auto at = [&](std::ptrdiff_t i) { return need[std::size_t(((i % len) + len) % len)]; };
    std::vector<double> low(n);
    std::deque<std::ptrdiff_t> window;  // frames of [j - 2w, j] with rising needs
    for (std::ptrdiff_t j = -w; j < len + w; ++j) {
        while (!window.empty() && at(window.back()) >= at(j)) window.pop_back();
        window.push_back(j);
        while (window.front() < j - 2 * w) window.pop_front();
        if (j - w >= 0) low[std::size_t(j - w)] = at(window.front());
    }
    std::vector<double> sums(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) sums[i + 1] = sums[i] + low[i];
    auto span_sum = [&](std::ptrdiff_t from, std::ptrdiff_t to) {  // circular, inclusive
        double s = 0;
        for (std::ptrdiff_t i = from; i <= to;) {
            const std::ptrdiff_t k = ((i % len) + len) % len, run = std::min(to - i + 1, len - k);
            s += sums[std::size_t(k + run)] - sums[std::size_t(k)];
            i += run;
        }
        return s;
    };
    std::vector<double> gain(n);
    for (std::ptrdiff_t i = 0; i < len; ++i) gain[std::size_t(i)] = span_sum(i - w, i + w) / double(2 * w + 1);
    // Recovery no faster than full gain in a tenth of a second; twice round
    // the loop so its end leads into its start.
    const double rise = 10.0 / kRate;
    double g = 1;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            g = std::min(gain[i], g + rise);
            if (pass == 1) gain[i] = g;
        }
    for (std::size_t i = 0; i < n; ++i) {
        stereo[2 * i] = float(stereo[2 * i] * gain[i]);
        stereo[2 * i + 1] = float(stereo[2 * i + 1] * gain[i]);
    }
    const double scale = peak / peak_of(stereo);
    for (float& s : stereo) s = float(s * scale);
}

std::size_t start_at_rest(std::vector<float>& stereo, std::size_t earliest, std::size_t latest, std::size_t dip) {
    const std::size_t n = stereo.size() / 2;
    if (n < 2 || latest >= n || earliest > latest) return 0;
    auto at = [&](std::size_t frame, std::size_t c) { return double(stereo[2 * (frame % n) + c]); };
    auto unrest = [&](std::size_t frame) {  // frame in 1 .. n - 1
        double value = 0, step = 0;
        for (std::size_t c = 0; c < 2; ++c) {
            value = std::max(value, std::fabs(at(frame, c)));
            step = std::max(step, std::fabs(at(frame, c) - at(frame - 1, c)));
        }
        return value + 0.5 * step;
    };
    std::size_t lead = earliest;
    for (std::size_t k = earliest; k <= latest; ++k)
        if (unrest(n - k) < unrest(n - lead)) lead = k;
    std::rotate(stereo.begin(), stereo.end() - std::ptrdiff_t(2 * lead), stereo.end());
    const float rest[2] = {stereo[0], stereo[1]};
    dip = std::min(dip, n / 2);
    for (std::size_t i = 0; i <= 2 * dip; ++i) {  // frames -dip .. dip round the start
        const std::size_t frame = (n - dip + i) % n;
        const double w = 1 - raised_cosine(i > dip ? i - dip : dip - i, dip);
        for (std::size_t c = 0; c < 2; ++c) stereo[2 * frame + c] = float(stereo[2 * frame + c] - rest[c] * w);
    }
    return lead;
}

double stereo_loudness(const std::vector<float>& stereo) {
    Channels c(2, std::vector<double>(stereo.size() / 2));
    for (std::size_t i = 0; i < c[0].size(); ++i) c[0][i] = stereo[2 * i], c[1][i] = stereo[2 * i + 1];
    return integrated_loudness(c, kRate);
}

double heard_loudness(const std::vector<double>& mono, bool loop) {
    const Channels both{mono, mono};
    return loop ? integrated_loudness(both, kRate) : max_momentary_loudness(both, kRate, kRate / 100);
}

void limit_peaks(std::vector<double>& mono, double ceiling, double release) {
    const std::size_t n = mono.size(), w = kRate / 400;
    if (n == 0) return;
    // Needs with 2w frames of full gain either side, so that the spans below
    // stay inside.
    std::vector<double> need(n + 4 * w, 1.0);
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(mono[i]) > ceiling) need[2 * w + i] = ceiling / std::fabs(mono[i]);
    // As in limit_loop: the smallest need within w either side, averaged over
    // the same span, is never above any need it covers.
    std::vector<double> low(need.size(), 1.0);
    std::deque<std::size_t> window;  // of [j - 2w, j], rising needs
    for (std::size_t j = 0; j < need.size(); ++j) {
        while (!window.empty() && need[window.back()] >= need[j]) window.pop_back();
        window.push_back(j);
        while (window.front() + 2 * w < j) window.pop_front();
        if (j >= w) low[j - w] = need[window.front()];
    }
    std::vector<double> sums(low.size() + 1, 0.0);
    for (std::size_t i = 0; i < low.size(); ++i) sums[i + 1] = sums[i] + low[i];
    const double rise = 1.0 / (release * kRate);
    double g = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t c = 2 * w + i;
        g = std::min((sums[c + w + 1] - sums[c - w]) / double(2 * w + 1), g + rise);
        mono[i] *= g;
    }
}

namespace {

// A limiter on an effect recovers within 30 ms, so that it takes down a
// sharp attack and leaves the body; it takes at most 6 dB.
constexpr double kEffectRelease = 0.03;
constexpr double kDeepestLimit = 0.5;

double peak_of(const std::vector<double>& v) {
    double p = 1e-9;
    for (double s : v) p = std::max(p, std::fabs(s));
    return p;
}

void scale_to(std::vector<double>& mono, double loudness, bool loop) {
    const double now = heard_loudness(mono, loop);
    if (now < -150) return;
    const double gain = std::pow(10.0, (loudness - now) / 20.0);
    for (double& s : mono) s *= gain;
}

}  // namespace

void master_one_shot(std::vector<double>& mono, double loudness, double ceiling) {
    HighPass dc;
    for (double& s : mono) s = dc.step(s, 20);
    const std::size_t n = mono.size();
    const std::size_t in = std::min<std::size_t>(n / 4, kRate / 400), out = std::min<std::size_t>(n / 4, kRate / 100);
    for (std::size_t i = 0; i < in; ++i) mono[i] *= raised_cosine(i, in);
    for (std::size_t i = 0; i < out; ++i) mono[n - 1 - i] *= raised_cosine(i, out);
    scale_to(mono, loudness, false);
    if (peak_of(mono) <= ceiling) return;
    // The limiter's threshold, as a share of the peak, found by halving: the
    // highest at which the sound, set to its loudness again, peaks under the
    // ceiling. A limiter cannot make a sound whose whole body is loud any
    // less peaky: it takes at most 6 dB off the peaks, and a sound that
    // still peaks above the ceiling then needs a longer body.
    const std::vector<double> plain = mono;
    auto limited = [&](double t) {
        std::vector<double> trial = plain;
        limit_peaks(trial, t * peak_of(plain), kEffectRelease);
        scale_to(trial, loudness, false);
        return trial;
    };
    double ok = kDeepestLimit, over = 1;
    if (peak_of(limited(ok)) > ceiling) over = ok;
    for (int round = 0; round < 12 && over > ok; ++round) {
        const double t = 0.5 * (ok + over);
        (peak_of(limited(t)) <= ceiling ? ok : over) = t;
    }
    mono = limited(ok);
}

void master_sustained(std::vector<double>& mono, double loudness, std::size_t dip) {
    const std::size_t n = mono.size();
    if (n < 4) return;
    double mean = 0;
    for (double v : mono) mean += v / double(n);
    for (double& v : mono) v -= mean;
    scale_to(mono, loudness, true);
    // The crossing (a sign change from frame k - 1 to k, round the loop)
    // where both frames are nearest zero, in the quietest stretch: the
    // coding's error there is smallest too.
    auto at = [&](std::size_t i) { return mono[i % n]; };
    const std::size_t reach = std::min<std::size_t>(n / 4, kRate / 500);
    std::vector<double> sums(3 * n + 1, 0.0);  // squares, three times round the loop
    for (std::size_t i = 0; i < 3 * n; ++i) sums[i + 1] = sums[i] + at(i) * at(i);
    std::size_t best = 0;
    double best_cost = 1e9;
    for (std::size_t k = 1; k <= n; ++k) {
        const double a = at(k - 1), b = at(k);
        if ((a < 0) == (b < 0) && a != 0 && b != 0) continue;
        const std::size_t from = k + n - reach, to = k + n + reach;  // in the second round
        const double rms = std::sqrt((sums[to] - sums[from]) / double(to - from));
        const double cost = std::fabs(a) + std::fabs(b) + rms;
        if (cost < best_cost) best_cost = cost, best = k % n;
    }
    std::rotate(mono.begin(), mono.begin() + std::ptrdiff_t(best), mono.end());
    // Take the little left at each end out over the nearest `dip` frames.
    dip = std::min(dip, n / 4);
    const double first = mono[0], last = mono[n - 1];
    for (std::size_t i = 0; i < dip; ++i) {
        const double w = 1 - raised_cosine(i, dip);
        mono[i] -= first * w;
        mono[n - 1 - i] -= last * w;
    }
}

}  // namespace kit
