// The level pilot: plays levels through the real game on the headless
// backend, steered by each level's hint file, records winning key scripts
// and measures how fair a level is when every key comes a little late.
//
//   levelpilot --level N [--record]          play level N once (and store its key script)
//   levelpilot --level N --replay            play level N's stored key script
//   levelpilot --runs R --noise K [--level N] [--seed S]
//                                            R plays of every level (or N), keys 0..K frames late
// Options: --sources DIR (level sources, default the source tree's
// content/levels), --hint FILE (instead of the level's own), --jobs J
// (plays at once, default 3), --verbose. Run from the game's folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "pilot_run.hpp"

namespace {

// Defaults apply when an option is not given: 3 plays at once, seed 1, the current folder as the
// game, and the source folder built in as LEVELPILOT_SOURCES.
struct Options {
    int level = 0;
    bool record = false;
    bool replay = false;
    int runs = 0;
    int noise = 0;
    uint64_t seed = 1;
    int jobs = 3;
    bool verbose = false;
    std::string sources = LEVELPILOT_SOURCES;
    std::string hint;
    std::string game = ".";
};

// Prints the problem and the usage, then exits with status 2; since it never returns, the lambdas
// below need no value after calling it.
[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "levelpilot: " << problem << "\n"
              << "usage: levelpilot --level N [--record | --replay] [--hint FILE]\n"
              << "       levelpilot --runs R --noise K [--level N] [--seed S]\n"
              << "options: --sources DIR --game DIR --jobs J --verbose\n";
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and moves i past it, so the loop does not
        // read it again as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        // The whole value must be a base-10 number within lo to hi: "--level 17" and "--level 3x"
        // both end in Usage.
        auto number = [&](long lo, long hi) {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < lo || n > hi) Usage(a + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return n;
        };
        if (a == "--level") o.level = static_cast<int>(number(1, 16));
        else if (a == "--record") o.record = true;
        else if (a == "--replay") o.replay = true;
        else if (a == "--runs") o.runs = static_cast<int>(number(1, 1000));
        else if (a == "--noise") o.noise = static_cast<int>(number(0, 60));
        else if (a == "--seed") o.seed = static_cast<uint64_t>(number(0, 2147483647));
        else if (a == "--jobs") o.jobs = static_cast<int>(number(1, 64));
        else if (a == "--sources") o.sources = value();
        else if (a == "--hint") o.hint = value();
        else if (a == "--game") o.game = value();
        else if (a == "--verbose") o.verbose = true;
        else Usage("unknown option " + a);
    }
    // The mode checks run after every option is read, so the order of options on the command line
    // does not matter.
    if (o.runs == 0 && o.level == 0) Usage("say --level N or --runs R");
    if (o.record && o.replay) Usage("--record and --replay exclude each other");
    if (o.runs > 0 && (o.record || o.replay)) Usage("--runs plays with the hints only");
    return o;
}

struct Level {
    int number = 0;
    std::string lvl, hint, keys;
};

// The hint and key script are files beside the level source with the same name and another
// extension; a level without a source throws, which main reports with status 2.
Level Find(const Options& o, int n) {
    Level l;
    l.number = n;
    l.lvl = pilot::LevelSourceFile(o.sources, n);
    if (l.lvl.empty()) throw std::runtime_error(o.sources + ": no source of level " + std::to_string(n));
    l.hint = pilot::SiblingFile(l.lvl, ".hint");
    l.keys = pilot::SiblingFile(l.lvl, ".keys");
    return l;
}

// A --hint file wins over the level's own .hint, and with neither the default route is played.
std::vector<pilot::Step> RouteOf(const Options& o, const Level& l) {
    if (!o.hint.empty()) return pilot::ReadRoute(o.hint);
    if (std::filesystem::exists(l.hint)) return pilot::ReadRoute(l.hint);
    return pilot::DefaultRoute();
}

