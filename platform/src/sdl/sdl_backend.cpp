// SDL backend: start-up, the steady clock and the program's end. Display,
// input and audio live in sdl_display.cpp, sdl_input.cpp and sdl_audio.cpp.
#include "sdl/sdl_backend.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace plat {
namespace {

int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SdlBackend::SdlBackend() {
    // Hints are set here, before SDL starts any thread of its own: the
    // audio device's thread reads them unlocked.
    // Pacing is the core's: a vsync'd present would tie the game's speed
    // to the monitor.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
    // Face buttons by position (south, east, west), whatever their labels.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        std::fprintf(stderr, "Brackenwyn: cannot start the video system: %s\n", SDL_GetError());
    // Every data path is relative to the folder that holds the program.
    if (char* base = SDL_GetBasePath()) {
        root_ = base;
        SDL_free(base);
        if (!root_.empty() && root_.back() == '/') root_.pop_back();
        if (::chdir(root_.c_str()) != 0) std::fprintf(stderr, "Brackenwyn: cannot enter %s\n", root_.c_str());
    } else {
        root_ = ".";
    }
}

SdlBackend::~SdlBackend() {
    audio_close();
    close_display();
    SDL_Quit();
}

int64_t SdlBackend::now_units() {
    // 60 units per microsecond: 3 per 50 ns.
    return SteadyNanos() / 50 * 3;
}

void SdlBackend::sleep_until(int64_t units) {
    for (;;) {
        const int64_t left = units - now_units();
        if (left <= 0) return;
        // Sleep coarsely while far away, then in short steps, so a frame
        // ends close to its deadline without burning a core.
        if (left > 2 * kUnitsPerMs)
            std::this_thread::sleep_for(std::chrono::microseconds((left - kUnitsPerMs) / 60));
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

int32_t SdlBackend::millisecs() {
    // Steady-clock milliseconds count from boot on Linux: they differ from
    // run to run (the game seeds its random numbers with them) and wrap.
    const int64_t ms = SteadyNanos() / 1'000'000;
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void SdlBackend::end_program(int code) {
    audio_close();
    close_display();
    SDL_Quit();
    std::exit(code);
}

void SdlBackend::print_line(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace plat

#include "plat/sdl.hpp"

std::unique_ptr<plat::Backend> plat::MakeSdlBackend() { return std::make_unique<SdlBackend>(); }
