// The headless backend with a sound card's way of mixing: chunks of 1,024
// frames, each mixed once the clock reaches its first frame and dated with
// that time, as SDL's device thread asks for them. The game's channel calls
// fall between chunks, as they do in the real game. Every sample mixed is
// kept.
#pragma once

#include <cstdint>
#include <vector>

#include "plat/headless.hpp"
#include "plat/mixer.hpp"

namespace testing_support {

class DeviceBackend : public plat::HeadlessBackend {
public:
    static constexpr int kChunkFrames = 1024;
    using HeadlessBackend::HeadlessBackend;

    // A device thread that is scheduled late by varying amounts: each chunk
    // is asked for up to this long after its time.
    int64_t late_units = 0;

    // Every sample mixed so far, interleaved stereo at 44,100 Hz.
    const std::vector<int16_t>& samples() const { return samples_; }

    void audio_open(plat::Mixer& mixer) override;
    void audio_close() override { mixer_ = nullptr; }
    // The device runs beside the game: whatever fell due is mixed by now.
    void audio_lock() override { mix_due(); }
    void sleep_until(int64_t units) override;
    void on_query() override;

private:
    int64_t chunk_time(int64_t chunk) const;
    void mix_due();

    plat::Mixer* mixer_ = nullptr;
    int64_t origin_ = 0;  // clock time of the first chunk
    int64_t chunks_ = 0;  // chunks mixed
    std::vector<int16_t> samples_;
};

// Installs a fresh device backend (resetting the core) and returns it.
DeviceBackend& InstallDevice(plat::HeadlessConfig config);

}  // namespace testing_support
