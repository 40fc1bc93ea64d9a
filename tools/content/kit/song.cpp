/*
 * Parses the song description and renders it to interleaved stereo that loops back onto itself.
 * parse_song reads tempo, reverb, instruments, drum gains, named sections and the play order.
 * Lines after a section line add chords, drum patterns and parts to that section. render_song
 * walks the play order once and turns chord spans, note lists and drum patterns into timed notes
 * and hits. It renders each instrument and drum kind onto its own circular bus, so tails wrap to
 * the start. Then it adds echo and pan, runs reverb twice and masters the mix with a limiter loop
 * that aims at a fixed loudness under a peak ceiling.
 */
#include "kit/song.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "kit/master.hpp"
#include "kit/sfx.hpp"
#include "kit/synth.hpp"
#include "kit/text_lines.hpp"

namespace kit {

// Returns the fallback for a missing key; a value stod cannot read throws with the key and its
// text.
double Instrument::num(const std::string& k, double fallback) const {
    auto it = keys.find(k);
    if (it == keys.end()) return fallback;
    try {
        return std::stod(it->second);
    } catch (const std::exception&) {
        throw std::runtime_error("instrument value is not a number: " + k + "=" + it->second);
    }
}

namespace {

// The instrument keys parse_song accepts; any other key fails.
const char* const kInstrumentKeys[] = {"wave", "duty", "detune", "attack", "decay", "sustain", "release", "gain",
                                       "pan",  "lp",   "lpenv",  "q",      "vib",   "echo",    "octave"};
// Part styles that follow the section's chords, expanded by style_notes.
const char* const kStyles[] = {"root", "root8", "walk", "pulse", "hold", "up8", "up16", "updown16", "stab"};
// The drum kinds: each is both a pattern line head inside a section and a key on the drums line.
const char* const kDrums[] = {"kick", "snare", "hat", "tom"};

int pitch_class(const std::string& s, std::size_t& i) {
    // Indexed by letter minus 'a', so 'c' maps to base[2] = 0 and 'a' to 9.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (i >= s.size()) throw std::runtime_error("missing note name");
    char c = char(std::tolower(static_cast<unsigned char>(s[i])));
    if (c < 'a' || c > 'g') throw std::runtime_error("bad note name in " + s);
    int pc = base[c - 'a'];
    ++i;
    // A sharp adds a semitone and a flat takes one away; i moves past the letter and any
    // accidental.
    if (i < s.size() && s[i] == '#') ++pc, ++i;
    else if (i < s.size() && s[i] == 'b' && i + 1 <= s.size()) {
        // "b" after a note name is a flat unless it is the whole next token
        ++i;
        --pc;
    }
    // Wraps into 0..11, so a flat on C gives 11.
    return (pc + 12) % 12;
}

// "c5", "f#4", "bb3" -> MIDI number
int parse_note(const std::string& s) {
    std::size_t i = 0;
    int pc = pitch_class(s, i);
    if (i >= s.size()) throw std::runtime_error("note without octave: " + s);
    // The octave is the rest of the string, so "c5" gives 12*6 + 0 = 72 and "a4" gives 69.
    int octave = std::stoi(s.substr(i));
    return 12 * (octave + 1) + pc;
}

struct Chord {
    int root = 0;                // pitch class
    std::vector<int> intervals;  // from the root
};

// A chord symbol is a root and then a quality: "Am7" gives root 9 with {0,3,7,10}, and a bare "Bb"
// is a major triad on 10.
Chord parse_chord(const std::string& s) {
    std::size_t i = 0;
    Chord c;
    c.root = pitch_class(s, i);
    std::string q = s.substr(i);
    if (q.empty()) c.intervals = {0, 4, 7};
    else if (q == "m") c.intervals = {0, 3, 7};
    else if (q == "7") c.intervals = {0, 4, 7, 10};
    else if (q == "maj7") c.intervals = {0, 4, 7, 11};
    else if (q == "m7") c.intervals = {0, 3, 7, 10};
    else if (q == "6") c.intervals = {0, 4, 7, 9};
    else if (q == "m6") c.intervals = {0, 3, 7, 9};
    else if (q == "sus4") c.intervals = {0, 5, 7};
    else if (q == "sus2") c.intervals = {0, 2, 7};
    else if (q == "dim") c.intervals = {0, 3, 6};
    else if (q == "aug") c.intervals = {0, 4, 8};
    else if (q == "add9") c.intervals = {0, 4, 7, 14};
    else throw std::runtime_error("unknown chord " + s);
    return c;
}

// A timed note before rendering: start and length are in seconds, and velocity scales the
// instrument's gain.
struct Note {
    double start, length;  // seconds
    int midi;
    double velocity;
};

}  // namespace

Song parse_song(const std::string& text) {
    Song song;
    // The section most recently declared; chord, drum and part lines add to it, and such lines
    // fail before the first section.
    Section* current = nullptr;
    for_each_line(text, [&](const std::vector<std::string>& w, const std::string& line, const LineFail& fail) {
        // Turns stod and stoi errors anywhere in the line into a failure that quotes the line.
        try {
            const std::string& head = w[0];
            auto keyvals = [&](std::size_t from) { return key_values(w, from, fail); };
            // tempo is in beats per minute, with four beats to a bar, as song_seconds and
            // render_song use it.
            if (head == "tempo" && w.size() == 2) {
                song.tempo = std::stod(w[1]);
            } else if (head == "reverb" && w.size() == 2) {
                song.reverb = std::stod(w[1]);
            } else if (head == "instrument" && w.size() >= 2) {
                Instrument ins{keyvals(2)};
                for (auto& [k, v] : ins.keys)
                    if (std::find(std::begin(kInstrumentKeys), std::end(kInstrumentKeys), k) == std::end(kInstrumentKeys))
                        fail("unknown instrument key " + k);
                // Declaring an instrument again replaces the earlier one.
                song.instruments[w[1]] = ins;
            } else if (head == "drums") {
                for (auto& [k, v] : keyvals(1)) {
                    if (std::find(std::begin(kDrums), std::end(kDrums), k) == std::end(kDrums)) fail("unknown drum " + k);
                    song.drum_gain[k] = std::stod(v);
                }
            } else if (head == "section" && w.size() == 3) {
                Section s;
                s.name = w[1];
                s.bars = std::stoi(w[2]);
                if (s.bars < 1) fail("a section needs at least one bar");
                // A section name used again replaces the earlier section, and current then points
                // at the new one.
                song.sections[s.name] = s;
                current = &song.sections[s.name];
            } else if (head == "play") {
                for (std::size_t k = 1; k < w.size(); ++k) {
                    // play may only name sections declared above it; repeated names play the
                    // section again.
                    if (!song.sections.count(w[k])) fail("no section " + w[k]);
                    song.order.push_back(w[k]);
                }
            } else if (!current) {
                fail("expected tempo, reverb, instrument, drums, section or play");
            } else if (head == "chords") {
                for (std::size_t k = 1; k < w.size(); ++k) {
                    auto colon = w[k].find(':');
                    std::string sym = w[k].substr(0, colon);
                    // A chord lasts 4 beats unless it has a suffix, so "Am:2" lasts 2 beats.
                    double beats = colon == std::string::npos ? 4 : std::stod(w[k].substr(colon + 1));
                    // Parsed here only to reject unknown chords early; render_song parses the
                    // stored symbol again.
                    parse_chord(sym);
                    current->chords.push_back({sym, beats});
                }
            } else if (std::find(std::begin(kDrums), std::end(kDrums), head) != std::end(kDrums) && w.size() == 2) {
                current->drums[head] = w[1];
            } else if (song.instruments.count(head) && w.size() >= 2) {
                Part p;
                p.instrument = head;
                if (w[1] == "notes") {
                    for (std::size_t k = 2; k < w.size(); ++k) {
                        auto colon = w[k].find(':');
                        if (colon == std::string::npos) fail("note needs a length: " + w[k]);
                        std::string n = w[k].substr(0, colon);
                        // Lengths are in sixteenths: "c5:4" is MIDI 72 held for a quarter beat's
                        // four steps, and "r" is a rest stored as -1.
                        int len = std::stoi(w[k].substr(colon + 1));
                        p.notes.push_back({n == "r" ? -1 : parse_note(n), len});
                    }
                } else if (std::find(std::begin(kStyles), std::end(kStyles), w[1]) != std::end(kStyles)) {
                    p.style = w[1];
                } else {
                    fail("unknown part style " + w[1]);
                }
                current->parts.push_back(p);
            } else {
                fail("cannot read: " + line);
            }
        } catch (const std::invalid_argument&) {
            fail("not a number in: " + line);
        } catch (const std::out_of_range&) {
            fail("number out of range in: " + line);
        }
    });
    // Checked after every line is read, so tempo and play may appear anywhere in the text.
    if (song.order.empty()) throw std::runtime_error("the song plays no section");
    if (song.tempo <= 0) throw std::runtime_error("the tempo must be above 0");
    return song;
}

double song_seconds(const Song& song) {
    int bars = 0;
    for (const std::string& s : song.order) bars += song.sections.at(s).bars;
    // 8 bars at tempo 120 give 8*4*60/120 = 16 s.
    return bars * 4 * 60.0 / song.tempo;
}

namespace {

// Notes a chord-following style plays over one chord.
void style_notes(const std::string& style, const Chord& c, const Chord& next, double t0, double beats, double beat,
                 int octave, std::vector<Note>& out) {
    // base is the root in the instrument's octave: octave 4 with root C gives 60.
    int base = 12 * (octave + 1) + c.root;
    // Walks chord tones upward and rises an octave each time the intervals wrap. For C major at
    // base 60, tone(3) is 72 and tone(4) is 76.
    auto tone = [&](std::size_t i) {
        std::size_t n = c.intervals.size();
        return base + c.intervals[i % n] + 12 * int(i / n);
    };
    const double len = beats * beat;
    if (style == "root") {
        out.push_back({t0, len * 0.95, base, 1});
    } else if (style == "pulse") {
        // One note on each beat, with the downbeat louder.
        for (double b = 0; b < beats; b += 1) out.push_back({t0 + b * beat, beat * 0.7, base, b == 0 ? 1 : 0.8});
    } else if (style == "root8") {
        // Eighth notes that alternate between the root and the octave above.
        for (int i = 0; i < int(beats * 2); ++i)
            out.push_back({t0 + i * beat / 2, beat * 0.4, base + (i % 2 ? 12 : 0), i % 2 ? 0.7 : 1});
    } else if (style == "walk") {
        int fifth = base + 7, third = tone(1);
        int target = 12 * (octave + 1) + next.root;
        // A semitone below the next chord's root when that root is above base, otherwise a
        // semitone above.
        int approach = target + (target > base ? -1 : 1);
        const int steps[4] = {base, third, fifth, approach};
        for (int i = 0; i < int(beats); ++i) {
            // The walk cycles root, third and fifth, and the last beat is the approach note. C
            // going to F over 4 beats at octave 4 plays 60, 64, 67, 64.
            int n = int(beats) - i == 1 ? approach : steps[i % 3];
            out.push_back({t0 + i * beat, beat * 0.85, n, i == 0 ? 1 : 0.85});
        }
    } else if (style == "hold") {
        // Up to four chord tones sound together for the whole span.
        for (std::size_t i = 0; i < c.intervals.size() && i < 4; ++i) out.push_back({t0, len * 0.98, tone(i), 0.8});
    } else if (style == "up8" || style == "up16" || style == "updown16") {
        double step = style == "up8" ? beat / 2 : beat / 4;
        // A 4-beat chord at up16 gives 16 notes.
        int count = int(std::lround(len / step));
        std::size_t n = c.intervals.size();
        for (int i = 0; i < count; ++i) {
            std::size_t k;
            if (style == "updown16") {
                std::size_t cyc = 2 * n + 2;  // up through two octaves' worth, then back
                std::size_t pos = std::size_t(i) % cyc;
                // For a triad, n=3 and the cycle is 8, so k runs 0,1,2,3,4,3,2,1: up past the
                // octave and back down.
                k = pos <= n + 1 ? pos : cyc - pos;
            } else {
                // Rising patterns climb n+1 tones, so a triad ends on the root an octave up before
                // repeating.
                k = std::size_t(i) % (n + 1);
            }
            out.push_back({t0 + i * step, step * 0.9, tone(k), i % 2 ? 0.7 : 0.9});
        }
    } else if (style == "stab") {
        // Off-beat chords of up to three tones, each half a beat after the beat.
        for (int b = 0; b < int(beats); ++b)
            for (std::size_t i = 0; i < c.intervals.size() && i < 3; ++i)
                out.push_back({t0 + (b + 0.5) * beat, beat * 0.3, tone(i), 0.8});
    }
}

// Adds x into a circular buffer.
inline void add(std::vector<float>& buf, std::size_t i, double x) { buf[i % buf.size()] += float(x); }

// Renders one note onto the circular bus: two oscillators when detuned, an ADSR-like envelope,
// optional vibrato and an enveloped filter.
void render_voice(const Instrument& ins, const Note& n, uint32_t seed, std::vector<float>& bus) {
    const std::string wname = ins.keys.count("wave") ? ins.keys.at("wave") : "square";
    // Any wave name other than sine, saw or tri plays as square, including a missing key.
    Wave w = wname == "sine" ? Wave::Sine : wname == "saw" ? Wave::Saw : wname == "tri" ? Wave::Triangle : Wave::Square;
    // Attack, decay and release are kept at 1 ms or more, so the divisions below stay finite.
    double attack = std::max(0.001, ins.num("attack", 0.01)), decay = std::max(0.001, ins.num("decay", 0.15));
    double sustain = ins.num("sustain", 0.6), release = std::max(0.001, ins.num("release", 0.1));
    double gain = ins.num("gain", 0.2) * n.velocity, detune = ins.num("detune", 0);
    double lp = ins.num("lp", 0), lpenv = ins.num("lpenv", 0), q = ins.num("q", 0.7);
    double vib_rate = 0, vib_depth = 0;
    if (ins.keys.count("vib")) {
        std::string v = ins.keys.at("vib");
        auto colon = v.find(':');
        vib_rate = std::stod(v.substr(0, colon));
        vib_depth = colon == std::string::npos ? 0.1 : std::stod(v.substr(colon + 1));
    }
    Osc a(w, seed), b(w, seed + 1);
    a.set_duty(ins.num("duty", 0.5));
    b.set_duty(ins.num("duty", 0.5));
    b.reset(0.37);
    Svf filter;
    const double f = note_hz(n.midi);
    // detune is in semitones and split across the two oscillators: 0.2 puts one 0.1 semitone up
    // and the other 0.1 down.
    const double up = std::pow(2.0, detune / 24), down = std::pow(2.0, -detune / 24);
    const std::size_t start = std::size_t(std::llround(n.start * kRate));
    const std::size_t held = std::size_t(n.length * kRate);
    // The held part plus the release tail, so a note sounds for release seconds past its length.
    const std::size_t total = std::size_t((n.length + release) * kRate);
    const std::size_t attack_n = std::max<std::size_t>(1, std::size_t(attack * kRate));
    // decays run as products: one multiply a sample instead of an exp
    const double decay_k = std::exp(-1.0 / (decay * kRate)), release_k = std::exp(-4.0 / (release * kRate));
    // decay_k shrinks fall by a factor of e every decay seconds, and release_k shrinks level by
    // e^4 (about 35 dB) over release seconds. level keeps the last held value so the release
    // starts from wherever the envelope was, even partway through the attack.
    double fall = 1, level = 0, cut = lp;
    for (std::size_t i = 0; i < total; ++i) {
        double e;
        if (i < held) {
            if (i < attack_n) {
                e = double(i) / double(attack_n);
            } else {
                // Falls from 1 toward sustain as fall decays.
                e = sustain + (1 - sustain) * fall;
                fall *= decay_k;
            }
            level = e;
        } else {
            level *= release_k;
            e = level;
        }
        double fm = f;
        // Vibrato starts only after 0.12 s, so short notes stay steady.
        if (vib_rate > 0 && i > std::size_t(0.12 * kRate)) {
            double t = double(i) / kRate;
            fm *= 1 + vib_depth * 0.0578 * std::sin(2 * M_PI * vib_rate * t);  // ~2^(d/12) for small d
        }
        double v = detune > 0 ? 0.5 * (a.step(fm * up) + b.step(fm * down)) : a.step(fm);
        if (lp > 0) {
            // The cutoff is recomputed every 32 samples: lp plus lpenv times the attack ramp, and
            // then times the decay's fall, which stops changing once the note is released.
            if (i % 32 == 0) cut = lp + lpenv * (i < attack_n ? double(i) / double(attack_n) : fall);
            v = filter.step(v, cut, q);
        }
        // add wraps the index, so a note that rings past the end of the song lands at its start.
        add(bus, start + i, v * e * gain);
    }
}

// Each drum kind adds a fixed-length hit; a kind not listed here adds nothing.
void render_drum(const std::string& kind, double when, double velocity, uint32_t seed, std::vector<float>& bus) {
    Noise noise(seed);
    HighPass hp;
    LowPass lp;
    const std::size_t start = std::size_t(std::llround(when * kRate));
    if (kind == "kick") {
        double phase = 0;
        for (std::size_t i = 0; i < std::size_t(0.35 * kRate); ++i) {
            double t = double(i) / kRate;
            // The kick's pitch falls from 155 Hz toward 45 Hz with a 30 ms time constant, and the
            // first 4 ms carry a noise click.
            double f = 45 + 110 * std::exp(-t / 0.03);
            // Phase is accumulated rather than computed from t, so the pitch sweep stays
            // continuous.
            phase += f / kRate;
            double v = std::sin(2 * M_PI * phase) * std::exp(-t / 0.12) + (t < 0.004 ? noise.next() * 0.3 : 0);
            add(bus, start + i, v * velocity);
        }
    } else if (kind == "snare") {
        double phase = 0;
        for (std::size_t i = 0; i < std::size_t(0.25 * kRate); ++i) {
            double t = double(i) / kRate;
            phase += 185.0 / kRate;
            double tone = std::sin(2 * M_PI * phase) * std::exp(-t / 0.04) * 0.5;
            // The snare is a 185 Hz tone plus noise high-passed at 1200 Hz, each with its own
            // decay.
            double n = hp.step(noise.next(), 1200) * std::exp(-t / 0.07);
            add(bus, start + i, (tone + n) * velocity * 0.8);
        }
    } else if (kind == "hat") {
        for (std::size_t i = 0; i < std::size_t(0.06 * kRate); ++i) {
            double t = double(i) / kRate;
            // The hat is 60 ms of noise high-passed at 7 kHz with a 15 ms decay.
            double n = hp.step(noise.next(), 7000) * std::exp(-t / 0.015);
            add(bus, start + i, n * velocity * 0.6);
        }
    } else if (kind == "tom") {
        double phase = 0;
        for (std::size_t i = 0; i < std::size_t(0.3 * kRate); ++i) {
            double t = double(i) / kRate;
            // The tom's pitch falls from 150 Hz to 90 Hz, under a short burst of noise low-passed
            // at 800 Hz.
            phase += (90 + 60 * std::exp(-t / 0.05)) / kRate;
            double v = std::sin(2 * M_PI * phase) * std::exp(-t / 0.1) + lp.step(noise.next(), 800) * 0.2 * std::exp(-t / 0.03);
            add(bus, start + i, v * velocity);
        }
    }
}

// A feedback echo of a dotted eighth, run twice round the loop so the repeats
// that ring past the end carry on at the start.
void echo(std::vector<float>& bus, double level, double beat) {
    // The delay is three quarters of a beat: at tempo 120 that is 0.375 s, or 16538 frames.
    std::size_t d = std::size_t(std::llround(beat * 0.75 * kRate));
    // No echo is added when the delay rounds to 0 or does not fit inside the loop.
    if (d == 0 || d >= bus.size()) return;
    std::vector<float> wet(bus.size(), 0.0f);
    const double fb = 0.4;
    // wet[i] takes the dry and wet signal from d earlier, round the loop. In the first pass the
    // first d frames read wet values that are still zero. The second pass fills them from the end,
    // so repeats carry on across the seam.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < bus.size(); ++i) {
            std::size_t j = (i + bus.size() - d) % bus.size();
            wet[i] = float((bus[j] + wet[j]) * fb);
        }
    // The first repeat is bus*fb, so dividing by fb makes it level*0.5 of the dry signal, and each
    // later repeat is 0.4 times the one before.
    for (std::size_t i = 0; i < bus.size(); ++i) bus[i] += float(wet[i] * level / fb * 0.5);
}

}  // namespace

