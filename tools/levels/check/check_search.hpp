// The reach search: where the pibbit can get to from its start, played with
// the movement model over many jumps and walks, swimming, riding vehicles
// and elevators; with margins, what it reaches with room to spare, and the
// moves that lack it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "check_types.hpp"
#include "check_world.hpp"

namespace levels::detail {

// Something the search looks for: touched when the pibbit's truncated centre
// comes within the box.
struct Target {
    int c = 0, r = 0;
    int code = 0;
    int hw = 32, hh = 32;  // half sizes of the box around (x, y)
    float x = 0, y = 0;
    bool found = false;
};

bool IsVehicle(int code);

constexpr float kHeightMargin = 8;  // pixels of a jump a needed move may not use
constexpr int kWindow = 6;          // frames in a row a needed jump must work from
constexpr int kDeadlyWindow = 20;   // the same for a jump whose miss costs a life
constexpr int kAnyTime = -(1 << 30);

// What a move must leave to spare before the search counts it as part of
// the way. Off: the plain estimate, where a move counts when it works at all.
struct Margins {
    bool on = false;
    bool height = true;   // jumps and leaps rise kHeightMargin less than the game's
    bool window = true;   // a jump counts when it works from kWindow take-offs in a row
    bool hazard = true;   // nothing touched on a move that ends in a hazard counts
    bool timing = true;   // elevators are met where they are at that frame
    // A jump where a take-off just before or after its window costs a life
    // counts when kDeadlyWindow take-offs in a row work.
    bool deadly = false;
    int window_cap = kDeadlyWindow;  // take-offs in a row measured at most
    int board_window = kWindow;      // take-off frames in a row that catch an elevator from still ground
    int without_vehicle = -1;   // a vehicle (target index) left out
    int without_elevator = -1;  // an elevator left out
};

class Search {
public:
    Search(const CheckInput& in, const Physics& p, const std::vector<ElevatorTrack>& elevators, const Margins& m = {},
           float impulse = 0);

    void run(int startc, int startr);

    // After run with margins: where the way stops, one move more that breaks
    // a single rule (then any) is let through, and the search goes on from
    // there with the margins again. What it reaches so is credited to that
    // move (via), so that a breach names the move and what lies behind it.
    void relax();

    enum class Rule { Height, Window, Hazard, Timing, Deadly, Several };
    // A move of relax that broke a rule.
    struct Breach {
        Rule rule = Rule::Several;
        float fromx = 0, fromy = 0, tox = 0, toy = 0;
        int frames = 0;  // take-offs in a row that worked (Window, Deadly)
        int lift = -1;   // the elevator it caught (Timing)
        int after = -1;  // the breach before it on the way
        bool place = false;  // it got to a new place (else it only touched something)
    };
    std::vector<Breach> breaches;
    std::vector<int> target_via;  // per target: the breach it came after, -1 none

    bool stood(float x, float y) const { return stood_.count(std::make_pair(Trunc(x) / 12, Trunc(y))) > 0; }
    const std::set<int>& elevators_ridden() const { return rode_; }

    std::vector<Target> targets;
    std::vector<int> vehicles_ridden;  // target indices, in the order first reached
    // Without margins, per elevator: where moves that could catch it end when
    // they miss it, (x, y) standing, (-2 - x, y) swimming, (-1, -1) dead.
    std::map<int, std::set<std::pair<int, int>>> missed;

    // Whether the pibbit standing or swimming at (x, y) gets onto elevator e.
    bool boards(float x, float y, bool water, int e);
    // The frames of elevator e's round (its path index) at which the pibbit
    // walking off the floor from (x, y) toward dir lands on it; needs timing.
    std::vector<int> walkon(float x, float y, int dir, int e);
    int period(int e) const { return lifts_[static_cast<size_t>(e)].period; }
    // With the deadly rule: the fewest take-offs in a row of a counted jump
    // whose miss costs a life, -1 none (measured up to window_cap).
    int tightest_deadly = -1;
    Reach reach_;

private:
    enum class End { Stood, Water, Lift, Dead, Lost };

    // Where a move ended and, with margins, what it met on the way.
    struct Outcome {
        End end = End::Lost;
        Body at;
        int lift = -1;                                // the elevator it landed on (timed moves)
        std::vector<int> touched;                     // targets
        std::vector<std::pair<int, int>> boardings;  // elevator, take-off frame that meets it
        bool safe() const { return end == End::Stood || end == End::Water || end == End::Lift; }
    };

