// Sounds, channels and the mixer that plays them. Every sound is stored at
// the mixer rate, so mixing is a plain walk over samples, identical on a
// device thread and under virtual time.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "internal.hpp"
#include "plat/mixer.hpp"
#include "plat/platform.hpp"

namespace plat {

namespace detail {
class SoundDecode;
}

// Gives back the pages of a sound's samples (see SoundData::ahead).
struct UnmapSamples {
    size_t bytes = 0;
    void operator()(int16_t* p) const { munmap(p, bytes); }
};

struct SoundData {
    std::string path;             // as the program named it
    std::vector<int16_t> samples; // interleaved, at detail::kMixerRate
    int channels = 1;             // 1 or 2
    int64_t frames = 0;           // samples.size() / channels, at least 1
    bool loop = false;
    // A sound decoded on a worker thread keeps its samples here instead,
    // in zeroed pages of their own mapped when it loads: pages no frame is
    // decoded into are never touched, and all of them go back to the system
    // with the sound, whichever thread mapped them (memory freed by the
    // allocator of a worker thread can stay with the process). Only the
    // frames the decode has published may be read. Frames, channels and
    // loop are final from the start.
    std::unique_ptr<int16_t[], UnmapSamples> ahead;
    std::shared_ptr<detail::SoundDecode> decode;

    SoundData() = default;
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;
    ~SoundData();
    // Blocks until frames [0, end) can be read from sample_data().
    void wait_samples(int64_t end) const;
    const int16_t* sample_data() const { return ahead ? ahead.get() : samples.data(); }
};

struct ChannelData {
    enum State { kCued, kPlaying, kDone };
    int serial = 0;   // 1, 2, ... in order of creation; for the journal
    Sound sound;      // never null
    // Touched by the device thread: only under the backend's audio lock.
    State state = kCued;
    int64_t pos = 0;  // next frame of the sound to play
    float volume = 1;
};

namespace detail {

// Interleaved frames at `rate` to the mixer rate, by linear interpolation
// in exact integers: output frame i takes the input at i * rate / 44100.
std::vector<int16_t> ResampleToMixerRate(const std::vector<int16_t>& in, int channels, int64_t rate);

// The gain a channel volume mixes with: 1.0 is 65536, anything outside
// 0..1 (unchecked settings can produce it) is clamped, NaN is silence.
int32_t MixGain(float volume);

// Game-thread calls must hold the backend's audio lock; render and advance
// are called by the backend, with the lock held where a thread is involved.
// The device side never allocates or frees: finished channels stay in the
// list until the game thread next sweeps it.
class CoreMixer final : public Mixer {
public:
    void render(int16_t* out, int frames) override;
    void advance(int64_t frames) override;

    // Puts a cued channel in the mix; a channel already playing or done is
    // left as it is.
    void start(const Channel& channel);
    // Ends a channel for good. One that was playing is not cut off where it
    // stands (a step to silence clicks) but fades out over kStopFadeFrames.
    void stop(const Channel& channel);
    // Drops channels that finished, and fades that ran out, from the mix.
    void sweep();
    void clear();

    std::size_t live_channels() const { return mix_.size(); }
    int64_t frames_mixed() const { return frames_mixed_; }

    static constexpr int64_t kStopFadeFrames = kMixerRate / 100;

private:
    // A stopped channel's last frames: it counts as done at once.
    struct Fade {
        Channel channel;
        int64_t pos;   // next frame of its sound
        int64_t left;  // frames still to sound, 0 once ended
    };
    std::vector<Channel> mix_;
    std::vector<Fade> fading_;
    int64_t frames_mixed_ = 0;
};

}  // namespace detail
}  // namespace plat
