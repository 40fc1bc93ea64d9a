// Sound effects described in text and rendered by the synthesiser.
//
//   sound <name> length=<seconds> [loop=1] [gain=<g>]
//     layer wave=<sine|square|saw|tri|noise|hiss> f=<hz>[:<hz>] [slide=exp|lin]
//           [at=<s>] [env=<attack>:<hold>:<release>] [amp=<a>] [duty=<d>]
//           [vib=<hz>:<semitones>] [trem=<hz>:<depth>] [lp=<hz>[:<hz>]]
//           [hp=<hz>] [arp=<semitones>,...] [step=<s>] [repeat=<n>] [every=<s>]
//
// A layer sounds from `at` for attack + hold + release seconds, its pitch
// sliding over that time; `arp` steps the pitch through the intervals every
// `step` seconds; `repeat` starts the layer again every `every` seconds.
// A looping sound (loop=1) has its end blended into its start so it repeats
// without a click, and begins and ends on silence at a zero crossing.
// `gain` scales the sound after it has been set to its loudness (see
// kit/master.hpp): 0.71 is 3 dB under the others of its kind.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kit {

struct SfxLayer {
    std::map<std::string, std::string> keys;
};

struct Sfx {
    std::string name;
    double length = 0.5;
    bool loop = false;
    double gain = 1;
    std::vector<SfxLayer> layers;
};

// Parses the whole description file; throws std::runtime_error with the
// line number on a mistake.
std::vector<Sfx> parse_sfx(const std::string& text);
// Mono samples at kRate: a one-shot at kEffectLoudness (fading in and out
// over a few milliseconds), a loop at kSustainedLoudness, times gain (see
// kit/master.hpp).
std::vector<float> render_sfx(const Sfx& sfx);

}  // namespace kit
