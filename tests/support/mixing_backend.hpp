// The headless backend with the platform's real software mixer heard: instead
// of moving the channels on silently, it mixes every sample that falls due
// on the virtual clock (or on request) and keeps them, as a device would
// receive them.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/headless.hpp"
#include "plat/mixer.hpp"

namespace testing_support {

class MixingBackend : public plat::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;

    // Mixes the next `frames` stereo frames now, whatever the clock says.
    void mix(int64_t frames);
    // Every sample mixed so far, interleaved stereo at 44,100 Hz.
    const std::vector<int16_t>& samples() const { return samples_; }

    void audio_open(plat::Mixer& mixer) override;
    void audio_close() override { mixer_ = nullptr; }
    // The game touches its channels under this lock: first mix up to now, so
    // that what it starts is heard from this moment on.
    void audio_lock() override { mix_to_clock(); }
    void after_present() override;

private:
    int64_t clock_frames() const;  // mixer frames from the clock's start to now
    void mix_to_clock();

    plat::Mixer* mixer_ = nullptr;
    int64_t clock_frames_ = 0;  // mixer frames the clock has accounted for
    std::vector<int16_t> samples_;
};

// Installs a fresh mixing backend (resetting the core) and returns it.
MixingBackend& InstallMixing(plat::HeadlessConfig config);

// Samples at full scale (-32768 or 32767): where the mix clipped.
int64_t FullScaleSamples(const std::vector<int16_t>& samples);

}  // namespace testing_support
