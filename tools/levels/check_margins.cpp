/*
 * Turns the margin rules into messages. The checker's Search is run again with Margins that demand
 * room to spare, and each target that the plain search reaches but the stricter one loses is
 * traced back to the moves that lack room. Searcher holds what every rerun shares. WayBreaches
 * lets the strict search relax up to three times and words each breach by its rule. MarginBreaches
 * adds checks on the vehicles and elevators the way depends on, rerunning without each one to see
 * what is lost.
 */
#include "check_margins.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "level_source.hpp"

namespace levels {

namespace detail {

// Finds by bisection the impulse whose held rise is kHeightMargin pixels below the full jump's. A
// mid that rises less than wanted raises lo; otherwise hi drops. After 30 halvings lo is returned,
// the largest tried impulse still under the wanted rise; it stays at half the jump if even that
// rises enough.
float ShorterImpulse(const Physics& p) {
    // The rise of a held jump grows with the impulse: halve the interval.
    float lo = p.jump * 0.5f, hi = p.jump;
    const float want = Rise(p, p.jump).rise_pixels - kHeightMargin;
    for (int i = 0; i < 30; ++i) {
        const float mid = (lo + hi) / 2;
        (Rise(p, mid).rise_pixels < want ? lo : hi) = mid;
    }
    return lo;
}

namespace {

std::string Article(const std::string& noun) { return (std::string("aeiou").find(noun[0]) != std::string::npos ? "an " : "a ") + noun; }

// Any code other than vehicle0 is named a cloud.
std::string VehicleName(int code) { return code == code::vehicle0 ? "balloon" : "cloud"; }

// An enemy, portal or boss that starts within about a screen of a cell.
std::pair<int, int> FightingNear(const CheckInput& in, int c, int r) {
    // Scans a box of 15 columns to either side and 8 rows above and below, clipped to the map,
    // from the top row down; the first match is returned, and {-1,-1} means none.
    constexpr int kAcross = 15, kUp = 8;
    for (int y = std::max(0, r - kUp); y <= std::min(in.height - 1, r + kUp); ++y)
        for (int x = std::max(0, c - kAcross); x <= std::min(in.width - 1, c + kAcross); ++x) {
            const int code = in.at(x, y).code;
            if ((code >= code::enemy_first && code <= code::portal_last) || code == code::boss) return {x, y};
        }
    return {-1, -1};
}

}  // namespace

namespace {

// The searches of the margin rules share the start and the jump with margins.
struct Searcher {
    const CheckInput& in;
    const Physics& physics;
    const std::vector<ElevatorTrack>& tracks;
    int startc, startr;
    float shorter;