std::vector<float> render_song(const Song& song) {
    // One beat in seconds: 0.5 at tempo 120.
    const double beat = 60.0 / song.tempo;
    const std::size_t frames = std::size_t(std::llround(song_seconds(song) * kRate));
    std::map<std::string, std::vector<Note>> notes;
    std::map<std::string, std::vector<std::pair<double, double>>> hits;

    double t = 0;
    for (const std::string& name : song.order) {
        const Section& s = song.sections.at(name);
        const double sec_len = s.bars * 4 * beat;
        // chords, repeated to fill the section
        std::vector<std::pair<Chord, std::pair<double, double>>> spans;  // chord, (start, beats)
        if (!s.chords.empty()) {
            double b = 0;
            // Cycles through the chords until the section is full, cutting the last one short.
            // Eight beats of C:3 G:3 give C 0-3, G 3-6 and C 6-8. The 1e-9 tolerance absorbs
            // rounding from fractional beats.
            for (std::size_t k = 0; b < s.bars * 4 - 1e-9; k = (k + 1) % s.chords.size()) {
                double beats = std::min(s.chords[k].second, s.bars * 4 - b);
                spans.push_back({parse_chord(s.chords[k].first), {b, beats}});
                b += beats;
            }
        }
        for (const Part& p : s.parts) {
            const Instrument& ins = song.instruments.at(p.instrument);
            int octave = int(ins.num("octave", 4));
            auto& out = notes[p.instrument];
            if (p.style.empty()) {
                int total = 0;
                for (auto& nl : p.notes) total += nl.second;
                // A list whose lengths add up to 0 or less is skipped, because it would never
                // advance through the section.
                if (total <= 0) continue;
                for (int step = 0; step < s.bars * 16;) {
                    for (auto& [midi, len] : p.notes) {
                        if (step >= s.bars * 16) break;
                        // The last note is shortened to the section's end, but step advances by
                        // its full length so the loops end.
                        int l = std::min(len, s.bars * 16 - step);
                        // Notes sound for 92% of their length, leaving a gap before the next one.
                        if (midi >= 0) out.push_back({t + step * beat / 4, l * beat / 4 * 0.92, midi, 1});
                        step += len;
                    }
                }
            } else {
                for (std::size_t k = 0; k < spans.size(); ++k) {
                    // The last span takes the section's first chord as the next one, which the
                    // walk style approaches.
                    const Chord& next = spans[(k + 1) % spans.size()].first;
                    style_notes(p.style, spans[k].first, next, t + spans[k].second.first * beat, spans[k].second.second,
                                beat, octave, out);
                }
            }
        }
        for (auto& [drum, pattern] : s.drums) {
            if (pattern.empty()) continue;
            for (int bar = 0; bar < s.bars; ++bar)
                for (int step = 0; step < 16; ++step) {
                    // Each bar restarts the pattern at its first character, and a pattern shorter
                    // than 16 repeats within the bar. 'X' is an accent at 1.0, 'x' plays at 0.7,
                    // and any other character is a rest.
                    char c = pattern[std::size_t(step) % pattern.size()];
                    if (c == 'x' || c == 'X')
                        hits[drum].push_back({t + (bar * 16 + step) * beat / 4, c == 'X' ? 1.0 : 0.7});
                }
        }
        // t is where the next section in the play order starts, in seconds.
        t += sec_len;
    }

    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    // One counter seeds every note and hit in turn, so each voice gets its own noise and the
    // result still repeats exactly.
    uint32_t seed = 1;
    // The notes map is ordered by instrument name, which fixes the seed order.
    for (auto& [name, list] : notes) {
        const Instrument& ins = song.instruments.at(name);
        std::vector<float> bus(frames, 0.0f);
        for (const Note& n : list) render_voice(ins, n, seed++, bus);
        double e = ins.num("echo", 0);
        if (e > 0) echo(bus, e, beat);
        double pan = std::clamp(ins.num("pan", 0), -1.0, 1.0);
        // Equal-power pan: -1 gives gl=1 and gr=0, and 0 gives about 0.707 on both sides.
        double gl = std::cos((pan + 1) * M_PI / 4), gr = std::sin((pan + 1) * M_PI / 4);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] += float(bus[i] * gl);
            right[i] += float(bus[i] * gr);
        }
    }
    for (auto& [drum, list] : hits) {
        std::vector<float> bus(frames, 0.0f);
        // A drum without a gain on the drums line plays at 0.4.
        double g = song.drum_gain.count(drum) ? song.drum_gain.at(drum) : 0.4;
        for (auto& [when, vel] : list) render_drum(drum, when, vel * g, seed++, bus);
        // Drum pans are fixed: the hat slightly right and the tom slightly left.
        double pan = drum == "hat" ? 0.25 : (drum == "tom" ? -0.2 : 0);
        double gl = std::cos((pan + 1) * M_PI / 4), gr = std::sin((pan + 1) * M_PI / 4);
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] += float(bus[i] * gl);
            right[i] += float(bus[i] * gr);
        }
    }
    // reverb: a first pass round the loop fills the tail, the second is kept
    std::vector<float> outl(frames), outr(frames);
    Reverb rev(0.82, 0.35);
    rev.process(left.data(), right.data(), outl.data(), outr.data(), frames, song.reverb);
    // Both calls process the same input; the second starts with the tail left by the first pass's
    // end, and its output replaces the first.
    rev.process(left.data(), right.data(), outl.data(), outr.data(), frames, song.reverb);

    // Interleaved as left then right for each frame, the layout write_ogg expects.
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        out[2 * i] = outl[i];
        out[2 * i + 1] = outr[i];
    }
    remove_loop_dc(out);
    // The drum hits stand some 4 dB above the rest: the limiter takes them
    // down so the song keeps its body within its share of the headroom.
    // Then every song to the same loudness, which the effects are set by; a
    // song that would peak above its ceiling there is limited harder.
    auto mastered = [&](double threshold) {
        // Each try starts again from the unmastered mix, so lower thresholds never stack.
        std::vector<float> v = out;
        limit_loop(v, threshold, kSongPeak);
        // The gain in dB is the gap between the target loudness and the limited mix's loudness.
        const double gain = std::pow(10.0, (kSongLoudness - stereo_loudness(v)) / 20.0);
        for (float& s : v) s = float(s * gain);
        return v;
    };
    auto peak = [](const std::vector<float>& v) {
        float p = 0;
        for (float s : v) p = std::max(p, std::fabs(s));
        return p;
    };
    // Each round lowers the threshold by twice the overshoot in dB (set to
    // its loudness again, a song gives back about half of what is limited).
    double threshold = kSongLimit;
    std::vector<float> best = mastered(threshold);
    // The loop runs at most three more tries, stopping once the peak is under the ceiling or the
    // threshold has reached its floor. best keeps the last try even if that try is still over.
    for (int round = 0; round < 3 && peak(best) > kSongCeiling && threshold > kSongDeepestLimit; ++round) {
        const double over = kSongCeiling / peak(best);
        // A peak 1.12 times the ceiling (about 1 dB over) gives over ≈ 0.893, and over squared
        // lowers the threshold by about 2 dB.
        threshold = std::max(kSongDeepestLimit, threshold * over * over);
        best = mastered(threshold);
    }
    out = std::move(best);
    // A song starts cold from silence on its first pass: 10 to 30 ms of the
    // loop's ringing end go before the downbeat, from a frame at rest.
    start_at_rest(out, kRate / 100, 3 * kRate / 100, kRate / 100);
    return out;
}

}  // namespace kit
