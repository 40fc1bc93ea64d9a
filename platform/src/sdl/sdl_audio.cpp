// The mixer on an SDL audio device. Without a device the game runs silent
// and the mixer is moved on by the clock, so channels still end on time.
#include <cstdio>

#include "core/shared/internal.hpp"
#include "plat/mixer.hpp"
#include "sdl/sdl_backend.hpp"

namespace plat {
namespace {

// Mixer frames in `units` of clock time, rounded down: 44,100 / 60,000,000.
int64_t FramesIn(int64_t units) { return units * 147 / 200'000; }
static_assert(int64_t{detail::kMixerRate} * 200'000 == 147 * kUnitsPerSecond);

}  // namespace

void SdlBackend::AudioCallback(void* user, Uint8* stream, int bytes) {
    // Stereo 16-bit: four bytes a frame. Dated by the clock, so that channel
    // calls land on the frame their time corresponds to (see CoreMixer).
    auto* backend = static_cast<SdlBackend*>(user);
    backend->mixer_->render_at(reinterpret_cast<int16_t*>(stream), bytes / 4, backend->now_units());
}

void SdlBackend::audio_open(Mixer& mixer) {
    audio_close();
    mixer_ = &mixer;
    // Silent until a device plays the mixer.
    silent_audio_mark_ = now_units();
    silent_audio_frames_ = 0;
    // SDL's device thread reads hints as it starts, and making a window
    // sets them: the device opens once there is a window.
    if (window_) open_audio_device();
    else audio_waits_for_window_ = true;
}

void SdlBackend::open_audio_device() {
    audio_waits_for_window_ = false;
    const char* why = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        SDL_AudioSpec want{};
        want.freq = detail::kMixerRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = AudioCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_device_ == 0) {
            why = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (audio_device_ != 0) {
        SDL_PauseAudioDevice(audio_device_, 0);
    } else {
        std::fprintf(stderr, "Brackenwyn: no audio device (%s); playing silently\n", why ? why : "unknown");
    }
}

void SdlBackend::audio_close() {
    audio_waits_for_window_ = false;
    if (audio_device_ != 0) {
        SDL_CloseAudioDevice(audio_device_);
        audio_device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    mixer_ = nullptr;
}

void SdlBackend::audio_lock() {
    if (audio_device_ != 0) {
        SDL_LockAudioDevice(audio_device_);
    } else if (mixer_) {
        // Silent: every look at the channels first moves them on to now.
        const int64_t due = FramesIn(now_units() - silent_audio_mark_);
        if (due > silent_audio_frames_) {
            mixer_->advance(due - silent_audio_frames_);
            silent_audio_frames_ = due;
        }
    }
}

void SdlBackend::audio_unlock() {
    if (audio_device_ != 0) SDL_UnlockAudioDevice(audio_device_);
}

}  // namespace plat