    // A take-off: the body as it leaves, and the frame when the level's
    // clock matters (on an elevator), else -1.
    struct Start {
        bool ok = false;
        Body b;
        int t0 = -1;
        int self = -1;  // the elevator it leaves
        bool doom = false;  // no take-off here: running on to it costs a life
    };

    struct Lift {
        int period = 0;  // frames of one round trip; 0 when it never repeats
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };

    static Lift LiftOf(const ElevatorTrack& t);
    int when(int e, int frame) const;
    void addtarget(int c, int r, int code);
    int cellof(float x, float y) const;
    void touch(int i);
    void visit(const Body& b, uint8_t how = 1, Outcome* note = nullptr);
    void addstanding(float x, float y);
    void addwater(float x, float y);
    void addlift(int e);
    bool meet(const Body& b, int f, const Start& s, Outcome& o) const;
    template <class Dir, class Held>
    Outcome play(const Start& s, Dir dir, Held held, int first_frame_standing_ok = 0);
    void board(const Outcome& o, bool windowed);
    bool novel(const Outcome& o) const;
    bool same(const Outcome& a, const Outcome& b) const;
    void settle(const Outcome& o, bool land, const std::vector<int>& touched);
    template <class StartAt, class Dir, class Held>
    void attempt(StartAt start, Dir dir, Held held, int first_frame_standing_ok, bool windowed);
    template <class StartAt, class Dir, class Held>
    void decide(const Outcome& o, StartAt start, Dir dir, Held held, int first_frame_standing_ok, bool windowed);
    template <class Dir, class Held>
    void move(const Body& b, Dir dir, Held held, int first_frame_standing_ok = 0, int t0 = -1, int self = -1);
    template <class StartAt>
    void jumps(StartAt start, int run);
    // Where the pibbit is after each frame of running from b, while it stays
    // on the same floor, and whether running on from there costs a life.
    struct RunUp {
        std::vector<float> xs;
        bool doom = false;
    };
    RunUp runfrom(const Body& b, int dir, int frames);
    void fromstanding(float x, float y);
    bool waterat(int c, int r) const;
    bool airat(int c, int r) const;
    void swim(int entry);
    bool flyable(int c, int r, int rider_row) const;
    void fly(int target);
    void ride(int e);

    // The jump off an elevator being tried, for checking it in other rounds.
    struct RideShape {
        int e = -1;  // the elevator ridden, -1 none
        float off = 0;
        int d = 0, until = 0;
        int round = 0, rounds = 1;
    };
    RideShape shape_;
    std::map<std::tuple<int, int, int, int, int>, bool> everyround_;

    bool everyround(int to);

    const CheckInput& in_;
    const Physics& p_;
    Margins m_;
    World world_;
    Mover short_, full_;
    const Mover* mover_;
    const std::vector<ElevatorTrack>& elevators_;
    std::vector<Lift> lifts_;
    std::vector<std::vector<int>> near_;
    std::vector<int> elevator_zone_;
    std::set<std::pair<int, int>> stood_;
    std::set<int> wet_, rode_;
    // Places still to go on from, each with the breach it came after.
    struct Place {
        int kind = 0;  // 0 standing at (x, y), 1 water cell id, 2 vehicle id, 3 elevator id
        float x = 0, y = 0;
        int id = 0;
        int via = -1;
    };
    std::deque<Place> stand_, water_, ride_, lift_;
    std::vector<Place> expanded_;  // in the order gone on from
    bool relaxing_ = false;
    int stop_at_lift_ = -1;  // drain stops once this elevator is boarded
    std::vector<int> boarded_now_;  // elevators the move being played could catch
    size_t relaxed_upto_ = 0;  // expanded_ before this have been relaxed from
    Rule rule_ = Rule::Several;
    Place from_;            // the place being gone on from
    int move_via_ = -1;     // the breach of the move being settled while relaxing
    const Outcome* move_ = nullptr;  // the move being settled, and where it took off
    Body move_from_;
    int move_frames_ = 0;

    void drain();
    void expand(const Place& place);
    int via(bool place = false);
};

}  // namespace levels::detail
