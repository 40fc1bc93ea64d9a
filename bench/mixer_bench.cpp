// The mixer's cost on the device thread: one 1,024-frame device buffer
// with a song and a crowd of effects playing, and the same time moved on
// silently as the headless backend does. The sounds are full-scale noise:
// at the usual volumes a crowd goes over the limiter's ceiling in nearly
// every frame (its most work); turned down it stays within (its least).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/audio/mixer.hpp"

namespace {

plat::Sound Tone(int channels, int64_t frames, bool loop) {
    auto s = std::make_shared<plat::SoundData>();
    s->channels = channels;
    s->frames = frames;
    s->loop = loop;
    s->samples.resize(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < s->samples.size(); ++i) s->samples[i] = static_cast<int16_t>((i * 2654435761u) >> 20);
    return s;
}

// A looping stereo song plus `effects` looping mono effects at part volume.
void Fill(plat::detail::CoreMixer& mixer, int effects, float song_volume = 0.8f, float effect_volume = 0.7f) {
    auto start = [&](const plat::Sound& s, float volume) {
        auto ch = std::make_shared<plat::ChannelData>();
        ch->sound = s;
        ch->volume = volume;
        mixer.start(ch);
    };
    start(Tone(2, 44100 * 30, true), song_volume);
    plat::Sound effect = Tone(1, 22050, true);
    for (int i = 0; i < effects; ++i) start(effect, effect_volume);
}

void BM_RenderDeviceBuffer(benchmark::State& state) {
    plat::detail::CoreMixer mixer;
    Fill(mixer, static_cast<int>(state.range(0)));
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_RenderDeviceBuffer)->Arg(0)->Arg(4)->Arg(16);

// Sixteen effects that never add up past the ceiling: 16,384 + 16 x 819.
void BM_RenderWithinTheCeiling(benchmark::State& state) {
    plat::detail::CoreMixer mixer;
    Fill(mixer, 16, 0.5f, 0.025f);
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_RenderWithinTheCeiling);

void BM_AdvanceOneFrame(benchmark::State& state) {
    plat::detail::CoreMixer mixer;
    Fill(mixer, 16);
    for (auto _ : state) mixer.advance(735);
}
BENCHMARK(BM_AdvanceOneFrame);

}  // namespace

BENCHMARK_MAIN();
