#include "check_search.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "shared/level_source.hpp"

namespace levels::detail {

bool IsVehicle(int code) { return code == code::vehicle0 || code == code::vehicle1; }

Search::Search(const CheckInput& in, const Physics& p, const std::vector<ElevatorTrack>& elevators, const Margins& m,
               float impulse)
    : in_(in), p_(p), m_(m), world_(in), short_(world_, p, impulse > 0 ? impulse : p.jump), full_(world_, p), mover_(&short_),
      elevators_(elevators) {
    reach_.width = in.width;
    reach_.height = in.height;
    reach_.cells.assign(static_cast<size_t>(in.width) * in.height, 0);
    near_.resize(static_cast<size_t>(in.width) * in.height);
    elevator_zone_.assign(static_cast<size_t>(in.width) * in.height, -1);
    for (int r = 0; r < in.height; ++r)
        for (int c = 0; c < in.width; ++c) addtarget(c, r, in.at(c, r).code);
    for (size_t e = 0; e < elevators_.size(); ++e) {
        if (static_cast<int>(e) == m_.without_elevator) continue;
        for (const auto& [ex, ey] : elevators_[e].path) {
            for (int dx : {-31, 0, 31})
                for (int dy : {-7, 0, 7}) {
                    const int c = Trunc((ex + static_cast<float>(dx)) / kCell), r = Trunc((ey + static_cast<float>(dy)) / kCell);
                    if (c >= 0 && r >= 0 && c < in.width && r < in.height)
                        elevator_zone_[static_cast<size_t>(r) * in.width + c] = static_cast<int>(e);
                }
        }
    }
    for (const ElevatorTrack& t : elevators_) lifts_.push_back(LiftOf(t));
}

void Search::run(int startc, int startr) {
    Body b;
    b.x = static_cast<float>(32 * startc + 16);
    b.y = static_cast<float>(32 * startr + 16);
    // The first frames settle the pibbit on its floor.
    for (int i = 0; i < 8; ++i) {
        visit(b);
        mover_->frame(b, 0, 0, false);
    }
    if (mover_->standing(b)) addstanding(b.x, b.y);
    drain();
}

void Search::relax() {
    const std::vector<Place> closure(expanded_.begin() + static_cast<long>(relaxed_upto_), expanded_.end());
    relaxed_upto_ = expanded_.size();
    const Margins kept = m_;
    for (Rule rule : {Rule::Deadly, Rule::Height, Rule::Window, Rule::Hazard, Rule::Timing, Rule::Several}) {
        if (rule == Rule::Deadly && !kept.deadly) continue;
        m_ = kept;
        if (rule == Rule::Height || rule == Rule::Several) m_.height = false;
        if (rule == Rule::Window || rule == Rule::Several) m_.window = false;
        if (rule == Rule::Deadly || rule == Rule::Window || rule == Rule::Several) m_.deadly = false;
        if (rule == Rule::Hazard || rule == Rule::Several) m_.hazard = false;
        if (rule == Rule::Timing || rule == Rule::Several) m_.timing = false;
        mover_ = m_.height ? &short_ : &full_;
        rule_ = rule;
        relaxing_ = true;
        for (const Place& place : closure) expand(place);
    }
    m_ = kept;
    mover_ = &short_;
    relaxing_ = false;
    drain();
}

bool Search::boards(float x, float y, bool water, int e) {
    stop_at_lift_ = e;
    if (water)
        addwater(x, y);
    else
        addstanding(x, y);
    drain();
    return rode_.count(e) > 0;
}

std::vector<int> Search::walkon(float x, float y, int dir, int e) {
    Body w;
    w.x = x;
    w.y = y;
    std::set<int> frames;
    for (int f = 0; f < 40; ++f) {
        const float before = w.x;
        mover_->frame(w, dir, 0, false);
        if (w.x == before || mover_->inwater(w) || world_.Collision(w.x, w.y, kHazard)) break;
        if (mover_->standing(w)) continue;
        const Outcome o = play(Start{true, w, -1, -1}, [dir](int) { return dir; }, [](int) { return false; });
        const int n = lifts_[static_cast<size_t>(e)].period;
        for (const auto& [lift, t] : o.boardings)
            if (lift == e && t != kAnyTime) frames.insert(n > 0 ? ((t % n) + n) % n : t);
        break;
    }
    return {frames.begin(), frames.end()};
}

Search::Lift Search::LiftOf(const ElevatorTrack& t) {
    Lift l;
    const auto& p = t.path;
    if (p.empty()) return l;
    l.x0 = l.x1 = p[0].first;
    l.y0 = l.y1 = p[0].second;
    for (const auto& [x, y] : p) {
        l.x0 = std::min(l.x0, x);
        l.x1 = std::max(l.x1, x);
        l.y0 = std::min(l.y0, y);
        l.y1 = std::max(l.y1, y);
    }
    for (size_t k = 2; k + 1 < p.size(); ++k)
        if (p[k] == p[0] && p[k + 1] == p[1]) {
            l.period = static_cast<int>(k);
            break;
        }
    return l;
}

// The elevator's path index at a frame of the level's clock, or -1.
int Search::when(int e, int frame) const {
    const int n = static_cast<int>(elevators_[e].path.size());
    const int period = lifts_[e].period;
    if (period > 0) return ((frame % period) + period) % period;
    return frame >= 0 && frame < n ? frame : -1;
}

void Search::addtarget(int c, int r, int code) {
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
    target_via.push_back(-1);
    const int rc = (t.hw + 31) / 32 + 1, rr = (t.hh + 31) / 32 + 1;
    const int tc = Trunc(t.x) / 32, tr = Trunc(t.y) / 32;
    for (int y = tr - rr; y <= tr + rr; ++y)
        for (int x = tc - rc; x <= tc + rc; ++x)
            if (x >= 0 && y >= 0 && x < in_.width && y < in_.height)
                near_[static_cast<size_t>(y) * in_.width + x].push_back(index);
}

int Search::cellof(float x, float y) const {
    if (x < 0 || y < 0) return -1;
    const int c = Trunc(x) / 32, r = Trunc(y) / 32;
    if (c >= in_.width || r >= in_.height) return -1;
    return r * in_.width + c;
}

void Search::touch(int i) {
    Target& t = targets[i];
    if (i == m_.without_vehicle) return;
    if (t.found) return;
    if (t.code == code::vehicle0 || t.code == code::vehicle1) {
        ride_.push_back(Place{2, t.x, t.y, i, via()});
        vehicles_ridden.push_back(i);
    }
    t.found = true;
    target_via[static_cast<size_t>(i)] = via();
}

// The pibbit is at (x, y) during some frame; a move with margins notes
// what it touches and decides later whether it counts.
void Search::visit(const Body& b, uint8_t how, Outcome* note) {
    const int cell = cellof(b.x, b.y);
    if (cell < 0) return;
    reach_.cells[cell] |= how;
    for (int i : near_[cell]) {
        Target& t = targets[i];
        if (!InCollBox(Trunc(b.x), Trunc(b.y), Trunc(t.x), Trunc(t.y), t.hw, t.hh)) continue;
        if (note)
            note->touched.push_back(i);
        else
            touch(i);
    }
}

void Search::addstanding(float x, float y) {
    if (y < 0) return;  // on top of the map's ceiling: no way on from there
    const auto key = std::make_pair(Trunc(x) / 12, Trunc(y));
    if (!stood_.insert(key).second) return;

    const int cell = cellof(x, y);
    if (cell >= 0) reach_.cells[cell] |= 2;
    stand_.push_back(Place{0, x, y, 0, via(true)});
}

void Search::addwater(float x, float y) {
    const int cell = cellof(x, y);
    if (cell < 0 || !wet_.insert(cell).second) return;
    water_.push_back(Place{1, x, y, cell, via(true)});
}

void Search::addlift(int e) {
    if (e >= 0 && rode_.insert(e).second) {
        const auto& at = elevators_[static_cast<size_t>(e)].path;
        lift_.push_back(Place{3, at.empty() ? 0 : at[0].first, at.empty() ? 0 : at[0].second, e, via(true)});
    }
}

// With timing: the elevators the falling body meets this frame. From an
// elevator (t0 set) the clock is known and the first one met carries it;
// from still ground every frame of an elevator's round that meets the
// body is noted as a take-off frame.
bool Search::meet(const Body& b, int f, const Start& s, Outcome& o) const {
    const int bx = Trunc(b.x), feet = Trunc(b.y + 16);
    for (size_t k = 0; k < elevators_.size(); ++k) {
        const int e = static_cast<int>(k);
        if (e == s.self || e == m_.without_elevator) continue;
        const Lift& l = lifts_[k];
        if (b.x <= l.x0 - 32 || b.x >= l.x1 + 32 || b.y + 16 <= l.y0 - 8 || b.y + 16 >= l.y1 + 8) continue;
        const auto& path = elevators_[k].path;
        auto contact = [&](int i) {
            return InCollBox(bx, feet, Trunc(path[i].first), Trunc(path[i].second), 32, 8);
        };
        if (s.t0 >= 0) {
            const int i = when(e, s.t0 + 1 + f);
            if (i >= 0 && contact(i)) {
                o.lift = e;
                return true;
            }
            continue;
        }
        const int n = l.period > 0 ? l.period : static_cast<int>(path.size());
        for (int i = 0; i < n; ++i)
            if (contact(i)) o.boardings.emplace_back(e, i - 1 - f);
    }
    return false;
}

// Plays a body forward until it stands, swims, lands on an elevator or dies.
// control(frame) gives the direction held; jumpheld(frame) the jump key.
template <class Dir, class Held>
Search::Outcome Search::play(const Start& s, Dir dir, Held held, int first_frame_standing_ok) {
    Outcome o;
    Outcome* note = m_.on ? &o : nullptr;
    Body b = s.b;
    for (int f = 0; f < 400; ++f) {
        mover_->frame(b, dir(f), 0, held(f));
        o.at = b;
        if (world_.below(b.y)) {
            o.end = End::Dead;
            return o;
        }
        if (b.y < -kCell) return o;  // through the top of the map
        visit(b, 1, note);
        if (world_.Collision(b.x, b.y, kHazard)) {
            o.end = End::Dead;
            return o;
        }
        if (mover_->inwater(b)) {
            if (!m_.on) addwater(b.x, b.y);
            o.end = End::Water;
            return o;
        }
        if (b.yspeed >= 0) {
            if (!m_.on || !m_.timing) {
                const int zone = cellof(b.x, b.y + 16);
                if (zone >= 0 && elevator_zone_[zone] >= 0 && elevator_zone_[zone] != s.self) {
                    if (!m_.on)
                    {
                        addlift(elevator_zone_[zone]);
                        boarded_now_.push_back(elevator_zone_[zone]);
                    }
                    else
                        o.boardings.emplace_back(elevator_zone_[zone], kAnyTime);
                }
            } else if (meet(b, f, s, o)) {
                o.end = End::Lift;
                return o;
            }
        }
        if (f >= first_frame_standing_ok && mover_->standing(b)) {
            if (!m_.on) addstanding(b.x, b.y);
            o.end = End::Stood;
            return o;
        }
    }
    return o;
}

// Elevators met from still ground: boarded when kWindow take-off frames in
// a row meet them (or at once without timing).
void Search::board(const Outcome& o, bool windowed) {
    // A wider window than the plain one asks for a jump: a walk does not count.
    if (m_.board_window > kWindow && !windowed) return;
    std::map<int, std::vector<int>> frames;
    for (const auto& [e, t] : o.boardings) {
        if (rode_.count(e)) continue;
        if (t == kAnyTime) {
            addlift(e);
            continue;
        }
        const int period = lifts_[e].period;
        frames[e].push_back(period > 0 ? ((t % period) + period) % period : t);
    }
    for (auto& [e, ts] : frames) {
        std::sort(ts.begin(), ts.end());
        ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
        const int period = lifts_[e].period;
        if (period > 0) {  // a run may go round the end of the period
            const size_t n = ts.size();
            for (size_t i = 0; i < n; ++i) ts.push_back(ts[i] + period);
        }
        int run = 0;
        for (size_t i = 0; i < ts.size(); ++i) {
            run = i > 0 && ts[i] == ts[i - 1] + 1 ? run + 1 : 1;
            if (run >= m_.board_window) {
                addlift(e);
                break;
            }
        }
    }
}

bool Search::novel(const Outcome& o) const {
    for (int i : o.touched)
        if (!targets[i].found && i != m_.without_vehicle) return true;
    switch (o.end) {
    case End::Stood: return o.at.y >= 0 && !stood(o.at.x, o.at.y);
    case End::Water: {
        const int cell = cellof(o.at.x, o.at.y);
        return cell >= 0 && !wet_.count(cell);
    }
    case End::Lift: return !rode_.count(o.lift);
    default: return false;
    }
}

// Two moves end in the same place: the same floor with no gap or wall
// between, water, or the same elevator.
bool Search::same(const Outcome& a, const Outcome& b) const {
    if (a.end != b.end) return false;
    if (a.end == End::Water) return true;
    if (a.end == End::Lift) return a.lift == b.lift;
    if (a.end != End::Stood || Trunc(a.at.y) != Trunc(b.at.y)) return false;
    const float y = a.at.y, x0 = std::min(a.at.x, b.at.x), x1 = std::max(a.at.x, b.at.x);
    for (float x = x0;; x = std::min(x + 4, x1)) {
        if (!world_.wallcollide(3, x, y, kSolidQuarter, 0) || world_.Collision(x, y, kSolidBlock) ||
            world_.Collision(x, y, kHazard))
            return false;
        if (x >= x1) return true;
    }
}

void Search::settle(const Outcome& o, bool land, const std::vector<int>& touched) {
    for (int i : touched) touch(i);
    if (!land) return;
    if (o.end == End::Stood) addstanding(o.at.x, o.at.y);
    if (o.end == End::Water) addwater(o.at.x, o.at.y);
    if (o.end == End::Lift) addlift(o.lift);
}

// One move from a take-off. start(k) gives the take-off k frames later
// (k < 0: earlier) along the run or the ride; windowed moves count only
// where kWindow take-offs in a row all end the same way.
template <class StartAt, class Dir, class Held>
void Search::attempt(StartAt start, Dir dir, Held held, int first_frame_standing_ok, bool windowed) {
    const Start s0 = start(0);
    const Outcome o = play(s0, dir, held, first_frame_standing_ok);
    if (!m_.on) {
        // The place a move ends when it misses the elevators it could catch.
        for (int e : boarded_now_) {
            auto& ends = missed[e];
            if (o.end == End::Dead) ends.insert({-1, -1});
            if ((o.end == End::Stood || o.end == End::Water) && ends.size() < 16)
                ends.insert({o.end == End::Water ? -2 - Trunc(o.at.x) : Trunc(o.at.x), Trunc(o.at.y)});
        }
        boarded_now_.clear();
        return;
    }
    move_via_ = -1;
    move_ = &o;
    move_from_ = s0.b;
    move_frames_ = 0;
    decide(o, start, dir, held, first_frame_standing_ok, windowed);
    move_ = nullptr;
}

template <class StartAt, class Dir, class Held>
void Search::decide(const Outcome& o, StartAt start, Dir dir, Held held, int first_frame_standing_ok, bool windowed) {
    board(o, windowed);
    if (!novel(o)) return;
    constexpr int kFirst = -(kWindow - 1), kLast = kWindow + 2;  // take-offs tried for the plain window
    struct Member {
        int state = 0;  // 0 untried, 1 played, 2 no take-off
        bool doom = false;
        Outcome got;
    };
    std::map<int, Member> members;
    members[0].state = 1;
    members[0].got = o;
    auto member = [&](int k) -> const Outcome* {
        Member& m = members[k];
        if (m.state == 0) {
            const Start s = start(k);
            m.state = 2;
            m.doom = s.doom;
            if (s.ok) {
                m.got = play(s, dir, held, first_frame_standing_ok);
                m.state = 1;
            }
        }
        return m.state == 1 ? &m.got : nullptr;
    };
    // Whether the take-off k, beside a window, costs a life.
    auto doomed = [&](int k) {
        const Outcome* m = member(k);
        return m ? m->end == End::Dead : members[k].doom;
    };
    auto good = [&](const Outcome* m) { return m && (!m_.hazard || m->safe()); };
    if (!m_.window || !windowed) {
        if (relaxing_ && rule_ == Rule::Window && windowed) {
            // How many take-offs in a row around this one end here.
            move_frames_ = 1;
            for (int k = -1; k >= kFirst && good(member(k)) && same(*member(k), o); --k) ++move_frames_;
            for (int k = 1; k <= kLast && good(member(k)) && same(*member(k), o); ++k) ++move_frames_;
        }
        settle(o, true, o.safe() || !m_.hazard ? o.touched : std::vector<int>{});
        return;
    }
    bool land = false;
    std::vector<int> touched;
    for (int w = kFirst; w + kWindow - 1 <= kLast; ++w) {
        std::vector<int> common = o.touched;
        bool all = true, alike = o.safe();
        for (int k = w; k < w + kWindow && all; ++k) {
            const Outcome* m = member(k);
            if (!good(m)) {
                all = false;
                break;
            }
            alike = alike && same(*m, o);
            std::vector<int> keep;
            for (int t : common)
                if (std::find(m->touched.begin(), m->touched.end(), t) != m->touched.end()) keep.push_back(t);
            common.swap(keep);
        }
        if (!all) continue;
        if (alike && o.end == End::Lift && shape_.e >= 0 && !everyround(o.lift)) alike = false;
        land = land || alike;
        touched.insert(touched.end(), common.begin(), common.end());
        if (land) break;
    }
    const bool deadly_rule = m_.deadly || (relaxing_ && rule_ == Rule::Deadly);
    if (land && windowed && deadly_rule) {
        // The take-offs in a row around this one that end the same way; a
        // jump with a deadly take-off beside them needs kDeadlyWindow.
        auto alike = [&](int k) {
            const Outcome* m = member(k);
            return good(m) && m->safe() && same(*m, o);
        };
        const int cap = std::max(m_.window_cap, kDeadlyWindow);
        int lo = 0, hi = 0;
        while (hi - lo + 1 < cap && alike(lo - 1)) --lo;
        while (hi - lo + 1 < cap && alike(hi + 1)) ++hi;
        const int frames = hi - lo + 1;
        const bool deadly = frames < cap && (doomed(lo - 1) || doomed(hi + 1));
        if (deadly && frames < kDeadlyWindow) {
            if (m_.deadly) {
                land = false;
                touched.clear();
            }
            move_frames_ = frames;
        } else if (deadly && !relaxing_ && (tightest_deadly < 0 || frames < tightest_deadly)) {
            tightest_deadly = frames;
        }
    }
    settle(o, land, touched);
}

template <class Dir, class Held>
void Search::move(const Body& b, Dir dir, Held held, int first_frame_standing_ok, int t0, int self) {
    attempt([&](int) { return Start{true, b, t0, self}; }, dir, held, first_frame_standing_ok, false);
}

// Jumps from a body that has just left the ground: the direction held from
// the start or from the top of the rise, for the whole jump or only the
// first part of it, with the key held or let go early.
template <class StartAt>
void Search::jumps(StartAt start, int run) {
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
            attempt(
                start, [&](int f) { return f >= sh.from && f < sh.until ? sh.dir : 0; },
                [&](int f) { return f < release; }, 1, true);
}

// Where the pibbit is after running k frames from b (k < 0: the other
// way), while it stays on the same floor.
Search::RunUp Search::runfrom(const Body& b, int dir, int frames) {
    RunUp run;
    Body w = b;
    for (int k = 0; k < frames; ++k) {
        const float before = w.x;
        mover_->frame(w, dir, 0, false);
        if (world_.Collision(w.x, w.y, kHazard)) {
            run.doom = true;
            break;
        }
        if (w.x == before || w.y != b.y || mover_->inwater(w)) break;
        if (!mover_->standing(w)) {
            // off the edge: where a late jump goes
            if (m_.on) run.doom = play(Start{true, w, -1, -1}, [dir](int) { return dir; }, [](int) { return false; }).end == End::Dead;
            break;
        }
        run.xs.push_back(w.x);
    }
    return run;
}

void Search::fromstanding(float x, float y) {
    Body b;
    b.x = x;
    b.y = y;
    // A jump: the standing frame sets the run speed, the press lifts off.
    RunUp ahead[2];
    bool ran[2] = {false, false};
    auto along = [&](int dir) -> const RunUp& {
        const int i = dir > 0 ? 1 : 0;
        if (!ran[i]) ahead[i] = runfrom(b, dir, (m_.deadly || relaxing_ ? std::max(m_.window_cap, kDeadlyWindow) : kWindow) + 2);
        ran[i] = true;
        return ahead[i];
    };
    for (int d : {-1, 0, 1}) {
        const int a = d != 0 ? d : 1;
        auto start = [&, d, a](int k) {
            Start s;
            s.b = b;
            if (k != 0) {
                const RunUp& run = along(k > 0 ? a : -a);
                const size_t i = static_cast<size_t>(std::abs(k) - 1);
                if (i >= run.xs.size()) {
                    s.doom = run.doom;
                    return s;
                }
                s.b.x = run.xs[i];
            }
            s.ok = true;
            s.b.xspeed = static_cast<float>(d) * p_.speed;
            mover_->jump(s.b);
            return s;
        };
        jumps(start, d);
    }
    // Walking: a step of half a cell, or off the ledge and down.
    for (int d : {-1, 1}) {
        Body w = b;
        for (int f = 0; f < 40; ++f) {
            mover_->frame(w, d, 0, false);
            const bool hazard = world_.Collision(w.x, w.y, kHazard);
            if (!m_.on || !m_.hazard || !hazard) visit(w);
            if (hazard) break;
            if (mover_->inwater(w)) {
                addwater(w.x, w.y);
                break;
            }
            if (!mover_->standing(w)) {
                // off a ledge: drift on, drop straight, or turn back under it
                for (int hold : {d, 0, -d}) move(w, [&](int) { return hold; }, [](int) { return false; });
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

bool Search::waterat(int c, int r) const {
    return c >= 0 && r >= 0 && c < in_.width && r < in_.height && in_.at(c, r).kind == 2 &&
           in_.at(c, r).quarters != 15;
}

bool Search::airat(int c, int r) const {
    if (c < 0 || c >= in_.width) return false;
    if (r < 0) return false;
    if (r >= in_.height) return true;
    const CheckCell& cell = in_.at(c, r);
    return cell.kind != 2 && (cell.quarters & 12) == 0;
}

// A body of water: every cell within breath of the surface, and leaps out.
void Search::swim(int entry) {
    const int w = in_.width;
    // The connected water around the entry.
    std::vector<int> body;
    std::set<int> inbody;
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
    for (const auto& [cell, d] : flood({entry}, full, true))
        if (breathe(cell) || cell == entry) breaths.push_back(cell);
    const std::map<int, int> dist = flood(breaths, half, false);
    for (const auto& [cell, d] : dist) {
        wet_.insert(cell);
        Body b;
        b.x = static_cast<float>(32 * (cell % w) + 16);
        b.y = static_cast<float>(32 * (cell / w) + 16);
        visit(b, 4);
        if (!breathe(cell)) continue;
        // Surfacing: the centre leaves the water and the leap follows; the
        // pibbit may surface anywhere along the surface.
        for (float off : {-10.0f, 0.0f, 10.0f}) {
            for (int d : {-1, 0, 1}) {
                auto start = [&, off, d](int k) {
                    Start s;
                    s.b.x = b.x + off + 2.5f * static_cast<float>(k);
                    s.b.y = static_cast<float>(32 * (cell / w)) - 1;
                    s.b.yspeed = -mover_->impulse();
                    s.b.jumpdelay = 0;
                    s.b.xspeed = static_cast<float>(d) * p_.speed;
                    s.ok = k == 0 || (world_.Collision(s.b.x, s.b.y + 2, kWater) &&
                                      !world_.wallcollide(0, s.b.x, s.b.y, kSolidBlock, 0) &&
                                      !world_.wallcollide(1, s.b.x, s.b.y, kSolidBlock, 0));
                    return s;
                };
                for (int until : {1 << 20, 20})
                    attempt(start, [&](int f) { return f < until ? d : 0; }, [](int) { return true; }, 1, true);
            }
        }
    }
}

bool Search::flyable(int c, int r, int rider_row) const {
    auto clear = [&](int x, int y) {
        if (x < 0 || x >= in_.width || y < 0 || y >= in_.height) return false;
        const CheckCell& cell = in_.at(x, y);
        return cell.quarters == 0 && cell.kind == 0;
    };
    return clear(c, r) && clear(c, r + rider_row);
}

// Riding a vehicle: every open cell it can be steered to, and jumps off.
void Search::fly(int target) {
    const Target& t = targets[target];
    const int k = t.code - code::vehicle0;
    const float seat = p_.seat_y[k];
    const int rider_row = seat >= 16 ? 1 : (seat <= -16 ? -1 : 0);
    const int w = in_.width;
    std::set<int> seen;
    std::deque<int> q;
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
            Body j = b;
            j.xspeed = 0;
            j.yspeed = -mover_->impulse();
            j.jumpdelay = 0;
            move(j, [&](int) { return d; }, [](int) { return true; }, 1);
            Body drop = b;
            drop.xspeed = 0;
            drop.yspeed = 0;
            move(drop, [&](int) { return d; }, [](int) { return false; }, 1);
        }
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int n = (r + dr) * w + c + dc;
            if (!flyable(c + dc, r + dr, rider_row) || !seen.insert(n).second) continue;
            q.push_back(n);
        }
    }
}

// Standing on an elevator somewhere along its path. With timing the
// clock counts: the pibbit rides round and leaves at any frame of it.
void Search::ride(int e) {
    const auto& path = elevators_[e].path;
    const bool timed = m_.on && m_.timing;
    const int self = e;
    // With timing: one round of this elevator, and a jump to another one
    // must work in every round until all are back in step (their phases
    // differ from round to round), within the track.
    int n = static_cast<int>(path.size());
    if (timed) {
        long all = 1;
        for (const Lift& l : lifts_)
            if (l.period > 0 && all < n) all = std::lcm(all, static_cast<long>(l.period));
        for (const Lift& l : lifts_)
            if (l.period == 0) all = n;
        const int round = lifts_[e].period > 0 ? lifts_[e].period : std::max(n, 1);
        shape_.rounds = static_cast<int>(std::min<long>(all, n) / round);
        shape_.round = round;
        n = round;
    }
    const int step = timed ? kWindow : 8;
    for (int i = 0; i < n; i += step) {
        const auto [ex, ey] = path[static_cast<size_t>(i)];
        const int t0 = timed ? i : -1;
        for (float off : {-20.0f, 0.0f, 20.0f}) {
            auto at = [&, off, i](int k) {
                Start s;
                const int j = timed ? when(e, i + k) : (k == 0 ? i : -1);
                if (j < 0) return s;
                s.b.x = path[static_cast<size_t>(j)].first + off;
                s.b.y = path[static_cast<size_t>(j)].second - 16;
                s.t0 = timed ? i + k : -1;
                s.self = self;
                s.ok = !world_.wallcollide(0, s.b.x, s.b.y, kSolidBlock, 0) &&
                       !world_.wallcollide(1, s.b.x, s.b.y, kSolidBlock, 0);
                return s;
            };
            const Start here = at(0);
            visit(here.b);
            if (!here.ok) continue;
            for (int d : {-1, 0, 1}) {
                auto start = [&, d](int k) {
                    Start s = at(k);
                    s.b.xspeed = static_cast<float>(d) * p_.speed;
                    mover_->jump(s.b);
                    return s;
                };
                for (int until : {1 << 20, 16}) {
                    shape_.e = timed ? e : -1;
                    shape_.off = off;
                    shape_.d = d;
                    shape_.until = until;
                    attempt(start, [&](int f) { return f < until ? d : 0; }, [](int) { return true; }, 1, true);
                    shape_.e = -1;
                }
            }
        }
        // walking off either end
        for (int d : {-1, 1}) {
            Body b;
            b.x = ex + static_cast<float>(d) * 40;
            b.y = ey - 16;
            move(b, [&](int) { return d; }, [](int) { return false; }, 1, t0, self);
        }
    }
}

// Whether the jump off the ridden elevator lands on elevator `to` within
// kWindow take-off frames in a row in every round.
bool Search::everyround(int to) {
    const RideShape sh = shape_;
    const auto key = std::make_tuple(sh.e, to, Trunc(sh.off), sh.d, sh.until);
    if (auto it = everyround_.find(key); it != everyround_.end()) return it->second;
    const auto& path = elevators_[static_cast<size_t>(sh.e)].path;
    std::map<int, bool> got;
    auto lands = [&](int t) {
        if (auto it = got.find(t); it != got.end()) return it->second;
        Start s;
        const int j = when(sh.e, t);
        bool ok = false;
        if (j >= 0) {
            s.b.x = path[static_cast<size_t>(j)].first + sh.off;
            s.b.y = path[static_cast<size_t>(j)].second - 16;
            s.b.xspeed = static_cast<float>(sh.d) * p_.speed;
            mover_->jump(s.b);
            s.t0 = t;
            s.self = sh.e;
            s.ok = true;
            if (!world_.wallcollide(0, s.b.x, s.b.y, kSolidBlock, 0) && !world_.wallcollide(1, s.b.x, s.b.y, kSolidBlock, 0)) {
                Outcome o = play(s, [&](int f) { return f < sh.until ? sh.d : 0; }, [](int) { return true; }, 1);
                ok = o.end == End::Lift && o.lift == to;
            }
        }
        got[t] = ok;
        return ok;
    };
    bool all = true;
    for (int k = 1; k < sh.rounds && all; ++k) {
        bool found = false;
        for (int t = k * sh.round; t < (k + 1) * sh.round && !found; t += kWindow) {
            if (!lands(t)) continue;
            int lo = t, hi = t;
            while (hi - lo + 1 < kWindow && lands(lo - 1)) --lo;
            while (hi - lo + 1 < kWindow && lands(hi + 1)) ++hi;
            found = hi - lo + 1 >= kWindow;
        }
        all = found;
    }
    everyround_[key] = all;
    return all;
}

void Search::drain() {
    while (!stand_.empty() || !water_.empty() || !ride_.empty() || !lift_.empty()) {
        if (stop_at_lift_ >= 0 && rode_.count(stop_at_lift_)) return;
        std::deque<Place>& q = !stand_.empty() ? stand_ : !water_.empty() ? water_ : !ride_.empty() ? ride_ : lift_;
        const Place place = q.front();
        q.pop_front();
        if (m_.on && !relaxing_) expanded_.push_back(place);
        expand(place);
    }
}

void Search::expand(const Place& place) {
    from_ = place;
    switch (place.kind) {
    case 0: fromstanding(place.x, place.y); break;
    case 1: swim(place.id); break;
    case 2: fly(place.id); break;
    default: ride(place.id); break;
    }
}

// The breach a new place or target comes after: while relaxing, the move
// that reached it (made once per move); else that of the place gone on from.
int Search::via(bool place) {
    if (!relaxing_) return from_.via;
    if (move_via_ >= 0) breaches[static_cast<size_t>(move_via_)].place |= place;
    if (move_via_ < 0) {
        Breach b;
        b.rule = rule_;
        b.after = from_.via;
        b.fromx = move_ ? move_from_.x : from_.x;
        b.fromy = move_ ? move_from_.y : from_.y;
        b.tox = move_ ? move_->at.x : from_.x;
        b.toy = move_ ? move_->at.y : from_.y;
        b.frames = move_frames_;
        if (move_ && move_->end == End::Lift) b.lift = move_->lift;
        if (move_ && move_->end != End::Lift && !move_->boardings.empty()) b.lift = move_->boardings[0].first;
        b.place = place;
        move_via_ = static_cast<int>(breaches.size());
        breaches.push_back(b);
    }
    return move_via_;
}
}  // namespace levels::detail
