// Contact sheets for reviewing the game as a player sees it: every level's
// stored key script (NN-name.keys) played through the real game on the
// headless backend, a frame kept every two seconds, into <out>/N.png; and
// the screens around play (title, level map, options, pause, "Continue?",
// game over, ending) into <out>/screens.png.
//
//   levelframes <game folder> <level sources> <output folder> <label font.ttf> [--whole] [level ...]
//
// --whole keeps the frames at their full size, for a close look at a few levels.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "child_processes.hpp"
#include "frame_sheet.hpp"
#include "game/ending.hpp"
#include "game/gameover.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/levelselect.hpp"
#include "game/options.hpp"
#include "game/startup.hpp"
#include "game/title.hpp"
#include "pilot/pilot_session.hpp"
#include "plat/headless.hpp"

namespace {

constexpr int kEvery = 120;               // two seconds of frames
constexpr int64_t kMaxFrames = 60 * 60 * 8;  // far beyond any stored run

struct Paths {
    std::string game, sources, out, font;
    bool whole = false;
};

// A fresh start-up of the game from a private root with default settings,
// keeping the last presented frame for inspection.
plat::HeadlessBackend& StartGame(const pilot::GameRoot& root) {
    plat::HeadlessConfig config = pilot::RunConfig(root.path(), kMaxFrames);
    config.keep_frames = 1;
    plat::HeadlessBackend& backend = plat::InstallHeadless(config);
    game::startup();
    return backend;
}

// Runs a screen of the game until it returns, ends the program or runs out of frames.
void RunScreen(const std::function<void()>& screen) {
    try {
        screen();
    } catch (const plat::ProgramEnded&) {
    } catch (const plat::StopRun&) {
    }
}

std::string Seconds(int64_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld  (%d:%02d)", static_cast<long long>(frame), static_cast<int>(frame / 3600),
                  static_cast<int>(frame / 60 % 60));
    return text;
}

int LevelSheet(const Paths& paths, int level) {
    const std::string lvl = pilot::LevelSourceFile(paths.sources, level);
    const std::string keys_file = lvl.empty() ? "" : pilot::SiblingFile(lvl, ".keys");
    if (keys_file.empty() || !std::filesystem::exists(keys_file)) {
        std::fprintf(stderr, "levelframes: level %d has no stored keys in %s\n", level, paths.sources.c_str());
        return 1;
    }
    const pilot::GameRoot root(paths.game);
    plat::HeadlessBackend& backend = StartGame(root);
    const int64_t start = backend.frames();
    pilot::ScheduleKeys(backend, pilot::ReadKeyScript(keys_file), start);
    review::FrameSheet sheet = paths.whole ? review::FrameSheet(1, 3) : review::FrameSheet(2, 6);
    backend.on_present = [&](int64_t f) {
        if ((f - start) % kEvery == 0) sheet.add(backend.last_frame(), Seconds(f - start));
    };
    int next = -1;
    std::string ending;
    try {
        next = game::playlevel(level);
    } catch (const plat::RunLimitReached& e) {
        ending = ", stopped: " + e.what;
    } catch (const plat::ProgramEnded&) {
        ending = ", the game ended";
    }
    const int64_t played = backend.frames() - start;
    if (ending.empty()) ending = next == level + 1 ? ", won" : ", left with answer " + std::to_string(next);
    const std::string title = "Level " + std::to_string(level) + ": " + game::data_levelnames[level] + " - " +
                              std::filesystem::path(keys_file).filename().string() + ", " + std::to_string(played) +
                              " frames" + ending + "; a frame every 2 s";
    sheet.write(paths.out + "/" + std::to_string(level) + ".png", title, paths.font);
    return 0;
}

// Each screen from the frame given, counted from its first frame, after the
// keys given (key code, frame) have been pressed.
int ScreensSheet(const Paths& paths) {
    const pilot::GameRoot root(paths.game);
    plat::HeadlessBackend& backend = StartGame(root);
    review::FrameSheet sheet(1, 4);
    auto shoot = [&](const std::string& name, int64_t at, const std::vector<std::pair<int, int64_t>>& taps,
                     const std::function<void()>& screen) {
        const int64_t base = backend.frames();
        for (const auto& [key, frame] : taps) backend.tap(base + frame, key);
        backend.on_present = [&, base, at, name](int64_t f) {
            if (f == base + at) sheet.add(backend.last_frame(), name);
        };
        RunScreen(screen);
        backend.on_present = nullptr;
    };
    constexpr int kEnter = 13, kEscape = 27, kUp = 38, kDown = 40;
    shoot("title", 90, {{kEscape, 100}}, [] { game::menuloop(); });
    game::level_reached = 17;
    shoot("level map", 30, {{kEscape, 35}}, [] { game::selectlevel(4); });
    shoot("options", 10, {{kEscape, 15}}, [] { game::options(); });
    // Paused in level 1 after its intro, then back to the title.
    shoot("pause (level 1)", 210, {{kEscape, 200}, {kUp, 215}, {kEnter, 220}}, [] { game::playlevel(1); });
    shoot("Continue?", 30, {{kEnter, 35}}, [] { game::gameover(4); });
    shoot("game over", 64, {{kDown, 1}, {kEnter, 3}}, [] { game::gameover(4); });
    shoot("ending", 700, {{kEnter, 710}}, [] { game::endgame(); });
    sheet.write(paths.out + "/screens.png", "The screens around play", paths.font);
    return 0;
}

// A sheet's exit status, its failure told with the program's name.
int Reported(const std::function<int()>& sheet) {
    try {
        return sheet();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levelframes: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: levelframes <game folder> <level sources> <output folder> <label font.ttf> [--whole] [level ...]\n");
        return 2;
    }
    Paths paths{argv[1], argv[2], argv[3], argv[4]};
    std::vector<int> levels;
    for (int i = 5; i < argc; ++i) {
        if (std::string(argv[i]) == "--whole") paths.whole = true;
        else levels.push_back(std::atoi(argv[i]));
    }
    if (levels.empty())
        for (int n = 1; n <= 16; ++n) levels.push_back(n);
    std::vector<std::function<int()>> work;
    for (int n : levels) work.push_back([&paths, n] { return Reported([&] { return LevelSheet(paths, n); }); });
    work.push_back([&paths] { return Reported([&] { return ScreensSheet(paths); }); });
    // Each sheet in a child process of its own: the game keeps its state in
    // globals.
    const int jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    bool ok = true;
    for (const children::ChildOutcome& outcome : children::RunInChildren(work, jobs)) {
        if (!outcome.started) std::fprintf(stderr, "levelframes: cannot start a child process\n");
        ok = ok && outcome.ok();
    }
    if (!ok) return 1;
    std::printf("levelframes: sheets in %s\n", paths.out.c_str());
    return 0;
}
