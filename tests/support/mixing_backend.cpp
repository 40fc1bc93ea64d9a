/*
 * Mixes the software mixer into a kept buffer in step with the virtual clock: each present or
 * audio lock mixes just the frames between the count already accounted for and the clock.
 */
#include "mixing_backend.hpp"

#include <algorithm>
#include <memory>

#include "plat/journal.hpp"

namespace testing_support {

void MixingBackend::mix(int64_t frames) {
    if (!mixer_ || frames <= 0) return;
    const size_t at = samples_.size();
    samples_.resize(at + static_cast<size_t>(2 * frames));
    mixer_->render(samples_.data() + at, static_cast<int>(frames));
}

void MixingBackend::audio_open(plat::Mixer& mixer) {
    mixer_ = &mixer;
    // Counting starts at the clock's present, so time before the audio opened is never mixed.
    clock_frames_ = clock_frames();
}

void MixingBackend::after_present() {
    HeadlessBackend::after_present();
    mix_to_clock();
}

// 44,100 mixer frames a second of 60,000,000 clock units.
int64_t MixingBackend::clock_frames() const { return now() * 147 / 200'000; }

void MixingBackend::mix_to_clock() {
    const int64_t due = clock_frames();
    // At 200,000 clock units the clock gives 147 frames; with 100 already accounted for, 47 frames
    // (94 samples) are mixed.
    if (due > clock_frames_) mix(due - clock_frames_);
    clock_frames_ = std::max(clock_frames_, due);
}

MixingBackend& InstallMixing(plat::HeadlessConfig config) {
    const bool journal = config.journal;
    auto backend = std::make_unique<MixingBackend>(std::move(config));
    MixingBackend& ref = *backend;
    plat::InstallBackend(std::move(backend));
    plat::GetJournal().enabled = journal;
    return ref;
}

int64_t FullScaleSamples(const std::vector<int16_t>& samples) {
    int64_t n = 0;
    for (int16_t s : samples) n += s == 32767 || s == -32768 ? 1 : 0;
    return n;
}

}  // namespace testing_support
