// What a backend needs of the mixer: produce samples for a device, or just
// move every channel on (silent headless runs). 44,100 Hz stereo frames.
#pragma once

#include <cstdint>

namespace plat {

class Mixer {
public:
    virtual ~Mixer() = default;
    // Mixes `frames` stereo frames (interleaved int16) into out, in virtual
    // time: it waits for any samples still being decoded.
    virtual void render(int16_t* out, int frames) = 0;
    // The same for a device, which must never wait and mixes ahead in
    // chunks: `units` is the clock's time as the chunk is asked for
    // (Backend::now_units), which dates the channel calls made until the
    // next one.
    virtual void render_at(int16_t* out, int frames, int64_t units) = 0;
    // Moves every playing channel on by `frames` without producing output.
    virtual void advance(int64_t frames) = 0;
};

}  // namespace plat
