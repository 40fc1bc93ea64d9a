// What a backend needs of the mixer: produce samples for a device, or just
// move every channel on (silent headless runs). 44,100 Hz stereo frames.
#pragma once

#include <cstdint>

namespace plat {

class Mixer {
public:
    virtual ~Mixer() = default;
    // Mixes `frames` stereo frames (interleaved int16) into out.
    virtual void render(int16_t* out, int frames) = 0;
    // Moves every playing channel on by `frames` without producing output.
    virtual void advance(int64_t frames) = 0;
};

}  // namespace plat
