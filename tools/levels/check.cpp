/*
 * Checks a level's cells for faults and works out where the pibbit can go. CheckLevel first tests
 * the size, time, object codes, player start and win condition. It then runs TrackElevators to
 * move every elevator for 4000 frames, and, when the start is usable, a Search that replays the
 * movement rules (World for tile tests, Mover for one frame of motion) from the start. The search
 * drains four work queues (standing spots, water bodies, vehicles and elevators), each item queued
 * once, and reports the targets it never touches. PlayControls and MeasureJump use the same Mover
 * on their own.
 */
#include "check.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "level_source.hpp"

namespace levels {

namespace {

constexpr int kCell = 32;
constexpr int kMinWidth = 20, kMinHeight = 16;  // one screen: the camera cannot go negative
constexpr int kMaxCaptives = 7;                 // one accessory each
constexpr float kUfoY = 200;                    // level 1's UFO flies along this line

// Truncates toward zero as a cast does, so -0.5 gives 0; callers that must keep points left of or
// above the map out of cell 0 test the sign first, as cellof and Collision do.
int Trunc(float v) { return static_cast<int>(v); }
int Sgn(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// True when (x1, y1) lies strictly inside the box of half sizes w and h around (x2, y2): with w
// 32, x1 = x2 + 31 is inside and x1 = x2 + 32 is not.
bool InCollBox(int x1, int y1, int x2, int y2, int w, int h) {
    return x2 - w < x1 && x1 < x2 + w && y2 - h < y1 && y1 < y2 + h;
}

// Mode 0 counts only fully solid cells, mode 1 the solid quarter under the point, and modes 2 and
// 3 test the cell's kind.
enum Mode { kSolidBlock = 0, kSolidQuarter = 1, kHazard = 2, kWater = 3 };

// The game's tile tests over the checked cells.
class World {
public:
    explicit World(const CheckInput& in) : in_(in) {}

    int Collision(float x, float y, int mode) const {
        const float w = static_cast<float>(in_.width), h = static_cast<float>(in_.height);
        // Left of or above the map is solid for the two solid modes and clear for hazard and
        // water. Below the map is clear in every mode, so a body can fall out.
        if (x < 0 || y < 0 || x / kCell > w) return mode < 2 ? 1 : 0;
        if (y / kCell > h) return 0;
        const int c = Trunc(x / kCell), r = Trunc(y / kCell);
        if (c >= in_.width || r >= in_.height) return 0;  // the spare column and row
        const CheckCell& cell = in_.at(c, r);
        if (mode == kHazard) return cell.kind == 1;
        if (mode == kWater) return cell.kind == 2;
        // Mode 0 ignores part-solid cells. A full cell has all four bits set, so the quarter test
        // below returns 1 for it.
        if (mode == kSolidBlock && cell.quarters != 15) return 0;
        const float qx = std::fmod(x, 32.0f), qy = std::fmod(y, 32.0f);
        // Quarter bits: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right. At x 40, y 50 the
        // point lies 8 across and 18 down in its cell, so bit 2 (bottom-left) decides.
        const int bit = (qx < 16 ? 0 : 1) + (qy < 16 ? 0 : 2);
        return (cell.quarters >> bit) & 1;
    }

    int wallcollide(int side, float x, float y, int mode, int flag) const {
        // Three probes on the chosen side, returning 1 on the first hit. Sides 0 and 1 (left,
        // right) sample 15 pixels out at y - 15, y and y + 15. Sides 2 and 3 (top, bottom) sample
        // 16 pixels out at x - 14, x and x + 14.
        for (int i = 0; i < 3; ++i) {
            const float f = static_cast<float>(i);
            switch (side) {
            case 0: if (Collision(x - 15, y - 15 + 15 * f, mode)) return 1; break;
            case 1: if (Collision(x + 15, y - 15 + 15 * f, mode)) return 1; break;
            case 2: if (Collision(x - 14 + 14 * f, y - 16, mode)) return 1; break;
            case 3:
                if (Collision(x - 14 + 14 * f, y + 16, mode)) return 1;
                // With flag set, water under x - 15, x or x + 15 also counts as floor; this is
                // what lets onplatform treat a water surface as ground.
                if (flag && Collision(x - 15 + 15 * f, y + 16, kWater)) return 1;
                break;
            default: return 0;
            }
        }
        return 0;
    }

    // True once the body has dropped past the map's bottom edge, the case Collision treats as
    // empty.
    bool below(float y) const { return y / kCell > static_cast<float>(in_.height); }

private:
    const CheckInput& in_;
};

// The pibbit's movement on foot and in water, as the game runs it for the
// player (moving platforms are left out: the search treats them apart).
struct Body {
    float x = 0, y = 0, xspeed = 0, yspeed = 0;
    int jumpdelay = 0;
};

class Mover {
public:
    // Gravity is a thirtieth of the jump speed, so a held jump rises for about 30 frames: with
    // jump 6, gravity is 0.2.
    Mover(const World& w, const Physics& p) : w_(w), p_(p), gravity_(p.jump / 30.0f) {}

    bool inwater(const Body& b) const { return w_.Collision(b.x, b.y, kWater) == 1; }
    // Counts water under the feet as ground (flag 1) and requires that the body is not rising.
    int onplatform(const Body& b) const { return w_.wallcollide(3, b.x, b.y, kSolidQuarter, 1) && b.yspeed >= 0 ? 1 : 0; }
    // Unlike onplatform, this needs yspeed exactly 0, which movey sets only when it snaps onto a
    // floor, and water does not count.
    bool standing(const Body& b) const { return b.yspeed == 0 && w_.wallcollide(3, b.x, b.y, kSolidQuarter, 0); }

    void movex(Body& b, float dx) const {
        if (dx == 0) return;
        // On a wall hit, the body does not move by dx but is placed on the centre of the 32-pixel
        // column it already occupies: from x 47.5 it goes to 48.
        if (w_.wallcollide(dx < 0 ? 0 : 1, b.x + dx, b.y, kSolidBlock, 0))
            b.x = static_cast<float>((Trunc(b.x) / 32) * 32 + 16);
        else
            b.x += dx;
    }

    void movey(Body& b, float dy) const {
        if (dy == 0) return;
        if (dy < 0) {
            // Upward, the snap is the 16-pixel boundary just below the new head position. From y
            // 50 with dy -6, the new y 44 gives snap 48, so the body stops at 48 with yspeed 0. If
            // the snap lies below the current y, the full step is made instead.
            const float snap = static_cast<float>((Trunc(b.y + dy) / 16) * 16 + 16);
            if (w_.wallcollide(2, b.x, b.y + dy, kSolidBlock, 0) && snap <= b.y) {
                b.y = snap;
                b.yspeed = 0;
            } else {
                b.y += dy;
            }
            return;
        }
        // Downward, the snap is the 16-pixel boundary at or above the new position: from y 30 with
        // dy 5 it is 32, and the body lands there. From y 40 with dy 5 the snap 32 lies above the
        // current y, so the full step is made instead.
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
        // On ground or in water the run speed is set at once; in the air, controls only nudge
        // xspeed by 0.12 a frame.
        if (onplatform(b) > 0 || inwater(b)) {
            b.xspeed = static_cast<float>(cx) * p_.speed;
        } else {
            b.xspeed += static_cast<float>(cx) * 0.12f;
        }
        if (b.xspeed != 0) {
            const int before = onplatform(b);
            movex(b, b.xspeed);
            // Walking off an edge (on a platform before the step, not after) stops the horizontal
            // motion, so the body drops straight down.
            if (before == 1 && onplatform(b) == 0) b.xspeed = 0;
        }
        // In water there is no gravity: the body sinks 0.25 a frame and cy moves it by 2 pixels.
        // Leaving the water starts a full leap with jumpdelay 0, so letting go of the key cannot
        // cut it short.
        if (inwater(b)) {
            movey(b, 0.25f);
            movey(b, -2.0f * static_cast<float>(cy));
            if (!inwater(b)) {
                b.jumpdelay = 0;
                b.yspeed = -p_.jump;
            }
            return;
        }
        // The clamp comes after the move, so one frame's step can exceed jump by up to one
        // gravity.
        b.yspeed += gravity_;
        movey(b, b.yspeed);
        b.yspeed = std::clamp(b.yspeed, -p_.jump, p_.jump);
        if (inwater(b)) return;
        if (onplatform(b) != 0) return;
        // Only a jump made by jump() has jumpdelay 1. Letting go of the key while it rises adds
        // 2.5 gravities more each frame, which turns it into a short hop.
        if (b.yspeed < 0 && !jumpheld && b.jumpdelay == 1) b.yspeed += 2.5f * gravity_;
        b.xspeed = std::clamp(b.xspeed, -2.4f, 2.4f);
        if (b.yspeed > p_.jump) b.yspeed = p_.jump;
    }

    void jump(Body& b) const {
        b.jumpdelay = 1;
        b.yspeed = -p_.jump;
    }

    float gravity() const { return gravity_; }

private:
    const World& w_;
    const Physics& p_;
    float gravity_;
};

// Something the search looks for: touched when the pibbit's truncated centre
// comes within the box.
struct Target {
    int c = 0, r = 0;
    int code = 0;
    int hw = 32, hh = 32;  // half sizes of the box around (x, y)
    float x = 0, y = 0;
    // Set by visit the first time the pibbit's centre touches the box.
    bool found = false;
};

class Search {
public:
    Search(const CheckInput& in, const Physics& p, const std::vector<ElevatorTrack>& elevators)
        : in_(in), p_(p), world_(in), mover_(world_, p), elevators_(elevators) {
        reach_.width = in.width;
        reach_.height = in.height;
        // Per-cell tables, each width * height long and indexed r * width + c: reach bits, the
        // targets near each cell, and the elevator owning each cell (-1 for none).
        reach_.cells.assign(static_cast<size_t>(in.width) * in.height, 0);
        near_.resize(static_cast<size_t>(in.width) * in.height);
        elevator_zone_.assign(static_cast<size_t>(in.width) * in.height, -1);
        for (int r = 0; r < in.height; ++r)
            for (int c = 0; c < in.width; ++c) addtarget(c, r, in.at(c, r).code);
        for (size_t e = 0; e < elevators_.size(); ++e) {
            for (const auto& [ex, ey] : elevators_[e].path) {
                // Each path point marks the cells under a 62 x 14 pixel area around it. Where two
                // elevators' areas overlap, the later one in the list owns the cell.
                for (int dx : {-31, 0, 31})
                    for (int dy : {-7, 0, 7}) {
                        const int c = Trunc((ex + static_cast<float>(dx)) / kCell), r = Trunc((ey + static_cast<float>(dy)) / kCell);
                        if (c >= 0 && r >= 0 && c < in.width && r < in.height)
                            elevator_zone_[static_cast<size_t>(r) * in.width + c] = static_cast<int>(e);
                    }
            }
        }
    }

    void run(int startc, int startr) {
        Body b;
        b.x = static_cast<float>(32 * startc + 16);
        b.y = static_cast<float>(32 * startr + 16);
        // The first frames settle the pibbit on its floor.
        for (int i = 0; i < 8; ++i) {
            visit(b);
            mover_.frame(b, 0, 0, false);
        }
        // Only a body at rest on solid floor after settling seeds the search; otherwise just the
        // cells passed while settling are marked.
        if (mover_.standing(b)) addstanding(b.x, b.y);
        // Standing spots are drained first, then water, then vehicles, then elevators. Each item
        // enters its queue only once (stood_, wet_, a target's found flag and rode_ guard them),
        // so the loop ends.
        while (!stand_.empty() || !water_.empty() || !ride_.empty() || !lift_.empty()) {
            if (!stand_.empty()) {
                auto [x, y] = stand_.front();
                stand_.pop_front();
                fromstanding(x, y);
            } else if (!water_.empty()) {
                const int cell = water_.front();
                water_.pop_front();
                swim(cell);
            } else if (!ride_.empty()) {
                const int v = ride_.front();
                ride_.pop_front();
                fly(v);
            } else {
                const int e = lift_.front();
                lift_.pop_front();
                ride(e);
            }
        }
    }

    // Public so CheckLevel can read the found flags and the reach bits once run returns.
    std::vector<Target> targets;
    Reach reach_;

private:
    void addtarget(int c, int r, int code) {
        Target t;
        t.c = c;
        t.r = r;
        t.code = code;
        t.x = static_cast<float>(32 * c + 16);
        t.y = static_cast<float>(32 * r + 16);
        if (code == code::cage || (code >= code::letter_first && code <= code::letter_last)) {
            t.hw = t.hh = 32;
        } else if (code == code::boss) {
            // near enough to shoot it: shots fly level from 6 pixels above the
            // pibbit's centre and touch a boss within 64 pixels of its centre
            t.hw = 320;
            t.hh = 58;
        } else if (code == code::vehicle0 || code == code::vehicle1) {
            const int k = code - code::vehicle0;
            t.x += p_.seat_x[k] * 0;  // a new vehicle faces left: the seat lies on its centre line
            t.y += p_.seat_y[k];
            t.hw = t.hh = 16;
        } else {
            return;
        }
        const int index = static_cast<int>(targets.size());
        targets.push_back(t);
        // Registers the target in every cell from which a centre could touch its box. rc and rr
        // are the half sizes in cells, rounded up, plus one: a 32 box gives 2 cells each way, and
        // the boss box gives 11 columns and 3 rows.
        const int rc = (t.hw + 31) / 32 + 1, rr = (t.hh + 31) / 32 + 1;
        const int tc = Trunc(t.x) / 32, tr = Trunc(t.y) / 32;
        for (int y = tr - rr; y <= tr + rr; ++y)
            for (int x = tc - rc; x <= tc + rc; ++x)
                if (x >= 0 && y >= 0 && x < in_.width && y < in_.height)
                    near_[static_cast<size_t>(y) * in_.width + x].push_back(index);
    }

    int cellof(float x, float y) const {
        // The signs are tested before Trunc, since truncation would put -0.5 in cell 0.
        if (x < 0 || y < 0) return -1;
        const int c = Trunc(x) / 32, r = Trunc(y) / 32;
        if (c >= in_.width || r >= in_.height) return -1;
        return r * in_.width + c;
    }

    // The pibbit is at (x, y) during some frame.
    void visit(const Body& b, uint8_t how = 1) {
        const int cell = cellof(b.x, b.y);
        if (cell < 0) return;
        // Reach bits: 1 passed through, 2 stood (set by addstanding), 4 swum (from swim), 8
        // carried in a vehicle (from fly).
        reach_.cells[cell] |= how;
        for (int i : near_[cell]) {
            Target& t = targets[i];
            if (!InCollBox(Trunc(b.x), Trunc(b.y), Trunc(t.x), Trunc(t.y), t.hw, t.hh)) continue;
            // The first touch of a vehicle queues its target index for fly; later touches only
            // keep found set.
            if (!t.found && (t.code == code::vehicle0 || t.code == code::vehicle1)) ride_.push_back(i);
            t.found = true;
        }
    }

    void addstanding(float x, float y) {
        if (y < 0) return;  // on top of the map's ceiling: no way on from there
        // Spots are merged by 12-pixel column bucket and exact pixel row: x 100 and x 107 at the
        // same y share bucket 8, so only the first is explored.
        const auto key = std::make_pair(Trunc(x) / 12, Trunc(y));
        if (!stood_.insert(key).second) return;

        const int cell = cellof(x, y);
        if (cell >= 0) reach_.cells[cell] |= 2;
        stand_.emplace_back(x, y);
    }

    void addwater(float x, float y) {
        const int cell = cellof(x, y);
        // One entry per cell; swim also adds every cell it covers, so entering the same water
        // elsewhere queues nothing new.
        if (cell < 0 || !wet_.insert(cell).second) return;
        water_.push_back(cell);
    }

    enum class End { Stood, Water, Lift, Dead, Lost };

    // Plays a body forward until it stands, swims, lands on an elevator or dies.
    // control(frame) gives the direction held; jumpheld(frame) the jump key.
    template <class Dir, class Held>
    End play(Body b, Dir dir, Held held, int first_frame_standing_ok = 0) {
        // Each call runs at most 400 frames on its own copy of the body; what survives is the
        // queue entries and reach bits it adds.
        for (int f = 0; f < 400; ++f) {
            mover_.frame(b, dir(f), 0, held(f));
            if (world_.below(b.y)) return End::Dead;
            if (b.y < -kCell) return End::Lost;  // through the top of the map
            visit(b);
            // The hazard test follows visit, so the deadly cell is still marked as reached.
            if (world_.Collision(b.x, b.y, kHazard)) return End::Dead;
            if (mover_.inwater(b)) {
                addwater(b.x, b.y);
                return End::Water;
            }
            // While the body falls or moves level, a position 16 pixels above an elevator's zone
            // queues that elevator once. The play then carries on instead of stopping.
            if (b.yspeed >= 0) {
                const int zone = cellof(b.x, b.y + 16);
                if (zone >= 0 && elevator_zone_[zone] >= 0) {
                    const int e = elevator_zone_[zone];
                    if (rode_.insert(e).second) lift_.push_back(e);
                }
            }
            // With first_frame_standing_ok 1, the standing test begins on the second frame.
            if (f >= first_frame_standing_ok && mover_.standing(b)) {
                addstanding(b.x, b.y);
                return End::Stood;
            }
        }
        return End::Lost;
    }

    // Jumps from a body that has just left the ground: the direction held from
    // the start or from the top of the rise, for the whole jump or only the
    // first part of it, with the key held or let go early.
    void jumps(const Body& start, int run) {
        // A Shape holds dir on frames from through until - 1. A standing jump tries no direction
        // and, for each side, held throughout, for the first 16 frames only, or from frame 16 on.
        // A running jump holds the run direction throughout or for 20 frames. Each shape is tried
        // with the key held and with it let go at frame 10: 14 plays standing, 4 running.
        static const int kNever = 1 << 20;
        struct Shape {
            int dir, from, until;
        };
        std::vector<Shape> shapes;
        if (run == 0) {
            shapes.push_back({0, 0, 0});
            for (int d : {-1, 1})
                for (Shape sh : {Shape{d, 0, kNever}, Shape{d, 0, 16}, Shape{d, 16, kNever}}) shapes.push_back(sh);
        } else {
            for (Shape sh : {Shape{run, 0, kNever}, Shape{run, 0, 20}}) shapes.push_back(sh);
        }
        for (const Shape& sh : shapes)
            for (int release : {kNever, 10})
                play(
                    start, [&](int f) { return f >= sh.from && f < sh.until ? sh.dir : 0; },
                    [&](int f) { return f < release; }, 1);
    }

    void fromstanding(float x, float y) {
        Body b;
        b.x = x;
        b.y = y;
        // A jump: the standing frame sets the run speed, the press lifts off.
        for (int d : {-1, 0, 1}) {
            Body j = b;
            // xspeed is set as a standing frame would set it (cx * speed on ground) before jump()
            // lifts off.
            j.xspeed = static_cast<float>(d) * p_.speed;
            mover_.jump(j);
            jumps(j, d);
        }
        // Walking: a step of half a cell, or off the ledge and down.
        for (int d : {-1, 1}) {
            Body w = b;
            // Up to 40 frames of walking, ending at a hazard, in water, off a ledge, after 16
            // pixels (a new standing spot) or against a wall.
            for (int f = 0; f < 40; ++f) {
                mover_.frame(w, d, 0, false);
                visit(w);
                if (world_.Collision(w.x, w.y, kHazard)) break;
                if (mover_.inwater(w)) {
                    addwater(w.x, w.y);
                    break;
                }
                if (!mover_.standing(w)) {
                    // off a ledge: drift on, drop straight, or turn back under it
                    for (int hold : {d, 0, -d}) play(w, [&](int) { return hold; }, [](int) { return false; });
                    break;
                }
                if (std::fabs(w.x - b.x) >= 16) {
                    addstanding(w.x, w.y);
                    break;
                }
                if (f > 0 && w.x == b.x) break;  // against a wall
            }
        }
    }

    bool waterat(int c, int r) const {
        return c >= 0 && r >= 0 && c < in_.width && r < in_.height && in_.at(c, r).kind == 2 &&
               in_.at(c, r).quarters != 15;
    }
    bool airat(int c, int r) const {
        if (c < 0 || c >= in_.width) return false;
        if (r < 0) return false;
        if (r >= in_.height) return true;
        const CheckCell& cell = in_.at(c, r);
        // A cell counts as air when it is not water and its lower half (bits 4 and 8) is open, so
        // a cell solid only in its top half still lets the pibbit breathe beneath it.
        return cell.kind != 2 && (cell.quarters & 12) == 0;
    }

    // A body of water: every cell within breath of the surface, and leaps out.
    void swim(int entry) {
        const int w = in_.width;
        // The connected water around the entry.
        std::vector<int> body;
        std::set<int> inbody;
        // Breadth-first fill over the four neighbours, collecting the water cells connected to the
        // entry.
        std::deque<int> q{entry};
        inbody.insert(entry);
        while (!q.empty()) {
            const int cell = q.front();
            q.pop_front();
            body.push_back(cell);
            const int c = cell % w, r = cell / w;
            for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                if (!waterat(c + dc, r + dr)) continue;
                const int n = (r + dr) * w + c + dc;
                if (inbody.insert(n).second) q.push_back(n);
            }
        }
        // Breath: swimming 1.75 pixels a frame, one breath lasts `full` cells.
        // The cells with air above give a new breath: first find those the
        // pibbit can swim to from where it came in, then every cell it can
        // reach from one of them and come back from on one breath.
        const int full = std::max(1, static_cast<int>(p_.breath * 60.0f * 1.75f / 32.0f));
        const int half = std::max(1, full / 2);
        auto breathe = [&](int cell) { return airat(cell % w, cell / w - 1); };
        // Breadth-first with relaxation: a cell is pushed again whenever a shorter distance
        // reaches it, and distances past limit are dropped. With renew, a cell under air resets
        // the distance to 0, since the breath is refilled there.
        auto flood = [&](std::deque<int> sources, int limit, bool renew) {
            std::map<int, int> dist;
            for (int cell : sources) dist[cell] = 0;
            while (!sources.empty()) {
                const int cell = sources.front();
                sources.pop_front();
                const int c = cell % w, r = cell / w;
                for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int n = (r + dr) * w + c + dc;
                    if (!inbody.count(n)) continue;
                    const int d = renew && breathe(n) ? 0 : dist[cell] + 1;
                    if (d > limit) continue;
                    auto it = dist.find(n);
                    if (it != dist.end() && it->second <= d) continue;
                    dist[n] = d;
                    sources.push_back(n);
                }
            }
            return dist;
        };
        std::deque<int> breaths;
        // Breath cells are those with air above that are reachable from the entry on successive
        // breaths, plus the entry itself.
        for (const auto& [cell, d] : flood({entry}, full, true))
            if (breathe(cell) || cell == entry) breaths.push_back(cell);
        // Then every cell within half a breath of a breath cell: far enough to swim there and
        // back.
        const std::map<int, int> dist = flood(breaths, half, false);
        for (const auto& [cell, d] : dist) {
            // Marking the cells wet here keeps addwater from queueing this body again through
            // another of its cells.
            wet_.insert(cell);
            Body b;
            b.x = static_cast<float>(32 * (cell % w) + 16);
            b.y = static_cast<float>(32 * (cell / w) + 16);
            visit(b, 4);
            if (!breathe(cell)) continue;
            // Surfacing: the centre leaves the water and the leap follows.
            for (float off : {-10.0f, 0.0f, 10.0f}) {
                Body s;
                s.x = b.x + off;
                // Placed one pixel above the cell's top edge, out of the water, with the leap
                // speed and jumpdelay frame() gives on leaving water. Three offsets times three
                // directions times two durations make 18 plays per breathing cell.
                s.y = static_cast<float>(32 * (cell / w)) - 1;
                s.yspeed = -p_.jump;
                s.jumpdelay = 0;
                for (int d : {-1, 0, 1}) {
                    s.xspeed = static_cast<float>(d) * p_.speed;
                    for (int until : {1 << 20, 20})
                        play(s, [&](int f) { return f < until ? d : 0; }, [](int) { return true; }, 1);
                }
            }
        }
    }

