#include "device_backend.hpp"

#include <memory>

#include "plat/journal.hpp"

namespace testing_support {

void DeviceBackend::audio_open(plat::Mixer& mixer) {
    mixer_ = &mixer;
    origin_ = now();
    chunks_ = 0;
    mix_due();
}

void DeviceBackend::sleep_until(int64_t units) {
    HeadlessBackend::sleep_until(units);
    mix_due();
}

void DeviceBackend::on_query() {
    HeadlessBackend::on_query();
    mix_due();
}

// The first clock unit at or after the chunk's first frame: 44,100 frames
// a second of 60,000,000 units.
int64_t DeviceBackend::chunk_time(int64_t chunk) const {
    return origin_ + (chunk * kChunkFrames * 200'000 + 146) / 147;
}

void DeviceBackend::mix_due() {
    if (!mixer_) return;
    for (;;) {
        // A fixed spread of lateness, the same in every run.
        const int64_t asked = chunk_time(chunks_) + late_units * (chunks_ * 5 % 7) / 6;
        if (asked > now()) break;
        const size_t at = samples_.size();
        samples_.resize(at + 2 * kChunkFrames);
        mixer_->render_at(samples_.data() + at, kChunkFrames, asked);
        ++chunks_;
    }
}

DeviceBackend& InstallDevice(plat::HeadlessConfig config) {
    const bool journal = config.journal;
    auto backend = std::make_unique<DeviceBackend>(std::move(config));
    DeviceBackend& ref = *backend;
    plat::InstallBackend(std::move(backend));
    plat::GetJournal().enabled = journal;
    return ref;
}

}  // namespace testing_support