    // Each call builds and runs a fresh Search. The height margin swaps in the shorter impulse,
    // and the on flag is written into the margins before the run.
    std::unique_ptr<Search> operator()(Margins m, bool on = true) const {
        m.on = on;
        auto s = std::make_unique<Search>(in, physics, tracks, m, m.height ? shorter : physics.jump);
        s->run(startc, startr);
        return s;
    }
};

// What the margins lose of what the plain search reaches, as breaches at
// the moves that lack room; with `deadly` only those of the deadly rule,
// and the tightest deadly window seen (counted or breached) in *tightest.
std::vector<std::string> WayBreaches(const CheckInput& in, const std::vector<ElevatorTrack>& tracks, const Search& plainsearch,
                                     const Searcher& search, bool deadly, int* tightest) {
    const std::vector<Target>& plain = plainsearch.targets;
    std::vector<std::string> out;
    auto here = [&](int c, int r, const std::string& text) { out.push_back(in.where(c, r) + ": " + text); };
    auto cell = [&](float x, float y) { return in.where(std::clamp(Trunc(x) / kCell, 0, in.width - 1), std::clamp(Trunc(y) / kCell, 0, in.height - 1)); };
    Margins margins;
    margins.deadly = deadly;
    if (tightest) margins.window_cap = 3 * kDeadlyWindow;
    const auto full = search(margins);
    if (tightest) *tightest = full->tightest_deadly;

    // What the margins reach, before relax adds to it.
    std::vector<bool> found;
    // The found flags are copied before relax runs, because relax can mark more targets; lost is
    // judged against this copy.
    for (const Target& t : full->targets) found.push_back(t.found);

    std::vector<size_t> lost;
    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i].found && !found[i] && !IsVehicle(plain[i].code)) lost.push_back(i);
    // Each move without room to spare, with what lies behind it.
    std::map<int, std::vector<size_t>> behind;
    // Up to three rounds: each relax lets the search reach further, and each lost target found in
    // a round is charged to every breach on its chain, from target_via through breaches[].after
    // until -1. Targets still unfound after three rounds stay in lost.
    for (int round = 0; round < 3 && !lost.empty(); ++round) {
        full->relax();
        std::vector<size_t> still;
        for (size_t i : lost) {
            if (!full->targets[i].found) {
                still.push_back(i);
                continue;
            }
            for (int via = full->target_via[i]; via >= 0; via = full->breaches[static_cast<size_t>(via)].after)
                behind[via].push_back(i);
        }
        lost.swap(still);
    }
    auto name = [&](size_t i) { return "the " + CodeName(plain[i].code) + " at " + in.where(plain[i].c, plain[i].r); };
    // Breaches come out in the order of their index; the message names ts[0], the first target
    // charged to the breach.
    for (const auto& [via, ts] : behind) {
        const auto& b = full->breaches[static_cast<size_t>(via)];
        const int fc = std::clamp(Trunc(b.fromx) / kCell, 0, in.width - 1), fr = std::clamp(Trunc(b.fromy) / kCell, 0, in.height - 1);
        std::string way = name(ts[0]);
        if (ts.size() > 1) way += " and " + std::to_string(ts.size() - 1) + " more";
        // the move itself: to a new place, or only touching what it is the way to
        const std::string move = b.place ? "the jump from here to " + cell(b.tox, b.toy) : "the jump from here that touches " + name(ts[0]);
        const std::string tail = b.place ? "; it is the way to " + way : "";
        // The deadly run reports only deadly breaches and the other run everything else, so the
        // two never give the same message.
        if (deadly != (b.rule == decltype(b.rule)::Deadly)) continue;
        switch (b.rule) {
        case decltype(b.rule)::Deadly:
            // The tightest window is lowered to the fewest frames among the deadly breaches
            // reported; -1 means none yet.
            if (tightest && (*tightest < 0 || b.frames < *tightest)) *tightest = b.frames;
            here(fc, fr, move + " works only when started within " + std::to_string(b.frames) +
                             (b.frames == 1 ? " frame" : " frames") + " of running in a row, and a miss costs a life (" +
                             std::to_string(kDeadlyWindow) + " wanted)" + tail);
            break;
        case decltype(b.rule)::Height:
            here(fc, fr, move + " needs the last 8 pixels of its height (8 must be left to spare)" + tail);
            break;
        case decltype(b.rule)::Window:
            here(fc, fr, move + " works only when started within " + std::to_string(b.frames) +
                             (b.frames == 1 ? " frame" : " frames") + " in a row (6 wanted)" + tail);
            break;
        case decltype(b.rule)::Hazard:
            // A hazard breach is reported at each target it leads to, not at the move.
            for (size_t i : ts)
                here(plain[i].c, plain[i].r, "this " + CodeName(plain[i].code) + " is touched only on a move that ends in a hazard (from " + in.where(fc, fr) + ")");
            break;
        case decltype(b.rule)::Timing: {
            const std::string lift = b.lift >= 0 ? " the elevator of " + in.where(tracks[static_cast<size_t>(b.lift)].c, tracks[static_cast<size_t>(b.lift)].r)
                                                 : " an elevator";
            here(fc, fr, "catching" + lift + " from here works only within fewer than 6 frames; it is the way to " + way);
            break;
        }
        default:
            here(fc, fr, (b.place ? "the move from here to " + cell(b.tox, b.toy) : "the move from here that touches " + name(ts[0])) +
                             " has no room to spare (more than one margin is missing)" + tail);
        }
    }
    // Only the non-deadly run reports the targets that three rounds of relax could not reach.
    if (!deadly)
        for (size_t i : lost)
            here(plain[i].c, plain[i].r, "the way to this " + CodeName(plain[i].code) + " needs more than three moves with no room to spare");
    return out;
}

}  // namespace

