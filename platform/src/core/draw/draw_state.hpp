// The global 2D drawing state, as the drawing calls read it.
#pragma once

namespace plat::detail {

struct DrawState {
    int r = 255, g = 255, b = 255;  // exactly as set; clamped only when drawing
    float alpha = 1;
    int blend = 1;
    float sx = 1, sy = 1;
    int vx = 0, vy = 0, vw = 640, vh = 480;
};

const DrawState& CurrentDrawState();
// The state a freshly opened display of this size starts with.
void ResetDrawState(int width, int height);

// The colour that becomes transparent in images without alpha loaded from
// files. None until the program sets one, so nothing turns transparent
// that nobody asked for.
struct MaskColour {
    bool set = false;
    int r = 0, g = 0, b = 0;
};
MaskColour CurrentMaskColour();

}  // namespace plat::detail
