// Songs written as text and played by the synthesiser into a seamless loop.
//
//   tempo <beats per minute>
//   reverb <wet 0..1>
//   instrument <name> wave=<sine|square|saw|tri> [duty=] [detune=<semitones>]
//       [attack=] [decay=] [sustain=<level>] [release=] [gain=] [pan=<-1..1>]
//       [lp=<hz>] [lpenv=<hz>] [q=] [vib=<hz>:<semitones>] [echo=<level>]
//       [octave=<n>] [glide=<seconds>]
//   drums [kick=<gain>] [snare=<gain>] [hat=<gain>] [tom=<gain>]
//   section <name> <bars>
//     chords <chord>[:<beats>] ...      (C, Am, F#m7, Bbmaj7, Gsus4, Ddim, E7 ...)
//     <instrument> notes <note>:<16ths> ...     (c5:4 eb4:2 r:2 ...)
//     <instrument> <style>              (generated from the chords:
//                                        root, root8, walk, pulse, hold, up8, up16,
//                                        updown16, stab)
//     kick|snare|hat|tom <pattern>      (16 steps a bar: x hit, X accent, . rest;
//                                        repeated for every bar of the section)
//   play <section> ...
//
// Bars are 4/4 with 16 steps. A note-list part repeats when shorter than its
// section. The end of the song wraps round to its start: notes, echoes and
// reverb that ring past the end are heard again at the beginning, so the
// file loops without a seam. The file begins in that ringing, just before
// the downbeat, where the sound is nearest silence, so that a song also
// starts without a click.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kit {

struct Song;

// Parses a song; throws std::runtime_error with the line number on a mistake.
Song parse_song(const std::string& text);
// Interleaved stereo at kRate, exactly the length of the arrangement; it
// begins a few milliseconds before the first downbeat, on silence.
std::vector<float> render_song(const Song& song);
double song_seconds(const Song& song);

struct Instrument {
    std::map<std::string, std::string> keys;
    double num(const std::string& k, double fallback) const;
};

struct Part {
    std::string instrument;
    std::string style;               // empty for a note list
    std::vector<std::pair<int, int>> notes;  // (midi or -1 for a rest, 16ths)
};

struct Section {
    std::string name;
    int bars = 4;
    std::vector<std::pair<std::string, double>> chords;  // (symbol, beats)
    std::vector<Part> parts;
    std::map<std::string, std::string> drums;  // drum -> pattern
};

struct Song {
    double tempo = 120;
    double reverb = 0.25;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, double> drum_gain;
    std::map<std::string, Section> sections;
    std::vector<std::string> order;
};

}  // namespace kit