    bool flyable(int c, int r, int rider_row) const {
        auto clear = [&](int x, int y) {
            if (x < 0 || x >= in_.width || y < 0 || y >= in_.height) return false;
            const CheckCell& cell = in_.at(x, y);
            return cell.quarters == 0 && cell.kind == 0;
        };
        // Both the vehicle's cell and the rider's row must be inside the map and hold neither
        // solid quarters nor water or hazard.
        return clear(c, r) && clear(c, r + rider_row);
    }

    // Riding a vehicle: every open cell it can be steered to, and jumps off.
    void fly(int target) {
        const Target& t = targets[target];
        const int k = t.code - code::vehicle0;
        const float seat = p_.seat_y[k];
        // A seat 16 or more pixels below the centre puts the rider in the row below; 16 or more
        // above puts it in the row above.
        const int rider_row = seat >= 16 ? 1 : (seat <= -16 ? -1 : 0);
        const int w = in_.width;
        std::set<int> seen;
        std::deque<int> q;
        // The vehicle's own cell starts the fill without a flyable test.
        const int start = t.r * w + t.c;
        seen.insert(start);
        q.push_back(start);
        while (!q.empty()) {
            const int cell = q.front();
            q.pop_front();
            const int c = cell % w, r = cell / w;
            Body b;
            b.x = static_cast<float>(32 * c + 16);
            b.y = static_cast<float>(32 * r + 16) + seat;
            visit(b, 8);
            // jump off, or drop with down held
            for (int d : {-1, 0, 1}) {
                // The jump off uses jumpdelay 0, so it always reaches full height. The drop starts
                // at rest with the key up and falls from the seat.
                Body j = b;
                j.xspeed = 0;
                j.yspeed = -p_.jump;
                j.jumpdelay = 0;
                play(j, [&](int) { return d; }, [](int) { return true; }, 1);
                Body drop = b;
                drop.xspeed = 0;
                drop.yspeed = 0;
                play(drop, [&](int) { return d; }, [](int) { return false; }, 1);
            }
            for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int n = (r + dr) * w + c + dc;
                if (!flyable(c + dc, r + dr, rider_row) || !seen.insert(n).second) continue;
                q.push_back(n);
            }
        }
    }

