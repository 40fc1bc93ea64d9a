// Elevators a person can board: one the way needs waits flush at a landing
// long enough to walk on, or is boarded by a jump with a wide window.
#include <algorithm>
#include <cmath>
#include <memory>

#include "check_lifts.hpp"
#include "check_margins.hpp"  // the jump with margins
#include "shared/level_source.hpp"

namespace levels::detail {

namespace {

// Lengths of the runs of consecutive frames (round the end of a periodic round).
std::vector<int> Runs(const std::vector<int>& frames, int period) {
    std::vector<int> runs;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0 && frames[i] == frames[i - 1] + 1)
            ++runs.back();
        else
            runs.push_back(1);
    }
    if (period > 0 && runs.size() > 1 && frames.front() == 0 && frames.back() == period - 1) {
        runs.front() += runs.back();
        runs.pop_back();
    }
    return runs;
}

struct Landing {
    int c = 0, r = 0, dir = 0;  // the floor cell, and the side its edge faces
    int frames = 0;             // the shortest pass it can be walked onto in
};

}  // namespace

std::vector<std::string> LiftBreaches(const CheckInput& in, const Physics& physics, const std::vector<ElevatorTrack>& tracks,
                                      const Search& plainsearch, int startc, int startr) {
    std::vector<std::string> out;
    const std::vector<Target>& plain = plainsearch.targets;
    auto open = [&](int c, int r) { return c >= 0 && r >= 0 && c < in.width && r < in.height && in.at(c, r).quarters == 0 && in.at(c, r).kind == 0; };
    auto floor = [&](int c, int r) { return c >= 0 && r >= 0 && c < in.width && r < in.height && (in.at(c, r).quarters & 3) == 3; };
    std::unique_ptr<Search> jumper;  // boarding from still ground wants kDeadlyWindow frames
    for (int e : plainsearch.elevators_ridden()) {
        const ElevatorTrack& t = tracks[static_cast<size_t>(e)];
        Margins without;
        without.without_elevator = e;
        Search other(in, physics, tracks, without);
        other.run(startc, startr);
        const Target* need = nullptr;
        for (size_t i = 0; i < plain.size() && !need; ++i)
            if (plain[i].found && !other.targets[i].found && !IsVehicle(plain[i].code)) need = &plain[i];
        if (!need) continue;

        Margins timed;
        timed.on = true;
        Search walker(in, physics, tracks, timed);
        const int period = walker.period(e);
        const size_t round = period > 0 ? static_cast<size_t>(period) : t.path.size();
        bool fine = false;
        Landing best;
        best.frames = -1;
        for (int r = 1; r < in.height && !fine; ++r)
            for (int c = 0; c < in.width && !fine; ++c) {
                if (!floor(c, r) || !open(c, r - 1)) continue;
                const float yf = static_cast<float>(kCell * r);
                bool stood = false;
                for (int x = kCell * c + 2; x < kCell * (c + 1) && !stood; x += 4)
                    stood = other.stood(static_cast<float>(x), yf - 16);  // a landing reached without it
                if (!stood) continue;
                for (int d : {-1, 1}) {
                    if (floor(c + d, r) || !open(c + d, r) || !open(c + d, r - 1)) continue;
                    const float edge = static_cast<float>(d > 0 ? kCell * (c + 1) : kCell * c);
                    bool flush = false;
                    for (size_t i = 0; i < round && i < t.path.size() && !flush; ++i) {
                        const auto [ex, ey] = t.path[i];
                        const float gap = static_cast<float>(d) * (ex - 32.0f * static_cast<float>(d) - edge);
                        // A lift on a row of cells rides half a cell below a
                        // floor's top: walking off the floor drops onto it.
                        flush = ey - yf >= -kFlush && ey - yf <= kCell / 2 && std::fabs(gap) <= kFlush;
                    }
                    if (!flush) continue;
                    const std::vector<int> runs = Runs(walker.walkon(static_cast<float>(kCell * c + 16), yf - 16, d, e), period);
                    const int shortest = runs.empty() ? 0 : *std::min_element(runs.begin(), runs.end());
                    if (shortest >= kWalkOn) fine = true;
                    if (shortest > best.frames) best = Landing{c, r, d, shortest};
                }
            }
        if (fine) continue;
        if (!jumper) {
            Margins wide;
            wide.board_window = kDeadlyWindow;
            wide.on = true;
            jumper = std::make_unique<Search>(in, physics, tracks, wide, ShorterImpulse(physics));
            jumper->run(startc, startr);
        }
        if (jumper->elevators_ridden().count(e)) continue;
        const std::string what = t.vertical ? "vertical" : "horizontal";
        const std::string waiting =
            best.frames < 0 ? "it comes within " + std::to_string(kFlush) + " pixels of no landing's edge at the landing's height"
                            : "waiting at its landing at " + in.where(best.c, best.r - 1) + " it can be walked onto for only " +
                                  std::to_string(best.frames) + " frames of a pass (" + std::to_string(kWalkOn) + " wanted)";
        out.push_back(in.where(t.c, t.r) + ": this " + what + " elevator is the only way to the " + CodeName(need->code) + " at " +
                      in.where(need->c, need->r) + "; " + waiting + ", and no jump with a " + std::to_string(kDeadlyWindow) +
                      "-frame window boards it");
    }
    return out;
}

}  // namespace levels::detail
