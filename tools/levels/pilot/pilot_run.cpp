/*
 * Plays one level in the current process on the headless backend, with a Controller called on
 * every presented frame, and gathers the outcome into a RunResult. RunMany runs many such plays in
 * child processes. Each child encodes its result as keyword lines in a temporary file of its own,
 * and the parent decodes these back in plan order. Encode and Decode must agree on that line
 * format.
 */
#include "pilot_run.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "child_processes.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"

namespace pilot {

RunResult RunHere(const RunPlan& plan) {
    RunResult result;
    GameRoot root(plan.game_dir);
    // GameRoot is created first, so the backend starts from the private root. The backend's own
    // limit lies 2000 frames past the plan's, so the plan's stop fires first and counts as running
    // out of time rather than as an error.
    plat::HeadlessBackend& backend = plat::InstallHeadless(RunConfig(root.path(), plan.max_frames + 2000));
    std::optional<Controller> controller;
    try {
        game::startup();
        const int64_t start = backend.frames();
        const int64_t stop = start + plan.max_frames;
        if (plan.replay) {
            ScheduleKeys(backend, plan.keys, start);
            // In a replay the keys are scheduled in advance, and the controller gets an empty
            // route with steering off, so it only records deaths, the track and the frame of the
            // win.
            controller.emplace(std::vector<Step>{}, 0, 0, backend, start, false);
        } else {
            controller.emplace(plan.route, plan.noise, plan.seed, backend, start);
        }
        Controller& c = *controller;
        // On the frame start + max_frames this throws StopRun, which unwinds out of playlevel and
        // is caught just below, leaving finished false.
        backend.on_present = [&c, stop](int64_t frame) {
            if (frame >= stop) throw plat::StopRun{};
            c.frame(frame);
        };
        try {
            result.next = game::playlevel(plan.level);
            result.finished = true;
        } catch (const plat::StopRun&) {
        }
        result.frames = backend.frames() - start;
        // E.g. with 21600 frames allowed, a stop at start + 21600 gives frames 21600, so the note
        // is added.
        if (!result.finished && result.frames >= plan.max_frames) result.notes.push_back("out of time after " + std::to_string(result.frames) + " frames");
    } catch (const plat::RunLimitReached& e) {
        result.error = "the run went past its limit: " + e.what;
    } catch (const plat::ProgramEnded&) {
        // The backend's last printed line, when there is one, tells why the game stopped.
        result.error = "the game stopped" + (backend.printed().empty() ? std::string() : ": " + backend.printed().back());
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    // The controller is read even after an error, so the deaths, track and notes gathered up to
    // the failure are kept.
    if (controller) {
        result.deaths = controller->deaths();
        result.won_at = controller->won_at();
        result.won_by = controller->won_by();
        result.keys = controller->keys();
        result.track = controller->track();
        for (const auto& n : controller->notes()) result.notes.push_back(n);
    }
    // Only a return naming the following level counts as a win: level 3 is won when playlevel
    // returns 4.
    result.won = result.finished && result.next == plan.level + 1;
    // A replay reports the script it was given, not the keys the watching controller recorded.
    if (plan.replay) result.keys = plan.keys;
    return result;
}

namespace {

// One keyword per line, with bools written as 0 or 1. Won_by and error are written only when set,
// and notes, keys, track points and deaths repeat one line each. A newline inside a note or error
// would split it, and Decode would lose the part after the break.
std::string Encode(const RunResult& r) {
    std::ostringstream out;
    out << "finished " << r.finished << "\nnext " << r.next << "\nwon " << r.won << "\nframes " << r.frames
        << "\nwon_at " << r.won_at << "\ndeaths " << r.deaths << "\n";
    if (!r.won_by.empty()) out << "won_by " << r.won_by << "\n";
    for (const auto& n : r.notes) out << "note " << n << "\n";
    if (!r.error.empty()) out << "error " << r.error << "\n";
    for (const auto& k : r.keys) out << "key " << k.frame << " " << k.down << " " << k.key << "\n";
    for (const auto& p : r.track.points) out << "at " << p.first << " " << p.second << "\n";
    for (int d : r.track.deaths) out << "death " << d << "\n";
    return out.str();
}

// The first word picks the field and the rest of the line, leading spaces dropped, is its value.
// Unknown keywords are ignored and missing ones keep the RunResult defaults, so empty text decodes
// to a default result.
RunResult Decode(const std::string& text) {
    RunResult r;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::string rest;
        std::getline(in >> std::ws, rest);
        std::istringstream v(rest);
        if (word == "finished") v >> r.finished;
        else if (word == "next") v >> r.next;
        else if (word == "won") v >> r.won;
        else if (word == "frames") v >> r.frames;
        else if (word == "won_at") v >> r.won_at;
        else if (word == "deaths") v >> r.deaths;
        else if (word == "won_by") r.won_by = rest;
        else if (word == "note") r.notes.push_back(rest);
        else if (word == "error") r.error = rest;
        else if (word == "key") {
            KeyEvent k;
            v >> k.frame >> k.down >> k.key;
            r.keys.push_back(k);
        } else if (word == "at") {
            std::pair<int, int> p;
            v >> p.first >> p.second;
            r.track.points.push_back(p);
        } else if (word == "death") {
            int d = 0;
            v >> d;
            r.track.deaths.push_back(d);
        }
    }
    return r;
}

}  // namespace

std::vector<RunResult> RunMany(const std::vector<RunPlan>& plans, int jobs) {
    // Each child writes its result to a file of its own.
    const std::string dir = std::filesystem::temp_directory_path().string();
    std::vector<std::string> outputs;
    std::vector<std::function<int()>> work;
    for (size_t i = 0; i < plans.size(); ++i) {
        // The parent's pid and the plan index keep the files of different RunMany calls, and of
        // the plans within one call, apart.
        outputs.push_back(dir + "/levelpilot-run-" + std::to_string(getpid()) + "-" + std::to_string(i));
        // Plans and outputs are captured by reference, so both must stay unchanged while
        // RunInChildren runs the work.
        work.push_back([&plans, &outputs, i] {
            const std::string text = Encode(RunHere(plans[i]));
            std::ofstream(outputs[i]) << text;
            return 0;
        });
    }
    const std::vector<children::ChildOutcome> outcomes = children::RunInChildren(work, jobs);
    std::vector<RunResult> results(plans.size());
    for (size_t i = 0; i < plans.size(); ++i) {
        // A child that never started wrote no file, so none is read.
        if (!outcomes[i].started) {
            results[i].error = "cannot start a run";
            continue;
        }
        std::ifstream in(outputs[i]);
        std::ostringstream text;
        text << in.rdbuf();
        results[i] = Decode(text.str());
        // The temporary file is removed once read.
        std::remove(outputs[i].c_str());
        // A signal overrides whatever was decoded. A normal end with an empty file means the child
        // ended before writing its result.
        if (!outcomes[i].exited && outcomes[i].signal > 0)
            results[i].error = "the run crashed (signal " + std::to_string(outcomes[i].signal) + ")";
        else if (text.str().empty()) results[i].error = "the run ended without a result";
    }
    return results;
}

}  // namespace pilot
