// A headless backend that also hands the tests its mixer, so they can
// render samples or move time on frame by frame.
#pragma once

#include <memory>
#include <vector>

#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "plat/mixer.hpp"
#include "plat/platform.hpp"

namespace audio_testing {

class ProbeBackend : public plat::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void audio_open(plat::Mixer& mixer) override {
        HeadlessBackend::audio_open(mixer);
        this->mixer = &mixer;
    }
    plat::Mixer* mixer = nullptr;

    // Renders `frames` stereo frames (the mixer is attached on first use).
    std::vector<int16_t> render(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        mixer->render(out.data(), frames);
        return out;
    }
};

inline ProbeBackend& InstallProbe(plat::HeadlessConfig config = {}) {
    auto backend = std::make_unique<ProbeBackend>(config);
    ProbeBackend& ref = *backend;
    plat::InstallBackend(std::move(backend));
    plat::GetJournal().enabled = config.journal;
    plat::SetAudioDriver("directsound");  // attaches the mixer
    return ref;
}

}  // namespace audio_testing