    // Standing on an elevator somewhere along its path.
    void ride(int e) {
        const auto& path = elevators_[e].path;
        // The path holds one point per frame, so every eighth point is tried.
        for (size_t i = 0; i < path.size(); i += 8) {
            const auto [ex, ey] = path[i];
            for (float off : {-20.0f, 0.0f, 20.0f}) {
                Body b;
                b.x = ex + off;
                // The body's centre is placed 16 pixels above the elevator's centre, at three
                // points across it. Points where either side of the body is inside a wall are
                // skipped.
                b.y = ey - 16;
                visit(b);
                if (world_.wallcollide(0, b.x, b.y, kSolidBlock, 0) || world_.wallcollide(1, b.x, b.y, kSolidBlock, 0)) continue;
                for (int d : {-1, 0, 1}) {
                    Body j = b;
                    j.xspeed = static_cast<float>(d) * p_.speed;
                    mover_.jump(j);
                    for (int until : {1 << 20, 16})
                        play(j, [&](int f) { return f < until ? d : 0; }, [](int) { return true; }, 1);
                }
            }
            // walking off either end
            for (int d : {-1, 1}) {
                Body b;
                // Starting 40 pixels out from the centre, past the elevator's edge, with the
                // direction held and no jump.
                b.x = ex + static_cast<float>(d) * 40;
                b.y = ey - 16;
                play(b, [&](int) { return d; }, [](int) { return false; }, 1);
            }
        }
    }

