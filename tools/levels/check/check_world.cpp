/*
 * Drives the movement model outside the checker's search: a held jump measured on open ground, and
 * a replay of recorded controls that gives the pibbit's centre after each frame. Each call builds
 * its own World and Mover over the given cells and moves one Body frame by frame.
 */
#include "check_world.hpp"

namespace levels {

namespace detail {

JumpShape Rise(const Physics& physics, float impulse) {
    CheckInput open;
    open.width = 40;
    open.height = 40;
    open.cells.assign(40 * 40, CheckCell{});
    // Only the last row is solid (all four quarters), so the body set at cell 20,38 has its centre
    // at y 1232 and its feet at 1248, the top of row 39, and stands there.
    for (int c = 0; c < 40; ++c) open.cells[39 * 40 + c].quarters = 15;
    World world(open);
    Mover mover(world, physics, impulse);
    Body b;
    b.x = 32 * 20 + 16;
    b.y = 32 * 38 + 16;
    const float ground = b.y;
    mover.jump(b);
    JumpShape shape;
    // Counts the frames that still rise by at least 0.01 pixels; the 200-frame bound ends the loop
    // even if the body never tops out.
    for (int f = 0; f < 200; ++f) {
        const float before = b.y;
        mover.frame(b, 0, 0, true);
        if (before - b.y < 0.01f) break;  // the top: no longer rising
        ++shape.rise_frames;
    }
    shape.rise_pixels = ground - b.y;
    return shape;
}

}  // namespace detail

using namespace detail;

std::vector<std::pair<float, float>> PlayControls(const CheckInput& in, const Physics& physics, float x, float y,
                                                  const std::vector<Controls>& frames) {
    World world(in);
    Mover mover(world, physics);
    Body b;
    b.x = x;
    b.y = y;
    std::vector<std::pair<float, float>> out;
    bool was_down = false;
    for (const Controls& c : frames) {
        // The jump starts only on the frame the key goes down, so holding it never jumps again,
        // but the held state still reaches frame, where letting go cuts a rising jump short.
        const bool pressed = c.jump && !was_down;
        was_down = c.jump;
        mover.frame(b, c.x, 0, c.jump);
        // The game's jump comes at the end of the vertical step, on the ground.
        if (pressed && !mover.inwater(b) && mover.onplatform(b)) mover.jump(b);
        out.emplace_back(b.x, b.y);
    }
    return out;
}

JumpShape MeasureJump(const Physics& physics) { return Rise(physics, physics.jump); }

}  // namespace levels
