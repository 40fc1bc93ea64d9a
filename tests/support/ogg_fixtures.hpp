// Ogg Vorbis files of an exact length, encoded with libvorbisenc, for the
// sound tests: a sine tone per channel.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

struct OggTone {
    int rate = 44100;
    int channels = 1;
    int64_t frames = 4410;
    double hz = 441;
    double amplitude = 0.5;        // of the first channel (and of any past the second)
    double right_amplitude = 0.5;  // of the second channel
    int serial = 0x0b7a;           // of the logical stream: links of a chain need their own
};

// The bytes of a complete file; decoding it gives exactly tone.frames frames.
std::string OggToneBytes(const OggTone& tone);

}  // namespace testing_support
