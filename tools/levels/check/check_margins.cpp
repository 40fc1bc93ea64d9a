#include "check_margins.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "shared/level_source.hpp"

namespace levels {

namespace detail {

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

std::string VehicleName(int code) { return code == code::vehicle0 ? "balloon" : "cloud"; }

// An enemy, portal or boss that starts within about a screen of a cell.
std::pair<int, int> FightingNear(const CheckInput& in, int c, int r) {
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

    std::unique_ptr<Search> operator()(Margins m, bool on = true) const {
        m.on = on;
        auto s = std::make_unique<Search>(in, physics, tracks, m, m.height ? shorter : physics.jump);
        s->run(startc, startr);
        return s;
    }
};

// What the margins lose of what the plain search reaches: the moves that
// lack room (relax's breaches), each with the targets that lie behind it,
// and the targets still lost after three rounds of relax.
struct LostWay {
    std::unique_ptr<Search> full;  // the search with margins, relaxed
    std::map<int, std::vector<size_t>> behind;
    std::vector<size_t> lost;
};

LostWay TraceLostWay(const Search& plainsearch, const Searcher& search, const Margins& margins) {
    const std::vector<Target>& plain = plainsearch.targets;
    LostWay way;
    way.full = search(margins);
    Search& full = *way.full;
    // What the margins reach, before relax adds to it.
    std::vector<bool> found;
    for (const Target& t : full.targets) found.push_back(t.found);

    for (size_t i = 0; i < plain.size(); ++i)
        if (plain[i].found && !found[i] && !IsVehicle(plain[i].code)) way.lost.push_back(i);
    // Each move without room to spare, with what lies behind it.
    for (int round = 0; round < 3 && !way.lost.empty(); ++round) {
        full.relax();
        std::vector<size_t> still;
        for (size_t i : way.lost) {
            if (!full.targets[i].found) {
                still.push_back(i);
                continue;
            }
            for (int via = full.target_via[i]; via >= 0; via = full.breaches[static_cast<size_t>(via)].after)
                way.behind[via].push_back(i);
        }
        way.lost.swap(still);
    }
    return way;
}

// How a breach of relax reads: the cell it starts from, the move, and what
// it is the way to.
struct BreachWords {
    int fc = 0, fr = 0;
    std::string way;   // the first target behind it, and how many more
    std::string move;  // "the jump from here to ..." or "... that touches ..."
    std::string tail;  // "; it is the way to ..." for a move to a new place
};

BreachWords WordsOf(const CheckInput& in, const Search& plainsearch, const Search::Breach& b, const std::vector<size_t>& ts) {
    const std::vector<Target>& plain = plainsearch.targets;
    auto name = [&](size_t i) { return "the " + CodeName(plain[i].code) + " at " + in.where(plain[i].c, plain[i].r); };
    auto cell = [&](float x, float y) { return in.where(std::clamp(Trunc(x) / kCell, 0, in.width - 1), std::clamp(Trunc(y) / kCell, 0, in.height - 1)); };
    BreachWords w;
    w.fc = std::clamp(Trunc(b.fromx) / kCell, 0, in.width - 1);
    w.fr = std::clamp(Trunc(b.fromy) / kCell, 0, in.height - 1);
    w.way = name(ts[0]);
    if (ts.size() > 1) w.way += " and " + std::to_string(ts.size() - 1) + " more";
    w.move = b.place ? "the jump from here to " + cell(b.tox, b.toy) : "the jump from here that touches " + name(ts[0]);
    w.tail = b.place ? "; it is the way to " + w.way : "";
    return w;
}

std::string FramesInARow(int frames) { return std::to_string(frames) + (frames == 1 ? " frame" : " frames"); }

// The deadly-window rule's breaches among what the margins lose, and the
// tightest deadly window seen (counted or breached) in *tightest.
std::vector<std::string> DeadlyWayBreaches(const CheckInput& in, const Search& plainsearch, const Searcher& search, int* tightest) {
    std::vector<std::string> out;
    Margins margins;
    margins.deadly = true;
    if (tightest) margins.window_cap = 3 * kDeadlyWindow;
    const LostWay lostway = TraceLostWay(plainsearch, search, margins);
    if (tightest) *tightest = lostway.full->tightest_deadly;
    for (const auto& [via, ts] : lostway.behind) {
        const auto& b = lostway.full->breaches[static_cast<size_t>(via)];
        if (b.rule != Search::Rule::Deadly) continue;
        const BreachWords w = WordsOf(in, plainsearch, b, ts);
        if (tightest && (*tightest < 0 || b.frames < *tightest)) *tightest = b.frames;
        out.push_back(in.where(w.fc, w.fr) + ": " + w.move + " works only when started within " + FramesInARow(b.frames) +
                      " of running in a row, and a miss costs a life (" + std::to_string(kDeadlyWindow) + " wanted)" + w.tail);
    }
    return out;
}

// The margin rules' breaches among what the margins lose, and every target
// that more than three moves without room stand before.
std::vector<std::string> MarginWayBreaches(const CheckInput& in, const std::vector<ElevatorTrack>& tracks, const Search& plainsearch,
                                           const Searcher& search) {
    const std::vector<Target>& plain = plainsearch.targets;
    std::vector<std::string> out;
    auto here = [&](int c, int r, const std::string& text) { out.push_back(in.where(c, r) + ": " + text); };
    auto cell = [&](float x, float y) { return in.where(std::clamp(Trunc(x) / kCell, 0, in.width - 1), std::clamp(Trunc(y) / kCell, 0, in.height - 1)); };
    auto name = [&](size_t i) { return "the " + CodeName(plain[i].code) + " at " + in.where(plain[i].c, plain[i].r); };
    const LostWay lostway = TraceLostWay(plainsearch, search, Margins{});
    for (const auto& [via, ts] : lostway.behind) {
        const auto& b = lostway.full->breaches[static_cast<size_t>(via)];
        if (b.rule == Search::Rule::Deadly) continue;
        const BreachWords w = WordsOf(in, plainsearch, b, ts);
        const int fc = w.fc, fr = w.fr;
        switch (b.rule) {
        case Search::Rule::Height:
            here(fc, fr, w.move + " needs the last " + std::to_string(static_cast<int>(kHeightMargin)) + " pixels of its height (" +
                             std::to_string(static_cast<int>(kHeightMargin)) + " must be left to spare)" + w.tail);
            break;
        case Search::Rule::Window:
            here(fc, fr, w.move + " works only when started within " + FramesInARow(b.frames) + " in a row (" +
                             std::to_string(kWindow) + " wanted)" + w.tail);
            break;
        case Search::Rule::Hazard:
            for (size_t i : ts)
                here(plain[i].c, plain[i].r, "this " + CodeName(plain[i].code) + " is touched only on a move that ends in a hazard (from " + in.where(fc, fr) + ")");
            break;
        case Search::Rule::Timing: {
            const std::string lift = b.lift >= 0 ? " the elevator of " + in.where(tracks[static_cast<size_t>(b.lift)].c, tracks[static_cast<size_t>(b.lift)].r)
                                                 : " an elevator";
            here(fc, fr, "catching" + lift + " from here works only within fewer than " + std::to_string(kWindow) +
                             " frames; it is the way to " + w.way);
            break;
        }
        default:
            here(fc, fr, (b.place ? "the move from here to " + cell(b.tox, b.toy) : "the move from here that touches " + name(ts[0])) +
                             " has no room to spare (more than one margin is missing)" + w.tail);
        }
    }
    for (size_t i : lostway.lost)
        here(plain[i].c, plain[i].r, "the way to this " + CodeName(plain[i].code) + " needs more than three moves with no room to spare");
    return out;
}

}  // namespace

std::vector<std::string> DeadlyBreaches(const CheckInput& in, const Physics& physics, const std::vector<ElevatorTrack>& tracks,
                                        const Search& plainsearch, int startc, int startr, int* tightest) {
    return DeadlyWayBreaches(in, plainsearch, Searcher{in, physics, tracks, startc, startr, ShorterImpulse(physics)}, tightest);
}

std::vector<std::string> MarginBreaches(const CheckInput& in, const Physics& physics,
                                        const std::vector<ElevatorTrack>& tracks, const Search& plainsearch,
                                        int startc, int startr) {
    const std::vector<Target>& plain = plainsearch.targets;
    const Searcher search{in, physics, tracks, startc, startr, ShorterImpulse(physics)};
    std::vector<std::string> out = MarginWayBreaches(in, tracks, plainsearch, search);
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
        if (ends == plainsearch.missed.end() || ends->second.count({-1, -1})) continue;
        bool back = false;
        for (const auto& [x, y] : ends->second) {
            Search again(in, physics, tracks);
            const bool water = x <= -2;
            if ((back = again.boards(static_cast<float>(water ? -2 - x : x), static_cast<float>(y), water, e))) break;
        }
        if (back) continue;
        Margins m;
        m.without_elevator = e;
        if (const Target* need = needs(m)) {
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

JumpShape MeasureMarginJump(const Physics& physics) { return detail::Rise(physics, detail::ShorterImpulse(physics)); }

}  // namespace levels
