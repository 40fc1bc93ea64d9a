// Sounds, channels and the mixer that plays them. Every sound is stored at
// the mixer rate, so mixing is a plain walk over samples, identical on a
// device thread and under virtual time.
#pragma once

#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/shared/internal.hpp"
#include "core/shared/media_budget.hpp"
#include "mixer_limiter.hpp"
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
    detail::MediaClaim claim;     // the samples' share of the media budget, given back last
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
    // How many frames from the start can be read from sample_data() now;
    // never waits.
    int64_t ready_frames() const;
    // Blocks until frames [0, end) can be read from sample_data().
    void wait_samples(int64_t end) const;
    const int16_t* sample_data() const { return ahead ? ahead.get() : samples.data(); }
};

// "Never" for a channel's frame marks.
constexpr int64_t kNoFrame = INT64_MAX;

struct ChannelData {
    enum State { kCued, kPlaying, kDone };
    int serial = 0;   // 1, 2, ... in order of creation; for the journal
    Sound sound;      // never null
    // Touched by the device thread: only under the backend's audio lock.
    // The game's view: kDone once stopped, or once the mixer has played a
    // one-shot to its end (the game is told of the end sooner, see
    // CoreMixer::playing).
    State state = kCued;
    int64_t pos = 0;  // next frame of the sound to play
    float volume = 1;
    // Mixer frames (counted as CoreMixer::frames_mixed counts them) at
    // which the channel is first heard, at which its fade-out begins once
    // stopped, and just after its last frame as a one-shot. A channel that
    // waits for its samples to be decoded moves its end on by the wait.
    int64_t start_at = 0;
    int64_t fade_at = kNoFrame;
    int64_t end_at = kNoFrame;
    int64_t fade_left = 0;  // frames of the fade still to sound
    bool over = false;      // nothing more to mix: swept from the mixer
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
// list until the game thread next sweeps it. Mixing for a device
// (render_at) never waits either: a channel whose samples are still being
// decoded waits in place, silent, for as long as they are missing, then
// plays on from where it stood. Mixing in virtual time (render) waits for
// them, so every run mixes the same.
//
// A device mixes ahead in chunks (1,024 frames on SDL). A channel call is
// dated on the mixer's frames by its time (frame_at: the time its frame of
// the game was due), a chunk and kDateMargin ahead of the last chunk's own
// time, so that it falls after everything already mixed even when the game
// makes it a little late in its frame: starts then land on the frame their
// call corresponds to, not on the next chunk's first, and the game, told a
// one-shot ended by the same dates, starts the next one where the last
// ended, within one of its frames. Without a device (advance, or renders
// not dated) calls take effect at the next frame mixed.
//
// The channels add up at full gain, and the sum goes out through a
// MixLimiter: bit for bit the plain sum while it stays within the
// limiter's ceiling, turned down smoothly around whatever would go over.
class CoreMixer final : public Mixer {
public:
    void render(int16_t* out, int frames) override;
    void render_at(int16_t* out, int frames, int64_t units) override;
    void advance(int64_t frames) override;

    // The mixer frame a channel call made at clock time `units` takes
    // effect at: never before the next frame to mix, never earlier than a
    // call before it.
    int64_t frame_at(int64_t units);

    // Puts a cued channel in the mix from frame `at` (kNoFrame: the next
    // frame mixed); a channel already playing or done is left as it is.
    void start(const Channel& channel, int64_t at = kNoFrame);
    // Ends a channel for good. One that was playing is not cut off where it
    // stands (a step to silence clicks) but fades out over kStopFadeFrames
    // from frame `at`.
    void stop(const Channel& channel, int64_t at = kNoFrame);
    // What ChannelPlaying reports at mixer frame `at`: a cued channel plays,
    // a one-shot has ended once `at` reaches its end (the device may still
    // be sounding its last frames, mixed after those already queued).
    bool playing(const ChannelData& channel, int64_t at = kNoFrame) const;
    // Drops channels that finished, and fades that ran out, from the mix.
    void sweep();
    void clear();

    std::size_t live_channels() const { return mix_.size(); }
    int64_t frames_mixed() const { return frames_mixed_; }

    static constexpr int64_t kStopFadeFrames = kMixerRate / 100;
    // How late after its time a call may come and still be dated exactly
    // (about 6 ms); every dated call sounds that much later.
    static constexpr int64_t kDateMargin = 256;

private:
    void mix(int16_t* out, int frames, bool wait);

    std::vector<Channel> mix_;
    int64_t frames_mixed_ = 0;
    MixLimiter limiter_;
    // The recent dated renders: the clock time each was asked for and its
    // first frame; and the last one's length.
    struct Dated {
        int64_t units = INT64_MIN;
        int64_t first = 0;
    };
    static constexpr int kDatedChunks = 8;
    bool dated_ = false;
    std::array<Dated, kDatedChunks> dated_chunks_{};
    int next_dated_ = 0;
    int64_t dated_frames_ = 0;
    int64_t last_call_frame_ = 0;
};

}  // namespace detail
}  // namespace plat