std::string Name(const Level& l) { return std::filesystem::path(l.lvl).stem().string(); }

// An error is reported ahead of the win or loss; the seconds are whole, so a win on frame 1234
// prints 20 s.
void Report(const Level& l, const pilot::RunResult& r, bool verbose) {
    std::cout << "level " << l.number << " (" << Name(l) << "): ";
    if (!r.error.empty()) std::cout << "failed: " << r.error << "\n";
    else if (r.won)
        std::cout << "won on frame " << r.won_at << " (" << r.won_at / 60 << " s of play and intro)"
                  << (r.won_by.empty() ? "" : " by " + r.won_by) << ", " << r.deaths << (r.deaths == 1 ? " life" : " lives")
                  << " lost\n";
    else
        std::cout << "lost after " << r.frames << " frames, " << r.deaths << (r.deaths == 1 ? " life" : " lives") << " lost"
                  << (r.finished ? " (playlevel returned " + std::to_string(r.next) + ")" : "") << "\n";
    for (const auto& n : r.notes) std::cout << "  " << n << "\n";
    if (verbose)
        for (const auto& k : r.keys) std::cout << "  key " << k.frame << (k.down ? " down " : " up ") << k.key << "\n";
}

// Three modes: replay the stored script, one play from the route, or record. Each exits 0 on a win
// and 1 otherwise.
int PlayOne(const Options& o) {
    const Level l = Find(o, o.level);
    pilot::RunPlan plan;
    plan.game_dir = o.game;
    plan.level = l.number;
    if (o.replay) {
        plan.replay = true;
        plan.keys = pilot::ReadKeyScript(l.keys);
        const auto r = pilot::RunMany({plan}, 1)[0];
        Report(l, r, false);
        return r.won ? 0 : 1;
    }
    plan.route = RouteOf(o, l);
    if (!o.record) {
        plan.noise = o.noise;
        plan.seed = o.seed;
        const auto r = pilot::RunMany({plan}, 1)[0];
        Report(l, r, o.verbose);
        return r.won ? 0 : 1;
    }
    // Recording: a straight run first; if that is lost, a few runs with
    // slightly late keys, and the first that wins is kept.
    std::vector<pilot::RunPlan> tries;
    for (int t = 0; t < 9; ++t) {
        pilot::RunPlan s = plan;
        // Nine tries: try 0 has no noise, odd tries up to 2 frames late and even ones up to 1.
        // Seed 1 gives the seeds 1000 to 1008.
        s.noise = t == 0 ? 0 : 1 + t % 2;
        s.seed = o.seed * 1000 + static_cast<uint64_t>(t);
        tries.push_back(s);
    }
    // The straight run is played alone; the other eight run only if it lost, up to --jobs at once.
    const auto first = pilot::RunMany({tries[0]}, 1);
    std::vector<pilot::RunResult> results = first;
    if (!first[0].won) {
        Report(l, first[0], o.verbose);
        std::cout << "  trying again with keys a frame or two late\n";
        const auto more = pilot::RunMany(std::vector<pilot::RunPlan>(tries.begin() + 1, tries.end()), o.jobs);
        results.insert(results.end(), more.begin(), more.end());
    }
    // The first win in order is taken, the straight run before the late-key tries.
    for (const auto& r : results) {
        if (!r.won) continue;
        Report(l, r, o.verbose);
        // The script must win on its own, exactly as the replay test plays it.
        pilot::RunPlan check = plan;
        check.replay = true;
        check.keys = r.keys;
        const auto again = pilot::RunMany({check}, 1)[0];
        // The replay must win on the very same frame; if it does not, nothing is written and the
        // other wins are not tried.
        if (!again.won || again.won_at != r.won_at) {
            std::cout << "  the recorded keys do not replay the same win (" << (again.won ? "won on frame " + std::to_string(again.won_at) : "lost") << "); not stored\n";
            return 1;
        }
        const std::string header = "Level " + std::to_string(l.number) + " (" + Name(l) +
                                   "): a winning run recorded by levelpilot from its hint.\n"
                                   "Key changes by frame from the call of playlevel(" + std::to_string(l.number) +
                                   "); the intro takes frames 0 to 90.\n"
                                   "Keys: 37 left, 39 right, 38 up, 40 down, 88 jump, 90 shoot. Won on frame " +
                                   std::to_string(r.won_at) + ", " + std::to_string(r.deaths) + " lives lost.\n"
                                   "Made by: levelpilot --level " + std::to_string(l.number) + " --record";
        // Written in binary mode, replacing any key script already there.
        std::ofstream(l.keys, std::ios::binary) << pilot::FormatKeyScript(r.keys, header);
        std::cout << "  stored " << r.keys.size() << " key changes in " << l.keys << "\n";
        return 0;
    }
    // Starts after the straight run, which was already reported when it lost.
    for (size_t i = 1; i < results.size(); ++i) Report(l, results[i], false);
    std::cout << "level " << l.number << ": no winning run to store\n";
    return 1;
}

