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

// Adds up to `frames` frames of `s` from `pos` into acc (stereo, at
// gain / 65536) and moves pos on; a sound that ends wraps when it loops.
// With a fade, only *fade more frames sound, the gain falling in a
// straight line to nothing over kStopFadeFrames. Returns false once the
// sound (or the fade) has ended; the rest of the chunk gets nothing from it.
bool MixFrom(const SoundData& s, int64_t& pos, int64_t gain, int64_t* fade, int64_t* acc, int frames) {
    int offset = 0;
    while (offset < frames) {
        int64_t take = std::min<int64_t>(frames - offset, s.frames - pos);
        if (fade) take = std::min(take, *fade);
        if (gain != 0) {
            s.wait_samples(pos + take);
            const int16_t* src = s.sample_data() + pos * s.channels;
            int64_t* dst = acc + 2 * offset;
            const int64_t right = s.channels == 2 ? 1 : 0;  // offset of the right side's sample
            if (fade) {
                for (int64_t i = 0; i < take; ++i) {
                    const int16_t* frame = src + i * s.channels;
                    const int64_t g = gain * (*fade - i);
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
        offset += static_cast<int>(take);
        pos += take;
        if (fade) {
            *fade -= take;
            if (*fade == 0) return false;
        }
        if (pos >= s.frames) {
            if (!s.loop) return false;
            pos = 0;
        }
    }
    return true;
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
        for (const Channel& ch : mix_) {
            if (ch->state != ChannelData::kPlaying) continue;
            if (!MixFrom(*ch->sound, ch->pos, MixGain(ch->volume), nullptr, acc, n)) {
                ch->pos = ch->sound->frames;
                ch->state = ChannelData::kDone;
            }
        }
        for (Fade& f : fading_)
            if (f.left > 0 && !MixFrom(*f.channel->sound, f.pos, MixGain(f.channel->volume), &f.left, acc, n)) f.left = 0;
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
    for (Fade& f : fading_) f.left = std::max<int64_t>(0, f.left - frames);
    frames_mixed_ += frames;
}

void CoreMixer::start(const Channel& channel) {
    if (!channel || channel->state != ChannelData::kCued) return;
    channel->state = ChannelData::kPlaying;
    mix_.push_back(channel);
}

void CoreMixer::stop(const Channel& channel) {
    if (!channel) return;
    if (channel->state == ChannelData::kPlaying) fading_.push_back({channel, channel->pos, kStopFadeFrames});
    channel->state = ChannelData::kDone;
    sweep();
}

void CoreMixer::sweep() {
    std::erase_if(mix_, [](const Channel& ch) { return ch->state == ChannelData::kDone; });
    std::erase_if(fading_, [](const Fade& f) { return f.left == 0; });
}

void CoreMixer::clear() {
    for (const Channel& ch : mix_) ch->state = ChannelData::kDone;
    mix_.clear();
    fading_.clear();
}

}  // namespace plat::detail
