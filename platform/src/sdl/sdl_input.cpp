// SDL events into the core's key and joystick state.
#include <cstdlib>

#include "plat/input_events.hpp"
#include "sdl/sdl_backend.hpp"
#include "sdl/vk_map.hpp"

namespace plat {
namespace {

// Sticks rarely rest at exactly 0; anything this close counts as centred,
// so "at rest" reads as exactly 0.
constexpr int kDeadZone = 8000;

float StickValue(int raw) {
    if (std::abs(raw) < kDeadZone) return 0.0f;
    // -32768 would give a hair past -1; full deflection is exactly +-1.
    const double v = raw / 32767.0;
    return v <= -1 ? -1.0f : v >= 1 ? 1.0f : static_cast<float>(v);
}

// Port 0's axes combine the left stick with the d-pad (or hat): a pressed
// d-pad direction is a full deflection and wins over the stick.
struct Pad {
    float stick[2] = {0, 0};
    bool left = false, right = false, up = false, down = false;
    int buttons = 0;  // raw button count, for releasing on removal

    void post_axes() const {
        const int dx = (right ? 1 : 0) - (left ? 1 : 0);
        const int dy = (down ? 1 : 0) - (up ? 1 : 0);
        PostJoyAxis(0, dx != 0 ? static_cast<float>(dx) : stick[0]);
        PostJoyAxis(1, dy != 0 ? static_cast<float>(dy) : stick[1]);
    }
    void set_hat(Uint8 hat) {
        left = (hat & SDL_HAT_LEFT) != 0;
        right = (hat & SDL_HAT_RIGHT) != 0;
        up = (hat & SDL_HAT_UP) != 0;
        down = (hat & SDL_HAT_DOWN) != 0;
        post_axes();
    }
    // A pad pulled out must not leave a button held or the stick pushed.
    void release_all() {
        for (int b = 0; b < buttons; ++b) PostJoyButton(b, false);
        *this = Pad{};
        post_axes();
    }
};

Pad pad;

}  // namespace

int SdlBackend::open_joysticks() {
    if (!joysticks_scanned_) {
        joysticks_scanned_ = true;
        pad = Pad{};
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return 0;
        if (SDL_NumJoysticks() > 0) {
            if (SDL_IsGameController(0)) {
                controller_ = SDL_GameControllerOpen(0);
                pad.buttons = SDL_CONTROLLER_BUTTON_DPAD_UP;
            }
            if (!controller_) {
                joystick_ = SDL_JoystickOpen(0);
                if (joystick_) pad.buttons = SDL_JoystickNumButtons(joystick_);
            }
        }
    }
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return 0;
    const int count = SDL_NumJoysticks();
    return count > 0 ? count : 0;
}

void SdlBackend::pump_events() {
    // A device-less mixer catches up with the clock whenever it is locked.
    audio_lock();
    audio_unlock();

    const SDL_JoystickID pad_id =
        controller_ ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_))
        : joystick_ ? SDL_JoystickInstanceID(joystick_)
                    : -1;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                PostQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) represent();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const int vk = sdl::VirtualKey(e.key.keysym.scancode, e.key.keysym.sym);
                if (vk >= 0) PostKey(vk, e.type == SDL_KEYDOWN, e.key.repeat != 0);
                break;
            }
            // A recognised game controller: its own events only (SDL sends
            // the raw ones as well).
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                if (!controller_ || e.cbutton.which != pad_id) break;
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.left = down; pad.post_axes(); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.right = down; pad.post_axes(); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.up = down; pad.post_axes(); break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.down = down; pad.post_axes(); break;
                    default:
                        // A (south) 0, B (east) 1, X (west) 2, the rest after them.
                        if (e.cbutton.button < SDL_CONTROLLER_BUTTON_DPAD_UP) PostJoyButton(e.cbutton.button, down);
                        break;
                }
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (!controller_ || e.caxis.which != pad_id) break;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.stick[0] = StickValue(e.caxis.value);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.stick[1] = StickValue(e.caxis.value);
                else break;
                pad.post_axes();
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (controller_ && e.cdevice.which == pad_id) pad.release_all();
                break;
            // Any other joystick: buttons, the first two axes and the first
            // hat as they come.
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                if (!joystick_ || e.jbutton.which != pad_id) break;
                PostJoyButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
                break;
            case SDL_JOYAXISMOTION:
                if (!joystick_ || e.jaxis.which != pad_id || e.jaxis.axis > 1) break;
                pad.stick[e.jaxis.axis] = StickValue(e.jaxis.value);
                pad.post_axes();
                break;
            case SDL_JOYHATMOTION:
                if (!joystick_ || e.jhat.which != pad_id || e.jhat.hat != 0) break;
                pad.set_hat(e.jhat.value);
                break;
            case SDL_JOYDEVICEREMOVED:
                if (joystick_ && e.jdevice.which == pad_id) pad.release_all();
                break;
            default:
                break;
        }
    }
}

}  // namespace plat
