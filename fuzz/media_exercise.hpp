// What the image and sound fuzz targets do with one input, shared with the
// tests that replay their findings. The platform must be installed with its
// root at `root` (the sound exercise installs its own backend).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plat/headless.hpp"
#include "plat/mixer.hpp"
#include "plat/platform.hpp"

namespace fuzz_inputs {

inline void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Image inputs: four bytes choose the cell width and height (signed, so 0
// and negative sizes come up), the first cell and the cell count; the rest
// is the image file. The images are drawn over the whole 640 x 480 view.
inline void ExerciseImage(const std::filesystem::path& root, const uint8_t* data, size_t size) {
    uint8_t p[4] = {16, 16, 0, 1};
    for (size_t i = 0; i < 4 && i < size; ++i) p[i] = data[i];
    const size_t skip = size < 4 ? size : 4;
    WriteBytes(root / "i.png", data + skip, size - skip);

    const int cellw = static_cast<int8_t>(p[0]);
    const int cellh = static_cast<int8_t>(p[1]);
    const int first = p[2] % 8;
    const int count = p[3] % 16;
    const int flags = (p[3] & 0x80) ? plat::DEFAULT_FLAGS : 0;

    plat::SetMaskColor(255, 0, 255);
    plat::SetBlend(1 + p[2] % 3);
    plat::Image whole = plat::LoadImage("i.png", flags);
    if (whole) {
        const int w = plat::ImageWidth(whole), h = plat::ImageHeight(whole);
        plat::DrawImage(whole, 0, 0);
        plat::DrawImage(whole, -static_cast<float>(w) / 2, 470.5f);
        plat::MidHandleImage(whole);
        plat::SetScale(-1.5f, 2);
        plat::DrawImage(whole, 320, 240);
        plat::DrawImage(whole, 639, -3);
        plat::SetScale(1, 1);
        if (plat::Pixmap px = plat::LockImage(whole)) {
            plat::ReadPixel(px, 0, 0);
            plat::ReadPixel(px, w - 1, h - 1);
            plat::UnlockImage(whole);
        }
    }
    plat::Image cells = plat::LoadAnimImage("i.png", cellw, cellh, first, count, flags);
    if (cells) {
        const int frames = plat::ImageFrames(cells);
        for (int f = -1; f <= frames; ++f) plat::DrawImage(cells, static_cast<float>(40 * f), 100, f);
        plat::MidHandleImage(cells);
        plat::SetScale(-1, 1);
        plat::DrawImage(cells, 0, 480, frames - 1);
        plat::SetScale(1, 1);
    }
    plat::SetBlend(1);
    plat::Cls();
}

// A headless backend that hands the mixer out, so the samples a sound
// decodes to are really mixed.
class MixingBackend : public plat::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void audio_open(plat::Mixer& mixer) override {
        HeadlessBackend::audio_open(mixer);
        mixer_ = &mixer;
    }
    plat::Mixer* mixer() const { return mixer_; }

private:
    plat::Mixer* mixer_ = nullptr;
};

// Sound inputs: one byte of flags (loop or not), then the Ogg file. A sound
// that loads is played on two channels and mixed for a moment.
inline void ExerciseSound(const std::filesystem::path& root, const uint8_t* data, size_t size) {
    auto backend = std::make_unique<MixingBackend>(
        plat::HeadlessConfig{.root = root.string(), .journal = false});
    MixingBackend& b = *backend;
    plat::InstallBackend(std::move(backend));
    const int flags = size > 0 ? data[0] & 1 : 0;
    const size_t skip = size > 0 ? 1 : 0;
    WriteBytes(root / "s.ogg", data + skip, size - skip);

    plat::Sound sound = plat::LoadSound("s.ogg", flags);
    if (!sound) return;
    plat::Channel a = plat::PlaySound(sound);
    plat::Channel c = plat::CueSound(sound);
    plat::SetChannelVolume(c, 0.5f);
    plat::ResumeChannel(c);
    if (plat::Mixer* m = b.mixer()) {
        std::vector<int16_t> out(2 * 4096);
        for (int i = 0; i < 3; ++i) m->render(out.data(), 4096);
        m->advance(44100);
        m->render(out.data(), 64);
    }
    plat::ChannelPlaying(a);
    plat::StopChannel(a);
    plat::StopChannel(c);
}

}  // namespace fuzz_inputs
