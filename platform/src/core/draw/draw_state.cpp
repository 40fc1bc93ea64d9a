// Colour, alpha, blend, scale, viewport and mask colour. Every getter
// returns exactly what its setter stored: callers snapshot the state and
// put it back, so nothing may be clamped or rounded on the way in.
#include "draw_state.hpp"

#include "core/shared/internal.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

detail::DrawState& State() {
    static detail::DrawState state;
    return state;
}

detail::MaskColour& Mask() {
    static detail::MaskColour mask;
    return mask;
}

void ResetEverything() {
    State() = detail::DrawState{};
    Mask() = detail::MaskColour{};
}

const detail::ResetHook reset_hook(ResetEverything);

}  // namespace

namespace detail {

const DrawState& CurrentDrawState() { return State(); }

void ResetDrawState(int width, int height) {
    State() = DrawState{};
    State().vw = width;
    State().vh = height;
}

MaskColour CurrentMaskColour() { return Mask(); }

}  // namespace detail

void SetColor(int r, int g, int b) {
    State().r = r;
    State().g = g;
    State().b = b;
}

void GetColor(int& r, int& g, int& b) {
    r = State().r;
    g = State().g;
    b = State().b;
}

void SetAlpha(float alpha) { State().alpha = alpha; }
float GetAlpha() { return State().alpha; }

void SetBlend(int mode) { State().blend = mode; }
int GetBlend() { return State().blend; }

void SetScale(float sx, float sy) {
    State().sx = sx;
    State().sy = sy;
}

void GetScale(float& sx, float& sy) {
    sx = State().sx;
    sy = State().sy;
}

void SetViewport(int x, int y, int w, int h) {
    State().vx = x;
    State().vy = y;
    State().vw = w;
    State().vh = h;
}

void GetViewport(int& x, int& y, int& w, int& h) {
    x = State().vx;
    y = State().vy;
    w = State().vw;
    h = State().vh;
}

void SetMaskColor(int r, int g, int b) { Mask() = detail::MaskColour{true, r, g, b}; }

void GetMaskColor(int& r, int& g, int& b) {
    r = Mask().r;
    g = Mask().g;
    b = Mask().b;
}

}  // namespace plat
