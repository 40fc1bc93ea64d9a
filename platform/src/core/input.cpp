// Key and joystick state as the game sees it: press counts that a query
// consumes, held flags, and two stick axes. Backends feed it through the
// Post* calls; every query first lets a busy loop take in new events.
#include <array>

#include "core/shared/internal.hpp"
#include "plat/backend.hpp"
#include "plat/input_events.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

constexpr int kKeys = 256;
constexpr int kJoyButtons = 32;

struct InputState {
    std::array<int, kKeys> key_hits{};
    std::array<bool, kKeys> key_down{};
    std::array<int, kJoyButtons> joy_hits{};
    std::array<bool, kJoyButtons> joy_down{};
    float joy_axis[2] = {0, 0};
    bool joysticks_scanned = false;
    int joysticks = 0;
};

InputState state;

void Reset() { state = InputState{}; }
detail::ResetHook reset_hook(Reset);

bool ValidKey(int vk) { return vk >= 0 && vk < kKeys; }
bool ValidButton(int button, int port) { return port == 0 && button >= 0 && button < kJoyButtons; }

}  // namespace

// ---- from the backend --------------------------------------------------

void PostKey(int vk, bool down, bool repeat) {
    if (!ValidKey(vk)) return;
    if (down) {
        // Auto-repeat neither counts nor revives a key that a flush
        // released: only a real press does.
        if (repeat) return;
        state.key_down[vk] = true;
        ++state.key_hits[vk];
    } else {
        state.key_down[vk] = false;
    }
}

void PostJoyButton(int button, bool down) {
    if (!ValidButton(button, 0)) return;
    if (down) ++state.joy_hits[button];
    state.joy_down[button] = down;
}

void PostJoyAxis(int axis, float value) {
    if (axis < 0 || axis > 1) return;
    if (!(value == value)) value = 0;  // NaN
    state.joy_axis[axis] = value < -1 ? -1.0f : value > 1 ? 1.0f : value;
}

void PostQuit() { End(); }

// ---- keyboard ------------------------------------------------------------

int KeyHit(int vk) {
    detail::PumpFromQuery();
    if (!ValidKey(vk)) return 0;
    const int hits = state.key_hits[vk];
    state.key_hits[vk] = 0;
    return hits;
}

int KeyDown(int vk) {
    detail::PumpFromQuery();
    return ValidKey(vk) && state.key_down[vk] ? 1 : 0;
}

void FlushKeys() {
    // Held flags go too: a key held through a flush reads as up until it
    // is released and pressed again.
    state.key_hits.fill(0);
    state.key_down.fill(false);
    CurrentBackend().after_flush_keys();
}

// ---- joystick ------------------------------------------------------------

int JoyCount() {
    detail::PumpFromQuery();
    if (!state.joysticks_scanned) {
        state.joysticks_scanned = true;
        state.joysticks = CurrentBackend().open_joysticks();
    }
    return state.joysticks;
}

int JoyHit(int button, int port) {
    detail::PumpFromQuery();
    if (!ValidButton(button, port)) return 0;
    const int hits = state.joy_hits[button];
    state.joy_hits[button] = 0;
    return hits;
}

int JoyDown(int button, int port) {
    detail::PumpFromQuery();
    return ValidButton(button, port) && state.joy_down[button] ? 1 : 0;
}

float JoyX(int port) {
    detail::PumpFromQuery();
    return port == 0 ? state.joy_axis[0] : 0.0f;
}

float JoyY(int port) {
    detail::PumpFromQuery();
    return port == 0 ? state.joy_axis[1] : 0.0f;
}

}  // namespace plat
