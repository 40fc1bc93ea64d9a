// The window: the software back buffer goes up as one streaming texture,
// scaled to the window with its aspect kept (black bars), in a window or
// on the whole desktop. No vsync: the core paces the frames itself.
#include <cstdio>

#include "sdl/sdl_backend.hpp"

namespace plat {
namespace {

void Complain(const char* what) { std::fprintf(stderr, "Brackenwyn: %s: %s\n", what, SDL_GetError()); }

}  // namespace

bool SdlBackend::open_display(int width, int height, bool fullscreen, const std::string& title) {
    close_display();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Complain("cannot start the video system");
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        Complain("cannot open a window");
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Complain("cannot draw into the window");
        close_display();
        return false;
    }
    // The software renderer turns vsync on by itself, hint or not.
    SDL_RenderSetVSync(renderer_, 0);
    // The logical size letterboxes the picture into any window shape.
    if (SDL_RenderSetLogicalSize(renderer_, width, height) != 0) Complain("cannot scale the picture");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
        Complain("cannot make the screen texture");
        close_display();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_ShowCursor(cursor_visible_ ? SDL_ENABLE : SDL_DISABLE);
    // Black until the first frame arrives.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    if (audio_waits_for_window_) {
        audio_lock();  // the silent mixer catches up with the clock first
        audio_unlock();
        open_audio_device();
    }
    return true;
}

void SdlBackend::close_display() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

void SdlBackend::present(const uint32_t* argb, int width, int height) {
    if (!renderer_ || !texture_ || !argb) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
    if (tw != width || th != height) return;  // the display opened at another size
    if (SDL_UpdateTexture(texture_, nullptr, argb, width * static_cast<int>(sizeof(uint32_t))) != 0) {
        Complain("cannot upload the frame");
        return;
    }
    represent();
}

void SdlBackend::represent() {
    if (!renderer_ || !texture_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

// Remembered, so a window opened later shows the pointer the same way.
void SdlBackend::set_cursor_visible(bool visible) {
    cursor_visible_ = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace plat