// Plans are grouped by level, runs of a level in a row, so the result of a given run sits at level
// index times runs plus run.
int Measure(const Options& o) {
    std::vector<Level> levels;
    for (int n = 1; n <= 16; ++n)
        if (o.level == 0 || o.level == n) levels.push_back(Find(o, n));
    std::vector<pilot::RunPlan> plans;
    for (const Level& l : levels) {
        const auto route = RouteOf(o, l);
        for (int run = 0; run < o.runs; ++run) {
            pilot::RunPlan s;
            s.game_dir = o.game;
            s.level = l.number;
            s.route = route;
            s.noise = o.noise;
            // Each run gets its own seed: seed 1, level 2, run 3 give 1000003 + 2018 + 3 =
            // 1002024. The verbose line prints that seed, and a single play with it uses it
            // unchanged, so the run can be played again.
            s.seed = o.seed * 1000003ull + static_cast<uint64_t>(l.number) * 1009ull + static_cast<uint64_t>(run);
            plans.push_back(s);
        }
    }
    const auto results = pilot::RunMany(plans, o.jobs);
    bool all_fair = true;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Lives lost are averaged over all runs, frames only over the won ones, and the frames
        // show 0 when none was won.
        int won = 0, lost_lives = 0;
        double frames = 0;
        for (int run = 0; run < o.runs; ++run) {
            const auto& r = results[i * static_cast<size_t>(o.runs) + static_cast<size_t>(run)];
            lost_lives += r.deaths;
            if (r.won) {
                ++won;
                frames += static_cast<double>(r.won_at);
            }
            if (o.verbose) {
                std::cout << "run " << run + 1 << " (levelpilot --level " << levels[i].number << " --noise " << o.noise
                          << " --seed " << plans[i * static_cast<size_t>(o.runs) + static_cast<size_t>(run)].seed << "): ";
                Report(levels[i], r, false);
            }
        }
        char line[160];
        std::snprintf(line, sizeof line, "level %d: won %d/%d, lives lost %.1f, frames %.0f", levels[i].number, won, o.runs,
                      static_cast<double>(lost_lives) / o.runs, won > 0 ? frames / won : 0.0);
        std::cout << line << std::endl;
        // A level counts as fair when at least four of five runs win: 10 runs need 8 wins. Any
        // level below that makes the exit status 1.
        if (won * 5 < o.runs * 4) all_fair = false;
    }
    return all_fair ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Parse runs outside the try; its problems exit through Usage, also with status 2, like an
    // exception from the plays.
    const Options o = Parse(argc, argv);
    try {
        return o.runs > 0 ? Measure(o) : PlayOne(o);
    } catch (const std::exception& e) {
        std::cerr << "levelpilot: " << e.what() << "\n";
        return 2;
    }
}
