/*
 * Parses the line-based sound-effect description into Sfx records and renders each record to mono
 * samples. A sound line opens a record, and the layer lines after it attach to that record, with
 * their keys checked against a fixed list. Layer values stay as strings until render_layer reads
 * them, so a bad layer number is reported at render time. render_sfx sums every layer into a
 * double buffer and crossfades a loop's overhang into its start. It then sends one-shots and loops
 * to their own mastering calls and scales the result by gain.
 */
#include "kit/sfx.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "kit/master.hpp"
#include "kit/synth.hpp"
#include "kit/text_lines.hpp"

namespace kit {

namespace {


// The only keys a layer line may use; parse_sfx rejects any other key.
const char* const kLayerKeys[] = {"wave", "f",    "slide", "at",  "env", "amp",  "duty",   "vib",
                                  "trem", "lp",   "hp",    "arp", "step", "repeat", "every"};

// Splits v at sep and parses each piece. A piece stod cannot read, including the empty piece in
// "1::2", throws with that piece in the message. stod reads a leading number, so "3x" gives 3.
std::vector<double> numbers(const std::string& v, char sep) {
    std::vector<double> out;
    std::stringstream ss(v);
    std::string part;
    while (std::getline(ss, part, sep)) {
        try {
            out.push_back(std::stod(part));
        } catch (const std::exception&) {
            throw std::runtime_error("not a number: " + part);
        }
    }
    return out;
}

// Reads the first colon-separated number of a key, or the fallback when the key is absent;
// "f=200:800" read through get gives 200.
double get(const SfxLayer& l, const char* key, double fallback) {
    auto it = l.keys.find(key);
    return it == l.keys.end() ? fallback : numbers(it->second, ':').at(0);
}

// Reads one or two numbers: "lp=2000" gives (2000, 2000) and "lp=2000:300" gives (2000, 300).
std::pair<double, double> pair_of(const SfxLayer& l, const char* key, double a, double b) {
    auto it = l.keys.find(key);
    if (it == l.keys.end()) return {a, b};
    auto v = numbers(it->second, ':');
    return {v.at(0), v.size() > 1 ? v[1] : v[0]};
}

// FNV-1a with the salt mixed into the starting value, so each layer and repeat seeds its
// oscillator differently while staying the same from run to run.
uint32_t hash(const std::string& s, uint32_t salt) {
    uint32_t h = 2166136261u ^ salt;
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

void render_layer(const Sfx& sfx, const SfxLayer& l, std::size_t index, std::vector<double>& out) {
    // A missing wave key means sine; any name outside the list below throws.
    const std::string wname = l.keys.count("wave") ? l.keys.at("wave") : "sine";
    Wave w = Wave::Sine;
    if (wname == "square") w = Wave::Square;
    else if (wname == "saw") w = Wave::Saw;
    else if (wname == "tri") w = Wave::Triangle;
    else if (wname == "noise") w = Wave::Noise;
    else if (wname == "hiss") w = Wave::Hiss;
    else if (wname != "sine") throw std::runtime_error("unknown wave " + wname + " in " + sfx.name);

    auto [f0, f1] = pair_of(l, "f", 440, 440);
    // The pitch slide is exponential unless slide=lin.
    bool expo = !(l.keys.count("slide") && l.keys.at("slide") == "lin");
    // The default envelope is a 5 ms attack, no hold and a 0.2 s release.
    std::vector<double> env = l.keys.count("env") ? numbers(l.keys.at("env"), ':') : std::vector<double>{0.005, 0, 0.2};
    if (env.size() != 3) throw std::runtime_error("env needs attack:hold:release in " + sfx.name);
    double attack = env[0], hold = env[1], release = env[2];
    // dur is the layer's length: 0.005 + 0 + 0.2 = 0.205 s with the default envelope.
    double dur = attack + hold + release;
    double at = get(l, "at", 0), amp = get(l, "amp", 0.5), duty = get(l, "duty", 0.5);
    auto [vib_rate, vib_depth] = pair_of(l, "vib", 0, 0);
    auto [trem_rate, trem_depth] = pair_of(l, "trem", 0, 0);
    auto [lp0, lp1] = pair_of(l, "lp", 0, 0);
    double hp = get(l, "hp", 0);
    std::vector<double> arp = l.keys.count("arp") ? numbers(l.keys.at("arp"), ',') : std::vector<double>{};
    double step = get(l, "step", 0.06);
    int repeat = int(get(l, "repeat", 1));
    // Without an every key, repeats follow each other back to back, one dur apart.
    double every = get(l, "every", dur);

    for (int r = 0; r < repeat; ++r) {
        // The salt is index*131 + r, so layer 1 on repeat 2 gets 133, which differs from every
        // other layer and repeat below 131 repeats.
        Osc osc(w, hash(sfx.name, uint32_t(index * 131 + std::size_t(r))));
        osc.set_duty(duty);
        LowPass lp;
        HighPass hpf;
        // Start sample at kRate 44100: at=0.1, every=0.25 and r=2 give 0.6 s, which is sample
        // 26460.
        std::size_t start = std::size_t(std::lround((at + r * every) * kRate));
        std::size_t n = std::size_t(std::lround(dur * kRate));
        // Samples that would fall past the buffer are dropped, so a layer that runs beyond the
        // sound's length is cut off there.
        for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
            double t = double(i) / kRate, u = t / dur;
            double f = glide(f0, f1, u, expo);
            // The arp index is floor(t/step) modulo the list size. With arp=0,4,7 and step 0.06,
            // t=0.13 picks index 2 and raises the pitch 7 semitones.
            if (!arp.empty()) f *= std::pow(2.0, arp[std::size_t(t / step) % arp.size()] / 12.0);
            // vib gives a rate in Hz and a depth in semitones; the pitch swings by up to plus or
            // minus the depth.
            if (vib_rate > 0) f *= std::pow(2.0, vib_depth * std::sin(2 * M_PI * vib_rate * t) / 12.0);
            // Linear rise over attack, flat over hold, then a linear fall clamped at 0.
            double e = t < attack ? t / attack : (t < attack + hold ? 1 : std::max(0.0, 1 - (t - attack - hold) / release));
            if (t >= attack + hold) e = e * e;  // a gentler tail than a straight line
            // Tremolo dips the envelope between 1 and 1 - depth.
            if (trem_rate > 0) e *= 1 - trem_depth * 0.5 * (1 + std::sin(2 * M_PI * trem_rate * t));
            double v = osc.step(f);
            // The low-pass cutoff glides exponentially from lp0 to lp1 over the layer.
            if (lp0 > 0) v = lp.step(v, glide(lp0, lp1, u, true));
            if (hp > 0) v = hpf.step(v, hp);
            // Layers and repeats add into the buffer, so overlapping parts sum together.
            out[start + i] += v * e * amp;
        }
    }
}

}  // namespace

std::vector<Sfx> parse_sfx(const std::string& text) {
    std::vector<Sfx> all;
    // fail reports a mistake for the current line; the header says the error carries the line
    // number.
    for_each_line(text, [&](const std::vector<std::string>& words, const std::string&, const LineFail& fail) {
        const std::string& head = words[0];
        const bool sound = head == "sound";
        if (sound && words.size() < 2) fail("sound needs a name");
        // Key=value words start after the name on a sound line and after the head word on a layer
        // line.
        const std::map<std::string, std::string> keys = key_values(words, sound ? 2 : 1, fail);
        if (sound) {
            Sfx s;
            s.name = words[1];
            for (auto& [k, v] : keys) {
                // Only loop=1 turns looping on; any other value leaves it off.
                if (k == "length") s.length = std::stod(v);
                else if (k == "loop") s.loop = v == "1";
                else if (k == "gain") s.gain = std::stod(v);
                else fail("unknown sound key " + k);
            }
            all.push_back(s);
        } else if (head == "layer") {
            // A layer belongs to the most recent sound line above it.
            if (all.empty()) fail("layer before any sound");
            for (auto& [k, v] : keys)
                if (std::find(std::begin(kLayerKeys), std::end(kLayerKeys), k) == std::end(kLayerKeys))
                    fail("unknown layer key " + k);
            // Layer values are stored unparsed; render_layer reads and checks them.
            all.back().layers.push_back({keys});
        } else {
            fail("expected sound or layer, got " + head);
        }
    });
    return all;
}

std::vector<float> render_sfx(const Sfx& sfx) {
    // n is the sound's length in frames, rounded.
    const std::size_t n = std::size_t(std::lround(sfx.length * kRate));
    // a loop is rendered longer and its overhang blended into the start
    const std::size_t fade = sfx.loop ? std::min<std::size_t>(n / 4, kRate / 10) : 0;
    // The buffer is longer than n so layers can ring into the overhang, which is later folded back
    // onto the start.
    std::vector<double> buf(n + fade, 0.0);
    for (std::size_t i = 0; i < sfx.layers.size(); ++i) render_layer(sfx, sfx.layers[i], i, buf);
    std::vector<double> out(buf.begin(), buf.begin() + std::ptrdiff_t(n));
    for (std::size_t i = 0; i < fade; ++i) {
        double t = double(i) / double(fade);
        // equal-power blend from the overhang into the start
        out[i] = buf[n + i] * std::cos(t * M_PI / 2) + buf[i] * std::sin(t * M_PI / 2);
    }
    if (sfx.loop) master_sustained(out, kSustainedLoudness, kRate / 500);
    else master_one_shot(out, kEffectLoudness, kEffectCeiling);
    std::vector<float> samples(n);
    // gain is applied after mastering, so it scales the loudness the mastering step set.
    for (std::size_t i = 0; i < n; ++i) samples[i] = float(out[i] * sfx.gain);
    return samples;
}

}  // namespace kit
