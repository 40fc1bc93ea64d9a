#include "kit/master.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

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

void master_one_shot(std::vector<double>& mono, double peak) {
    HighPass dc;
    for (double& s : mono) s = dc.step(s, 20);
    const std::size_t n = mono.size();
    const std::size_t in = std::min<std::size_t>(n / 4, kRate / 400), out = std::min<std::size_t>(n / 4, kRate / 100);
    for (std::size_t i = 0; i < in; ++i) mono[i] *= raised_cosine(i, in);
    for (std::size_t i = 0; i < out; ++i) mono[n - 1 - i] *= raised_cosine(i, out);
    double top = 1e-9;
    for (double s : mono) top = std::max(top, std::fabs(s));
    for (double& s : mono) s *= peak / top;
}

}  // namespace kit
