#include "mixer.hpp"

#include <algorithm>
#include <cmath>

#include "sound_decode.hpp"

namespace plat {

SoundData::~SoundData() {
    if (decode) decode->cancel_and_wait();
}

void SoundData::wait_samples(int64_t end) const {
    if (decode) decode->wait_for(end);
}

}  // namespace plat

namespace plat::detail {

namespace {

constexpr int32_t kUnityGain = 65536;
// Frames mixed per pass; the accumulator lives on the stack so the device
// thread never allocates.
constexpr int kChunkFrames = 512;

// Adds the channel's next `frames` frames into acc (stereo, gain-scaled)
// and moves it on; a sound that ends wraps when it loops, else the channel
// is done and the rest of the chunk gets nothing from it.
void MixChannel(ChannelData& ch, int64_t* acc, int frames) {
    const SoundData& s = *ch.sound;
    const int64_t gain = MixGain(ch.volume);
    int offset = 0;
    while (offset < frames && ch.state == ChannelData::kPlaying) {
        const int64_t take = std::min<int64_t>(frames - offset, s.frames - ch.pos);
        if (gain != 0) {
            s.wait_samples(ch.pos + take);
            const int16_t* src = s.sample_data() + ch.pos * s.channels;
            int64_t* dst = acc + 2 * offset;
            if (s.channels == 2) {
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
        offset += static_cast<int>(take);
        ch.pos += take;
        if (ch.pos >= s.frames) {
            if (s.loop) {
                ch.pos = 0;
            } else {
                ch.pos = s.frames;
                ch.state = ChannelData::kDone;
            }
        }
    }
}

int16_t Saturate(int64_t acc) {
    // Arithmetic shift: the floor of acc / 65536, the same for every sign.
    const int64_t v = acc >> 16;
    return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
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

void CoreMixer::render(int16_t* out, int frames) {
    int64_t acc[2 * kChunkFrames];
    int done = 0;
    while (done < frames) {
        const int n = std::min(kChunkFrames, frames - done);
        std::fill(acc, acc + 2 * n, int64_t{0});
        for (const Channel& ch : mix_)
            if (ch->state == ChannelData::kPlaying) MixChannel(*ch, acc, n);
        for (int i = 0; i < 2 * n; ++i) out[2 * done + i] = Saturate(acc[i]);
        done += n;
    }
    if (frames > 0) frames_mixed_ += frames;
}

void CoreMixer::advance(int64_t frames) {
    if (frames <= 0) return;
    for (const Channel& ch : mix_) {
        if (ch->state != ChannelData::kPlaying) continue;
        const SoundData& s = *ch->sound;
        if (s.loop) {
            ch->pos = (ch->pos + frames) % s.frames;
        } else if (frames >= s.frames - ch->pos) {
            ch->pos = s.frames;
            ch->state = ChannelData::kDone;
        } else {
            ch->pos += frames;
        }
    }
    frames_mixed_ += frames;
}

void CoreMixer::start(const Channel& channel) {
    if (!channel || channel->state != ChannelData::kCued) return;
    channel->state = ChannelData::kPlaying;
    mix_.push_back(channel);
}

void CoreMixer::stop(const Channel& channel) {
    if (!channel) return;
    channel->state = ChannelData::kDone;
    sweep();
}

void CoreMixer::sweep() {
    std::erase_if(mix_, [](const Channel& ch) { return ch->state == ChannelData::kDone; });
}

void CoreMixer::clear() {
    for (const Channel& ch : mix_) ch->state = ChannelData::kDone;
    mix_.clear();
}

}  // namespace plat::detail
