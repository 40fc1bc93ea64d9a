// The backend of the real game: a window presenting the software back
// buffer through one streaming texture, SDL input events, an SDL audio
// device feeding the mixer, the steady clock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "plat/backend.hpp"

namespace plat {

class SdlBackend : public Backend {
public:
    // Initialises SDL and makes the folder holding the program the root.
    SdlBackend();
    ~SdlBackend() override;

    // display (sdl_display.cpp)
    bool open_display(int width, int height, bool fullscreen, const std::string& title) override;
    void close_display() override;
    void present(const uint32_t* argb, int width, int height) override;
    void set_cursor_visible(bool visible) override;

    // input (sdl_input.cpp)
    void pump_events() override;
    int open_joysticks() override;

    // clock (sdl_backend.cpp)
    int64_t now_units() override;
    void sleep_until(int64_t units) override;
    int32_t millisecs() override;

    // audio (sdl_audio.cpp)
    void audio_open(Mixer& mixer) override;
    void audio_close() override;
    void audio_lock() override;
    void audio_unlock() override;
    // Whether a real output device plays the mixer (else it runs silent,
    // also while the device waits for the first window).
    bool audio_device_open() const { return audio_device_ != 0; }

    // program (sdl_backend.cpp)
    [[noreturn]] void end_program(int code) override;
    void print_line(const std::string& line) override;
    std::string root() const override { return root_; }

    // Re-presents the last frame, for expose events while nothing flips.
    void represent();

private:
    void open_audio_device();
    static void AudioCallback(void* user, Uint8* stream, int bytes);

    std::string root_;
    // display
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool cursor_visible_ = true;
    // input
    SDL_Joystick* joystick_ = nullptr;
    SDL_GameController* controller_ = nullptr;
    bool joysticks_scanned_ = false;
    // audio
    SDL_AudioDeviceID audio_device_ = 0;
    Mixer* mixer_ = nullptr;
    bool audio_waits_for_window_ = false;  // asked for before any window opened
    int64_t silent_audio_mark_ = 0;    // clock when the silent mixer started
    int64_t silent_audio_frames_ = 0;  // frames it has been moved on since
};

}  // namespace plat