    const CheckInput& in_;
    const Physics& p_;
    World world_;
    Mover mover_;
    const std::vector<ElevatorTrack>& elevators_;
    std::vector<std::vector<int>> near_;
    std::vector<int> elevator_zone_;
    // stood_ holds the (x / 12, y) keys of explored standing spots, wet_ the water cells already
    // covered, and rode_ the elevators already queued.
    std::set<std::pair<int, int>> stood_;
    std::set<int> wet_, rode_;
    std::deque<std::pair<float, float>> stand_;
    std::deque<int> water_, ride_, lift_;
};

}  // namespace

std::vector<ElevatorTrack> TrackElevators(const CheckInput& in, int frames) {
    struct Thing {
        float x, y, xspeed = 0, yspeed = 0;
        bool elevator;
        int track = -1;
    };
    std::vector<Thing> things;  // the scenery list in the loader's order: column by column
    std::vector<ElevatorTrack> tracks;
    for (int c = 0; c < in.width; ++c)
        for (int r = 0; r < in.height; ++r) {
            const int code = in.at(c, r).code;
            // A stop is kept in the list only as something the elevators turn on; it never moves.
            if (code != code::elevator_vertical && code != code::elevator_horizontal && code != code::elevator_stop)
                continue;
            Thing t{static_cast<float>(32 * c + 16), static_cast<float>(32 * r + 16), 0, 0, false, -1};
            t.elevator = code != code::elevator_stop;
            // A vertical elevator starts moving down at 1.5 pixels a frame, a horizontal one
            // right.
            if (code == code::elevator_vertical) t.yspeed = 1.5f;
            if (code == code::elevator_horizontal) t.xspeed = 1.5f;
            if (t.elevator) {
                t.track = static_cast<int>(tracks.size());
                ElevatorTrack track;
                track.c = c;
                track.r = r;
                track.vertical = code == code::elevator_vertical;
                tracks.push_back(track);
            }
            things.push_back(t);
        }
    const float mw = static_cast<float>(in.width * kCell), mh = static_cast<float>(in.height * kCell);
    // Elevators move in list order, so each one tests against the positions that earlier ones have
    // already reached this frame.
    for (int f = 0; f < frames; ++f) {
        for (size_t i = 0; i < things.size(); ++i) {
            Thing& e = things[i];
            if (!e.elevator) continue;
            bool turned = false;
            for (size_t j = 0; j < things.size() && !turned; ++j) {
                if (j == i) continue;
                const Thing& m = things[j];
                // Elevators block with a half width of 48, stops with 32; the half height is 32
                // either way.
                const int w = m.elevator ? 48 : 32;
                // With a stop in the cell below, a vertical elevator going down probes 12 pixels
                // under its centre, 20 from the stop, and turns. Going up, it probes 4 under, 28
                // from the stop, and turns again, so it flips every frame without moving.
                if (e.xspeed != 0) {
                    if (InCollBox(Trunc(e.x + 16.0f * static_cast<float>(Sgn(e.xspeed))), Trunc(e.y), Trunc(m.x), Trunc(m.y), w, 32)) {
                        e.xspeed = -e.xspeed;
                        turned = true;
                    }
                } else if (InCollBox(Trunc(e.x), Trunc(e.y + 4.0f * static_cast<float>(Sgn(e.yspeed)) + 8.0f), Trunc(m.x),
                                     Trunc(m.y), w, 32)) {
                    e.yspeed = -e.yspeed;
                    turned = true;
                }
            }
            // A turning frame costs the elevator its step.
            if (!turned) {
                e.x += e.xspeed;
                e.y += e.yspeed;
            }
            ElevatorTrack& t = tracks[e.track];
            // Moved means some later position differs from the first one recorded.
            if (!t.path.empty() && (t.path.front().first != e.x || t.path.front().second != e.y)) t.moved = true;
            // Once outside the map, recording stops; the path keeps the points from before.
            if (e.x < 0 || e.y < 0 || e.x > mw || e.y > mh) t.left_map = true;
            if (!t.left_map) t.path.emplace_back(e.x, e.y);
        }
    }
    return tracks;
}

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
        // A press is the frame the key goes down; holding it does not repeat the jump.
        const bool pressed = c.jump && !was_down;
        was_down = c.jump;
        mover.frame(b, c.x, 0, c.jump);
        // The game's jump comes at the end of the vertical step, on the ground.
        if (pressed && !mover.inwater(b) && mover.onplatform(b)) mover.jump(b);
        out.emplace_back(b.x, b.y);
    }
    return out;
}

