// The level checker's entry point: the plain rules of a level, then the
// reach search and the margin rules, gathered into the report.
#include "check.hpp"

#include <optional>

#include "check_elevators.hpp"
#include "check_layout.hpp"
#include "check_lifts.hpp"
#include "check_margins.hpp"
#include "check_search.hpp"
#include "check_world.hpp"
#include "shared/level_source.hpp"

namespace levels {

namespace {

constexpr int kMinWidth = 20, kMinHeight = 16;  // one screen: the camera cannot go negative
constexpr int kMaxCaptives = 7;                 // one accessory each
constexpr float kUfoY = 200;                    // level 1's UFO flies along this line

}  // namespace

using namespace detail;

// Each breach list whose pointer is null is merged into the returned problems. Reach, the margin
// breaches and the deadly and lift breaches come only from the reach search, which runs only when
// the player start passes its checks. tightest_deadly is still set to -1 in every case that gets
// past the size check.
std::vector<std::string> CheckLevel(const CheckInput& in, const Physics& physics, Reach* reach,
                                    std::vector<std::string>* margin_breaches, std::vector<std::string>* human_breaches,
                                    int* tightest_deadly) {
    std::vector<std::string> problems;
    auto at = [&](int c, int r, const std::string& text) { problems.push_back(in.where(c, r) + ": " + text); };
    auto whole = [&](const std::string& text) { problems.push_back(in.file + ": " + text); };

    // An undersized map gets this one problem and nothing else, because CheckLevel returns at once
    // and no other rule runs.
    if (in.width < kMinWidth || in.height < kMinHeight) {
        whole("the map is " + std::to_string(in.width) + " x " + std::to_string(in.height) +
              " cells; the game's view needs at least " + std::to_string(kMinWidth) + " x " + std::to_string(kMinHeight));
        return problems;
    }
    if (in.time == 0) whole("the time limit is 0, which wins the level on its first frame (untimed levels say -1)");

    int players = 0, cages = 0, bosses = 0, captives = 0;
    int startc = -1, startr = -1;
    // The scan goes column by column, so among several player starts the leftmost (then topmost)
    // is kept and each later one is reported. Captives are numbered in the same order.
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
                // A captive's centre y is 32 * r + 16: row 5 gives 176, which is under 200 and
                // flagged, while row 6 gives 208 and passes.
                if (in.number == 1 && static_cast<float>(32 * r + 16) < kUfoY)
                    at(c, r, "this captive stands above the UFO's path (y 200) and vanishes on the first frame; use row 6 or lower");
            }
        }
    }
    if (players == 0) whole("there is no player start");
    // A time of 0 or less counts as no limit here, so both 0 and -1 need a cage or a boss.
    if (cages == 0 && bosses == 0 && in.time <= 0)
        whole("the level cannot be won: it has no cage, no boss and no time limit");

    bool startok = false;
    if (players >= 1) {
        const CheckCell& here = in.at(startc, startr);
        // A floor means the cell below has either of its two lowest quarter bits set. A start on
        // the bottom row has no cell below and always fails.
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
        // Only the first solid point on a path is reported, because the loop breaks there.
        // Trunc(x) / 32 turns a pixel position into a cell.
        for (const auto& [x, y] : t.path) {
            if (world.Collision(x, y, kSolidBlock)) {
                at(t.c, t.r, "this " + what + " passes through solid ground at " +
                                 in.where(Trunc(x) / 32, Trunc(y) / 32));
                break;
            }
        }
    }

    // The plain reach search, run once: the margin rules and the human rules
    // only read it.
    std::optional<Search> search;
    if (startok) {
        search.emplace(in, physics, tracks);
        search->run(startc, startr);
        for (const Target& t : search->targets) {
            // Unreached vehicles are never problems here; only the other targets are.
            if (t.found || IsVehicle(t.code)) continue;
            at(t.c, t.r, "the pibbit cannot get to this " + CodeName(t.code) + " from its start");
        }
        if (reach) {
            *reach = search->reach_;
            for (const ElevatorTrack& t : tracks) reach->elevator_paths.push_back(t.path);
        }
        for (std::string& breach : MarginBreaches(in, physics, tracks, *search, startc, startr))
            (margin_breaches ? *margin_breaches : problems).push_back(std::move(breach));
    }
    std::vector<std::string>& human = human_breaches ? *human_breaches : problems;
    // Passing -1 when the start failed turns off the start-clearance rule in LayoutBreaches, while
    // its backdrop and liquid rules still run.
    for (std::string& breach : LayoutBreaches(in, startok ? startc : -1, startr)) human.push_back(std::move(breach));
    if (tightest_deadly) *tightest_deadly = -1;
    if (search) {
        for (std::string& breach : DeadlyBreaches(in, physics, tracks, *search, startc, startr, tightest_deadly))
            human.push_back(std::move(breach));
        for (std::string& breach : LiftBreaches(in, physics, tracks, *search, startc, startr)) human.push_back(std::move(breach));
    }
    return problems;
}

}  // namespace levels
