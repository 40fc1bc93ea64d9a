#include "mixer.hpp"

#include <algorithm>
#include <cmath>

#include "plat/backend.hpp"
#include "sound_decode.hpp"

namespace plat {

SoundData::~SoundData() {
    if (decode) decode->cancel_and_wait();
}

int64_t SoundData::ready_frames() const { return decode ? std::min(decode->ready(), frames) : frames; }

void SoundData::wait_samples(int64_t end) const {
    if (decode) decode->wait_for(end);
}

}  // namespace plat

namespace plat::detail {

namespace {

constexpr int32_t kUnityGain = 65536;
// Frames mixed per pass; the accumulator lives on the stack so the device
// thread never allocates.
constexpr int kChunkFrames = MixLimiter::kMaxFrames;

// Mixer frames in `units` of clock time, rounded down: 44,100 / 60,000,000.
int64_t FramesIn(int64_t units) { return units * 147 / 200'000; }
static_assert(int64_t{kMixerRate} * 200'000 == 147 * kUnitsPerSecond);

// Adds frames [from, from + take) of `s` into dst (stereo, at gain / 65536),
// or with fade_left set, falling in a straight line from fade_left /
// kStopFadeFrames of it.
void AddFrames(const SoundData& s, int64_t from, int64_t take, int64_t gain, const int64_t* fade_left, int64_t* dst) {
    const int16_t* src = s.sample_data() + from * s.channels;
    const int64_t right = s.channels == 2 ? 1 : 0;  // offset of the right side's sample
    if (fade_left) {
        for (int64_t i = 0; i < take; ++i) {
            const int16_t* frame = src + i * s.channels;
            const int64_t g = gain * (*fade_left - i);
            dst[2 * i] += frame[0] * g / CoreMixer::kStopFadeFrames;
            dst[2 * i + 1] += frame[right] * g / CoreMixer::kStopFadeFrames;
        }
    } else if (s.channels == 2) {
        for (int64_t i = 0; i < take; ++i) {
            dst[2 * i] += src[2 * i] * gain;
            dst[2 * i + 1] += src[2 * i + 1] * gain;
        }
    } else {
        for (int64_t i = 0; i < take; ++i) {
            const int64_t v = src[i] * gain;
            dst[2 * i] += v;
            dst[2 * i + 1] += v;
        }
    }
}

// Moves a channel over mixer frames [base, base + frames), adding what it
// sounds into acc; with no acc (silent runs) only its place moves, by the
// same rules. A sound that ends wraps when it loops; once the channel (or
// its fade) is over, the rest of the stretch gets nothing from it. Mixing
// without `wait`, a channel whose next frame is not decoded yet waits in
// place for the rest of the stretch. A start or stop dated after `known`
// is left out, as if it had not been called yet.
void Step(ChannelData& ch, int64_t base, int64_t frames, int64_t* acc, bool wait, int64_t known = kNoFrame) {
    if (ch.start_at > known) return;
    const SoundData& s = *ch.sound;
    const int64_t gain = MixGain(ch.volume);
    const int64_t fade_at = ch.fade_at > known ? kNoFrame : ch.fade_at;
    int64_t offset = ch.start_at > base ? ch.start_at - base : 0;
    while (offset < frames) {
        const int64_t at = base + offset;
        const bool fading = at >= fade_at;
        int64_t take = std::min(frames - offset, s.frames - ch.pos);
        take = std::min(take, fading ? ch.fade_left : fade_at - at);
        if (acc) {
            if (wait) s.wait_samples(ch.pos + take);
            const int64_t ready = s.ready_frames();
            if (ready <= ch.pos) {
                // Nothing was heard of it while it waited: a fade has
                // nothing to fade.
                if (fading) ch.over = true;
                else if (ch.end_at != kNoFrame) ch.end_at += frames - offset;
                return;
            }
            take = std::min(take, ready - ch.pos);
            if (gain != 0) AddFrames(s, ch.pos, take, gain, fading ? &ch.fade_left : nullptr, acc + 2 * offset);
        }
        offset += take;
        ch.pos += take;
        if (fading) {
            ch.fade_left -= take;
            if (ch.fade_left == 0) {
                ch.over = true;
                return;
            }
        }
        if (ch.pos >= s.frames) {
            if (!s.loop) {
                ch.over = true;
                ch.state = ChannelData::kDone;
                return;
            }
            ch.pos = 0;
        }
    }
}

// What a channel would play over frames [base, base + frames) as it stands
// at `known`, with nothing changed after: mixed into acc, the channel left
// where it was.
void Preview(ChannelData& ch, int64_t base, int64_t frames, int64_t* acc, bool wait, int64_t known) {
    const ChannelData::State state = ch.state;
    const int64_t pos = ch.pos, end_at = ch.end_at, fade_left = ch.fade_left;
    const bool over = ch.over;
    Step(ch, base, frames, acc, wait, known);
    ch.state = state;
    ch.pos = pos;
    ch.end_at = end_at;
    ch.fade_left = fade_left;
    ch.over = over;
}

}  // namespace

std::vector<int16_t> ResampleToMixerRate(const std::vector<int16_t>& in, int channels, int64_t rate) {
    if (channels <= 0 || rate <= 0 || in.size() < static_cast<size_t>(channels)) return {};
    const int64_t frames = static_cast<int64_t>(in.size()) / channels;
    if (rate == kMixerRate) return std::vector<int16_t>(in.begin(), in.begin() + frames * channels);
    const int64_t out_rate = kMixerRate;
    const int64_t out_frames = std::max<int64_t>(1, (frames * out_rate + rate / 2) / rate);
    std::vector<int16_t> out(static_cast<size_t>(out_frames * channels));
    for (int64_t i = 0; i < out_frames; ++i) {
        const int64_t at = i * rate;
        // Past the last input frame (the length rounds up) it holds still.
        const int64_t idx = std::min(at / out_rate, frames - 1);
        const int64_t frac = at / out_rate > idx ? 0 : at % out_rate;
        const int64_t next = std::min(idx + 1, frames - 1);
        for (int c = 0; c < channels; ++c) {
            const int64_t a = in[static_cast<size_t>(idx * channels + c)];
            const int64_t b = in[static_cast<size_t>(next * channels + c)];
            // a + (b - a) * frac / out_rate to the nearest integer; offset
            // by 32768 so the division only ever sees non-negative values.
            const int64_t v = (a + 32768) * out_rate + (b - a) * frac;
            out[static_cast<size_t>(i * channels + c)] = static_cast<int16_t>((v + out_rate / 2) / out_rate - 32768);
        }
    }
    return out;
}

int32_t MixGain(float volume) {
    if (!(volume > 0)) return 0;  // also NaN
    if (volume >= 1) return kUnityGain;
    return static_cast<int32_t>(std::lround(static_cast<double>(volume) * kUnityGain));
}

void CoreMixer::render(int16_t* out, int frames) { mix(out, frames, true); }

// Each pass mixes a stretch in which no start or stop falls (so whatever
// the chunks, the limiter sees the channels as they stand at each frame),
// then what would follow it for the limiter's look ahead.
void CoreMixer::mix(int16_t* out, int frames, bool wait) {
    constexpr int kAhead = MixLimiter::kLookahead;
    int64_t acc[2 * (kChunkFrames + kAhead)];
    int done = 0;
    while (done < frames) {
        const int64_t base = frames_mixed_ + done;
        int64_t next_call = base + std::min(kChunkFrames, frames - done);
        for (const Channel& ch : mix_) {
            if (ch->over) continue;
            if (ch->start_at > base) next_call = std::min(next_call, ch->start_at);
            if (ch->fade_at > base) next_call = std::min(next_call, ch->fade_at);
        }
        const int n = static_cast<int>(next_call - base);
        std::fill(acc, acc + 2 * (n + kAhead), int64_t{0});
        for (const Channel& ch : mix_)
            if (!ch->over) Step(*ch, base, n, acc, wait);
        for (const Channel& ch : mix_)
            if (!ch->over) Preview(*ch, base + n, kAhead, acc + 2 * n, wait, base);
        limiter_.apply(acc, n, out + 2 * done);
        done += n;
    }
    if (frames > 0) frames_mixed_ += frames;
}

void CoreMixer::render_at(int16_t* out, int frames, int64_t units) {
    const int64_t first = frames_mixed_;
    mix(out, frames, false);
    dated_ = true;
    dated_chunks_[next_dated_] = {units, first};
    next_dated_ = (next_dated_ + 1) % kDatedChunks;
    dated_frames_ = std::max(frames, 0);
}

void CoreMixer::advance(int64_t frames) {
    if (frames <= 0) return;
    limiter_.reset();
    for (const Channel& ch : mix_)
        if (!ch->over) Step(*ch, frames_mixed_, frames, nullptr, false);
    frames_mixed_ += frames;
}

int64_t CoreMixer::frame_at(int64_t units) {
    int64_t at = frames_mixed_;
    if (dated_) {
        // A device asks for each chunk at the time of its first frame or,
        // when its thread is scheduled late, some while after: the device's
        // frame at a time is the furthest the recent chunks put it at. A
        // call corresponds to that frame, dated a chunk and the margin later
        // so it falls after the chunks mixed. A call whose time came before
        // the last chunk by more than the margin is dated at the next frame
        // to mix; a device more than a chunk late holds the date a chunk
        // beyond that.
        int64_t device = INT64_MIN;
        for (const Dated& d : dated_chunks_)
            if (d.units != INT64_MIN) device = std::max(device, d.first + FramesIn(units - d.units));
        at = std::clamp(device + dated_frames_ + kDateMargin, frames_mixed_, frames_mixed_ + 2 * dated_frames_ + kDateMargin);
    }
    last_call_frame_ = std::max(last_call_frame_, at);
    return last_call_frame_;
}

void CoreMixer::start(const Channel& channel, int64_t at) {
    if (!channel || channel->state != ChannelData::kCued) return;
    ChannelData& ch = *channel;
    ch.state = ChannelData::kPlaying;
    ch.start_at = std::max(at == kNoFrame ? frames_mixed_ : at, frames_mixed_);
    if (!ch.sound->loop) ch.end_at = ch.start_at + ch.sound->frames - ch.pos;
    mix_.push_back(channel);
}

void CoreMixer::stop(const Channel& channel, int64_t at) {
    if (!channel) return;
    ChannelData& ch = *channel;
    if (ch.state == ChannelData::kPlaying && !ch.over) {
        at = std::max(at == kNoFrame ? frames_mixed_ : at, frames_mixed_);
        if (at <= ch.start_at) {
            ch.over = true;  // stopped before a frame of it was heard
        } else if (at < ch.fade_at) {
            ch.fade_at = at;
            ch.fade_left = kStopFadeFrames;
        }
    }
    ch.state = ChannelData::kDone;
    sweep();
}

bool CoreMixer::playing(const ChannelData& channel, int64_t at) const {
    if (at == kNoFrame) at = frames_mixed_;
    return channel.state == ChannelData::kCued || (channel.state == ChannelData::kPlaying && at < channel.end_at);
}

void CoreMixer::sweep() {
    std::erase_if(mix_, [](const Channel& ch) { return ch->over; });
}

void CoreMixer::clear() {
    for (const Channel& ch : mix_) {
        ch->state = ChannelData::kDone;
        ch->over = true;
    }
    mix_.clear();
    frames_mixed_ = 0;
    limiter_.reset();
    dated_ = false;
    dated_chunks_.fill({});
    last_call_frame_ = 0;
}

}  // namespace plat::detail
