// The two waits a player notices, timed headless on the built content:
// from game::run to the first frame of the title screen, and from
// playlevel to the first frame of a level's intro when the level brings a
// new song (the worst over every such level). Also the resident memory
// while a level plays.
//
// Run it from the game's folder (build/brackenwyn): startup_bench [title]
// ("title" stops after the title, for profiling).

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "game/game.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/sound.hpp"
#include "game/startup.hpp"
#include "game/state.hpp"
#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The processor time the calling thread has used, in ms: the game's own
// work, apart from its waits for the decoding threads, and far less
// swayed than the wall clock by whatever else the machine runs.
double threadms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A line of /proc/self/status in megabytes, or -1.
double statusmb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    }
    return -1;
}

plat::HeadlessBackend& fresh(bool journal) {
    game::ResetGlobals();
    plat::HeadlessConfig config;
    config.root = ".";
    config.journal = journal;
    config.keep_frames = 0;
    return plat::InstallHeadless(config);
}

bool drawn(const std::vector<plat::DrawCall>& draws, const std::string& tail) {
    for (const plat::DrawCall& d : draws) {
        if (d.image.size() >= tail.size() && d.image.compare(d.image.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool title_only = argc > 1 && std::string(argv[1]) == "title";
    if (!fs::exists("data/levels.dat") || !fs::exists("media/sounds/music0.ogg")) {
        std::printf("run startup_bench from the game's folder (build/brackenwyn)\n");
        return 1;
    }

    // The title: game::run until a presented frame shows the logo.
    double title_ms = -1, title_busy_ms = -1;
    {
        plat::HeadlessBackend& backend = fresh(true);
        const Clock::time_point t0 = Clock::now();
        const double busy0 = threadms();
        backend.on_present = [&](int64_t) {
            plat::Journal& journal = plat::GetJournal();
            const bool title = !journal.frames.empty() && drawn(journal.frames.back(), "logo.png");
            journal.frames.clear();
            if (title) {
                title_ms = msince(t0);
                title_busy_ms = threadms() - busy0;
                throw plat::StopRun{};
            }
        };
        try {
            game::run();
        } catch (const plat::StopRun&) {
        } catch (const plat::ProgramEnded&) {
        }
        backend.on_present = nullptr;
    }
    if (title_ms < 0) {
        std::printf("the title never showed\n");
        return 1;
    }
    std::printf("first title frame: %.1f ms (the game's thread busy %.1f ms of it)\n", title_ms, title_busy_ms);
    if (title_only) return 0;

    // Each level entered while the title song plays, so that every level
    // with a song of its own changes it; a few seconds of play are kept for
    // the memory figures.
    double worst = -1;
    int worst_level = 0, changed = 0;
    double rss_mb = 0, hwm_mb = 0;
    for (int level = 1; level <= 16; ++level) {
        if (!fs::exists("data/levels/" + std::to_string(level) + ".fmp")) continue;
        plat::HeadlessBackend& backend = fresh(false);
        game::startup();
        game::handlemusic(0, 1);
        // A player spends at least this long on the title and the map before
        // a level starts: the effects and the title song have decoded.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const bool newsong = game::data_levels[level][7] != game::musicnumber;
        game::currentlives = 1000;
        backend.key_down(91, 39);
        double entry = -1;
        const Clock::time_point t0 = Clock::now();
        backend.on_present = [&](int64_t frame) {
            if (entry < 0) entry = msince(t0);
            if (frame >= 91 + 180) {
                rss_mb = std::max(rss_mb, statusmb("VmRSS"));
                throw plat::StopRun{};
            }
        };
        try {
            game::playlevel(level);
        } catch (const plat::StopRun&) {
        } catch (const plat::ProgramEnded&) {
        }
        backend.on_present = nullptr;
        if (newsong && entry >= 0) {
            ++changed;
            if (entry > worst) {
                worst = entry;
                worst_level = level;
            }
        }
    }
    hwm_mb = statusmb("VmHWM");
    if (changed == 0) {
        std::printf("no level changes the song\n");
        return 1;
    }
    std::printf("level entry: %.1f ms (worst of %d levels with a new song: level %d)\n", worst, changed, worst_level);
    std::printf("resident memory during play: %.1f MB (peak of the process %.1f MB)\n", rss_mb, hwm_mb);
    // The cores this process may run on (taskset narrows them), not the machine's.
    cpu_set_t usable;
    const int cores = sched_getaffinity(0, sizeof usable, &usable) == 0
                          ? CPU_COUNT(&usable)
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("cores: %d\n", cores);
    return 0;
}