std::vector<std::string> DeadlyBreaches(const CheckInput& in, const Physics& physics, const std::vector<ElevatorTrack>& tracks,
                                        const Search& plainsearch, int startc, int startr, int* tightest) {
    // A fresh Searcher per call, with the shorter impulse worked out each time.
    return WayBreaches(in, tracks, plainsearch, Searcher{in, physics, tracks, startc, startr, ShorterImpulse(physics)}, true, tightest);
}

std::vector<std::string> MarginBreaches(const CheckInput& in, const Physics& physics,
                                        const std::vector<ElevatorTrack>& tracks, const Search& plainsearch,
                                        int startc, int startr) {
    const std::vector<Target>& plain = plainsearch.targets;
    const Searcher search{in, physics, tracks, startc, startr, ShorterImpulse(physics)};
    std::vector<std::string> out = WayBreaches(in, tracks, plainsearch, search, false, nullptr);
    auto here = [&](int c, int r, const std::string& text) { out.push_back(in.where(c, r) + ": " + text); };
    auto cell = [&](float x, float y) { return in.where(std::clamp(Trunc(x) / kCell, 0, in.width - 1), std::clamp(Trunc(y) / kCell, 0, in.height - 1)); };

    // A vehicle or elevator the way needs (nothing else gets there): fighting
    // where it waits may pop it or knock the pibbit off, and the way is lost.
    auto needs = [&](Margins m) -> const Target* {
        const auto without = search(m, false);
        for (size_t i = 0; i < plain.size(); ++i)
            if (plain[i].found && !without->targets[i].found && !IsVehicle(plain[i].code)) return &plain[i];
        return nullptr;
    };
    // Only a ridden vehicle with fighting near its cell gets the costly rerun without it.
    for (int v : plainsearch.vehicles_ridden) {
        const Target& t = plain[static_cast<size_t>(v)];
        const auto [fc, fr] = FightingNear(in, t.c, t.r);
        if (fc < 0) continue;
        Margins m;
        m.without_vehicle = v;
        if (const Target* need = needs(m))
            here(t.c, t.r, "this " + VehicleName(t.code) + " is the only way to the " + CodeName(need->code) + " at " +
                               in.where(need->c, need->r) + ", and " + Article(CodeName(in.at(fc, fr).code)) + " at " +
                               in.where(fc, fr) + " is near where it waits: one pop loses the way (add a second " +
                               VehicleName(t.code) + " or move the fighting away)");
    }
    for (int e : plainsearch.elevators_ridden()) {
        // Missing an elevator that the way needs must leave a way back to it
        // (dying counts: the pibbit comes back where it last stood).
        const ElevatorTrack& t = tracks[static_cast<size_t>(e)];
        const auto ends = plainsearch.missed.find(e);
        // missed maps an elevator to the places where a pibbit that misses it lands; with no
        // entry, or with {-1,-1} among them, the elevator is passed over.
        if (ends == plainsearch.missed.end() || ends->second.count({-1, -1})) continue;
        bool back = false;
        for (const auto& [x, y] : ends->second) {
            Search again(in, physics, tracks);
            // An x of -2 or less marks a landing in water, and -2 - x gives the pixel back, so x =
            // -50 means x 48 in water. Each landing gets a fresh plain Search, and one that boards
            // e again is enough.
            const bool water = x <= -2;
            if ((back = again.boards(static_cast<float>(water ? -2 - x : x), static_cast<float>(y), water, e))) break;
        }
        if (back) continue;
        Margins m;
        m.without_elevator = e;
        if (const Target* need = needs(m)) {
            // The message names the first stored landing.
            const auto& [x, y] = *ends->second.begin();
            here(t.c, t.r, std::string("this ") + (t.vertical ? "vertical" : "horizontal") + " elevator is the only way to the " +
                               CodeName(need->code) + " at " + in.where(need->c, need->r) +
                               ", and a pibbit that misses it lands at " + cell(static_cast<float>(x <= -2 ? -2 - x : x), static_cast<float>(y)) +
                               " with no way back to it (add a second way or a way back)");
        }
    }
    return out;
}

}  // namespace detail

// The held rise with the shorter impulse, the jump that the height margin's searches allow.
JumpShape MeasureMarginJump(const Physics& physics) { return detail::Rise(physics, detail::ShorterImpulse(physics)); }

}  // namespace levels
