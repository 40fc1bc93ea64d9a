// The checker's model of the game's world and of the pibbit's movement in
// it: the tile tests over the checked cells and the movement rules on foot
// and in water, shared by the reach search, the margin rules and the
// elevator tracks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "check_types.hpp"

namespace levels::detail {

constexpr int kCell = 32;

inline int Trunc(float v) { return static_cast<int>(v); }
inline int Sgn(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

inline bool InCollBox(int x1, int y1, int x2, int y2, int w, int h) {
    return x2 - w < x1 && x1 < x2 + w && y2 - h < y1 && y1 < y2 + h;
}

enum Mode { kSolidBlock = 0, kSolidQuarter = 1, kHazard = 2, kWater = 3 };

// The game's tile tests over the checked cells.
class World {
public:
    explicit World(const CheckInput& in)
        : in_(in), right_(static_cast<float>(in.width * kCell)), bottom_(static_cast<float>(in.height * kCell)) {
        // per cell: the quarters in bits 0-3, hazard in bit 4, water in bit 5
        bits_.reserve(in.cells.size());
        for (const CheckCell& cell : in.cells)
            bits_.push_back(static_cast<uint8_t>((cell.quarters & 15) | (cell.kind == 1 ? 16 : 0) | (cell.kind == 2 ? 32 : 0)));
    }

    int Collision(float x, float y, int mode) const {
        // x / 32 is exact, so comparing x with 32 w is the same test
        if (x < 0 || y < 0 || x > right_) return mode < 2 ? 1 : 0;
        if (y > bottom_) return 0;
        // Not negative: the cell and its quarter follow from the whole pixels.
        const int ix = Trunc(x), iy = Trunc(y);
        const int c = ix / kCell, r = iy / kCell;
        if (c >= in_.width || r >= in_.height) return 0;  // the spare column and row
        const int cell = bits_[static_cast<size_t>(r) * in_.width + c];
        if (mode == kHazard) return (cell >> 4) & 1;
        if (mode == kWater) return (cell >> 5) & 1;
        if (mode == kSolidBlock && (cell & 15) != 15) return 0;
        const int bit = ((ix / 16) & 1) + ((iy / 16) & 1) * 2;
        return (cell >> bit) & 1;
    }

    int wallcollide(int side, float x, float y, int mode, int flag) const {
        for (int i = 0; i < 3; ++i) {
            const float f = static_cast<float>(i);
            switch (side) {
            case 0: if (Collision(x - 15, y - 15 + 15 * f, mode)) return 1; break;
            case 1: if (Collision(x + 15, y - 15 + 15 * f, mode)) return 1; break;
            case 2: if (Collision(x - 14 + 14 * f, y - 16, mode)) return 1; break;
            case 3:
                if (Collision(x - 14 + 14 * f, y + 16, mode)) return 1;
                if (flag && Collision(x - 15 + 15 * f, y + 16, kWater)) return 1;
                break;
            default: return 0;
            }
        }
        return 0;
    }

    bool below(float y) const { return y / kCell > static_cast<float>(in_.height); }

private:
    const CheckInput& in_;
    float right_, bottom_;  // the map's edges in pixels
    std::vector<uint8_t> bits_;
};

// The pibbit's movement on foot and in water, as the game runs it for the
// player (moving platforms are left out: the search treats them apart).
struct Body {
    float x = 0, y = 0, xspeed = 0, yspeed = 0;
    int jumpdelay = 0;
};

class Mover {
public:
    Mover(const World& w, const Physics& p) : Mover(w, p, p.jump) {}
    // impulse: the speed a jump or a leap from water starts with; gravity and
    // the speed limits stay the game's.
    Mover(const World& w, const Physics& p, float impulse) : w_(w), p_(p), gravity_(p.jump / 30.0f), impulse_(impulse) {}

    bool inwater(const Body& b) const { return w_.Collision(b.x, b.y, kWater) == 1; }
    int onplatform(const Body& b) const { return w_.wallcollide(3, b.x, b.y, kSolidQuarter, 1) && b.yspeed >= 0 ? 1 : 0; }
    bool standing(const Body& b) const { return b.yspeed == 0 && w_.wallcollide(3, b.x, b.y, kSolidQuarter, 0); }

    void movex(Body& b, float dx) const {
        if (dx == 0) return;
        if (w_.wallcollide(dx < 0 ? 0 : 1, b.x + dx, b.y, kSolidBlock, 0))
            b.x = static_cast<float>((Trunc(b.x) / 32) * 32 + 16);
        else
            b.x += dx;
    }

    void movey(Body& b, float dy) const {
        if (dy == 0) return;
        if (dy < 0) {
            const float snap = static_cast<float>((Trunc(b.y + dy) / 16) * 16 + 16);
            if (w_.wallcollide(2, b.x, b.y + dy, kSolidBlock, 0) && snap <= b.y) {
                b.y = snap;
                b.yspeed = 0;
            } else {
                b.y += dy;
            }
            return;
        }
        const float snap = static_cast<float>((Trunc(b.y + dy) / 16) * 16);
        if (w_.wallcollide(3, b.x, b.y + dy, kSolidQuarter, 0) && snap >= b.y) {
            b.y = snap;
            b.yspeed = 0;
        } else {
            b.y += dy;
        }
    }

    // One frame: controls -1/0/1 (cy positive is up), jump held; a jump
    // press is made by the caller (Jump) on a standing body.
    void frame(Body& b, int cx, int cy, bool jumpheld) const {
        if (onplatform(b) > 0 || inwater(b)) {
            b.xspeed = static_cast<float>(cx) * p_.speed;
        } else {
            b.xspeed += static_cast<float>(cx) * 0.12f;
        }
        if (b.xspeed != 0) {
            const int before = onplatform(b);
            movex(b, b.xspeed);
            if (before == 1 && onplatform(b) == 0) b.xspeed = 0;
        }
        if (inwater(b)) {
            movey(b, 0.25f);
            movey(b, -2.0f * static_cast<float>(cy));
            if (!inwater(b)) {
                b.jumpdelay = 0;
                b.yspeed = -impulse_;
            }
            return;
        }
        b.yspeed += gravity_;
        movey(b, b.yspeed);
        b.yspeed = std::clamp(b.yspeed, -p_.jump, p_.jump);
        if (inwater(b)) return;
        if (onplatform(b) != 0) return;
        if (b.yspeed < 0 && !jumpheld && b.jumpdelay == 1) b.yspeed += 2.5f * gravity_;
        b.xspeed = std::clamp(b.xspeed, -2.4f, 2.4f);
        if (b.yspeed > p_.jump) b.yspeed = p_.jump;
    }

    void jump(Body& b) const {
        b.jumpdelay = 1;
        b.yspeed = -impulse_;
    }

    float gravity() const { return gravity_; }
    float impulse() const { return impulse_; }

private:
    const World& w_;
    const Physics& p_;
    float gravity_;
    float impulse_;
};

// A jump held to its top on open ground, started with the given impulse.
JumpShape Rise(const Physics& physics, float impulse);

}  // namespace levels::detail

namespace levels {

// The movement model driven by controls, for comparing it with the game:
// one entry per frame, the pibbit's centre after that frame.
std::vector<std::pair<float, float>> PlayControls(const CheckInput& level, const Physics& physics, float x, float y,
                                                  const std::vector<Controls>& frames);

// The pibbit's jump on open ground with the key held, as the model plays it.
JumpShape MeasureJump(const Physics& physics);

}  // namespace levels