JumpShape MeasureJump(const Physics& physics) {
    CheckInput open;
    open.width = 40;
    open.height = 40;
    open.cells.assign(40 * 40, CheckCell{});
    // Bottom row 39 is solid; the body starts at the centre of row 38, standing on it.
    for (int c = 0; c < 40; ++c) open.cells[39 * 40 + c].quarters = 15;
    World world(open);
    Mover mover(world, physics);
    Body b;
    b.x = 32 * 20 + 16;
    b.y = 32 * 38 + 16;
    const float ground = b.y;
    mover.jump(b);
    JumpShape shape;
    for (int f = 0; f < 200; ++f) {
        const float before = b.y;
        mover.frame(b, 0, 0, true);
        if (before - b.y < 0.01f) break;  // the top: no longer rising
        ++shape.rise_frames;
    }
    // With jump 6 and gravity 0.2, the frame-n step is 6 - 0.2n pixels up, and frame 30 moves
    // nothing: 29 rising frames and about 87 pixels.
    shape.rise_pixels = ground - b.y;
    return shape;
}

std::vector<std::string> CheckLevel(const CheckInput& in, const Physics& physics, Reach* reach) {
    std::vector<std::string> problems;
    auto at = [&](int c, int r, const std::string& text) { problems.push_back(in.where(c, r) + ": " + text); };
    auto whole = [&](const std::string& text) { problems.push_back(in.file + ": " + text); };

    // The remaining checks are skipped for a map smaller than one screen.
    if (in.width < kMinWidth || in.height < kMinHeight) {
        whole("the map is " + std::to_string(in.width) + " x " + std::to_string(in.height) +
              " cells; the game's view needs at least " + std::to_string(kMinWidth) + " x " + std::to_string(kMinHeight));
        return problems;
    }
    if (in.time == 0) whole("the time limit is 0, which wins the level on its first frame (untimed levels say -1)");

    int players = 0, cages = 0, bosses = 0, captives = 0;
    int startc = -1, startr = -1;
    // Cells are scanned column by column, so the first start in that order is the one used and the
    // later ones are reported.
    for (int c = 0; c < in.width; ++c) {
        for (int r = 0; r < in.height; ++r) {
            const int code = in.at(c, r).code;
            if (code == 0) continue;
            if (!KnownCode(code)) {
                at(c, r, "object code " + std::to_string(code) + " is not one the game knows");
                continue;
            }
            if (code == code::player) {
                if (++players == 1) {
                    startc = c;
                    startr = r;
                } else {
                    at(c, r, "a second player start (the first is at " + in.where(startc, startr) + ")");
                }
            }
            if (code == code::cage) ++cages;
            if (code == code::boss) ++bosses;
            if (code == code::captive) {
                ++captives;
                if (captives > kMaxCaptives)
                    at(c, r, "captive number " + std::to_string(captives) + " has no accessory to wear (at most " +
                                 std::to_string(kMaxCaptives) + " captives)");
                // The centre 32r + 16 lies under 200 for rows 0 to 5; row 6's centre is 208.
                if (in.number == 1 && static_cast<float>(32 * r + 16) < kUfoY)
                    at(c, r, "this captive stands above the UFO's path (y 200) and vanishes on the first frame; use row 6 or lower");
            }
        }
    }
    if (players == 0) whole("there is no player start");
    // A level with a positive time limit counts as winnable even without a cage or boss.
    if (cages == 0 && bosses == 0 && in.time <= 0)
        whole("the level cannot be won: it has no cage, no boss and no time limit");

    bool startok = false;
    if (players >= 1) {
        const CheckCell& here = in.at(startc, startr);
        // The cell below must have a solid top-left or top-right quarter (bits 1 and 2).
        const bool below_solid = startr + 1 < in.height && (in.at(startc, startr + 1).quarters & 3) != 0;
        if (here.quarters != 0 || here.kind != 0)
            at(startc, startr, "the player start must be an open cell (not solid, water or hazard)");
        else if (!below_solid)
            at(startc, startr, "the player start has no floor below it");
        else
            startok = true;
    }

    // Elevators: they must turn somewhere and never leave the map.
    const std::vector<ElevatorTrack> tracks = TrackElevators(in, 4000);
    // Each elevator reports at most one problem: leaving the map, never moving, or the first path
    // point inside a fully solid cell.
    World world(in);
    for (const ElevatorTrack& t : tracks) {
        const std::string what = t.vertical ? "vertical elevator" : "horizontal elevator";
        if (t.left_map) {
            at(t.c, t.r, "this " + what + " meets no stop in its path and leaves the map");
            continue;
        }
        if (!t.moved) {
            at(t.c, t.r, "this " + what + " never moves: a stop or elevator right beside it turns it every frame");
            continue;
        }
        for (const auto& [x, y] : t.path) {
            if (world.Collision(x, y, kSolidBlock)) {
                at(t.c, t.r, "this " + what + " passes through solid ground at " +
                                 in.where(Trunc(x) / 32, Trunc(y) / 32));
                break;
            }
        }
    }

    if (startok) {
        Search search(in, physics, tracks);
        search.run(startc, startr);
        for (const Target& t : search.targets) {
            // Vehicles are only a way to reach other targets, so an unreached one is not reported.
            if (t.found || t.code == code::vehicle0 || t.code == code::vehicle1) continue;
            at(t.c, t.r, "the pibbit cannot get to this " + CodeName(t.code) + " from its start");
        }
        if (reach) {
            *reach = search.reach_;
            // The elevator paths are added after the copy, so the caller sees the reach bits and
            // every track together.
            for (const ElevatorTrack& t : tracks) reach->elevator_paths.push_back(t.path);
        }
    }
    return problems;
}

}  // namespace levels
