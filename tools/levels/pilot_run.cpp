/*
 * Runs one game level headlessly under a scripted controller and collects the outcome, either in
 * the current process or across forked child processes. RunHere installs a headless backend,
 * starts the game, and feeds every presented frame to a Controller until the level ends or the
 * frame budget runs out. It then copies the controller's data into a RunResult. RunMany forks up
 * to jobs children at a time; each child runs RunHere, writes Encode's text to a temp file and
 * exits. The parent waits for any child, then Decodes and deletes that child's file.
 */
#include "pilot_run.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"

namespace pilot {

RunResult RunHere(const RunSpec& spec) {
    RunResult result;
    GameRoot root(spec.game_dir);
    // The backend limit is max_frames plus 2000, so the stop check in on_present normally fires
    // first; RunLimitReached is reported as a separate error.
    plat::HeadlessBackend& backend = plat::InstallHeadless(RunConfig(root.path(), spec.max_frames + 2000));
    std::optional<Controller> controller;
    try {
        game::startup();
        const int64_t start = backend.frames();
        const int64_t stop = start + spec.max_frames;
        // In replay the recorded keys go straight onto the backend from the start frame, and the
        // controller gets an empty route with zero noise and seed.
        if (spec.replay) {
            ScheduleKeys(backend, spec.keys, start);
            controller.emplace(std::vector<Step>{}, 0, 0, backend, start, false);
        } else {
            controller.emplace(spec.route, spec.noise, spec.seed, backend, start);
        }
        Controller& c = *controller;
        // Throwing StopRun unwinds out of playlevel and leaves finished false. For example, start
        // 100 with max_frames 500 gives stop 600, so frame 600 ends the run.
        backend.on_present = [&c, stop](int64_t frame) {
            if (frame >= stop) throw plat::StopRun{};
            c.frame(frame);
        };
        try {
            result.next = game::playlevel(spec.level);
            result.finished = true;
        } catch (const plat::StopRun&) {
        }
        result.frames = backend.frames() - start;
        // A frame-budget note is added only when the level did not return and the whole budget was
        // used.
        if (!result.finished && result.frames >= spec.max_frames) result.notes.push_back("out of time after " + std::to_string(result.frames) + " frames");
    } catch (const plat::RunLimitReached& e) {
        result.error = "the run went past its limit: " + e.what;
    } catch (const plat::ProgramEnded&) {
        result.error = "the game stopped" + (backend.printed().empty() ? std::string() : ": " + backend.printed().back());
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    // Controller data is kept even after an error, provided the controller was constructed before
    // it.
    if (controller) {
        result.deaths = controller->deaths();
        result.won_at = controller->won_at();
        result.won_by = controller->won_by();
        result.keys = controller->keys();
        result.track = controller->track();
        for (const auto& n : controller->notes()) result.notes.push_back(n);
    }
    // A win needs playlevel to return with the following level as next, for example 4 after level
    // 3.
    result.won = result.finished && result.next == spec.level + 1;
    // In replay the result carries the scheduled keys rather than what the controller recorded.
    if (spec.replay) result.keys = spec.keys;
    return result;
}

namespace {

// Writes one "keyword value" per line; won_by and error lines are written only when non-empty, and
// Decode must use the same keywords.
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

RunResult Decode(const std::string& text) {
    RunResult r;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        std::string rest;
        // rest is everything after the keyword, with leading whitespace skipped, so text fields
        // keep their inner spaces. Unknown keywords are ignored.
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

std::vector<RunResult> RunMany(const std::vector<RunSpec>& specs, int jobs) {
    std::vector<RunResult> results(specs.size());
    const std::string dir = std::filesystem::temp_directory_path().string();
    std::map<pid_t, size_t> running;
    std::map<size_t, std::string> outputs;
    size_t next = 0;
    // Flushing stdio before forking stops children from writing buffered parent output a second
    // time.
    std::fflush(nullptr);
    // Pids not in running are ignored. A signal replaces any decoded error, and an empty file
    // means the child ended before writing.
    auto collect = [&](pid_t pid, int status) {
        auto it = running.find(pid);
        if (it == running.end()) return;
        const size_t i = it->second;
        running.erase(it);
        std::ifstream in(outputs[i]);
        std::ostringstream text;
        text << in.rdbuf();
        results[i] = Decode(text.str());
        std::remove(outputs[i].c_str());
        if (WIFSIGNALED(status)) results[i].error = "the run crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
        else if (text.str().empty()) results[i].error = "the run ended without a result";
    };
    while (next < specs.size() || !running.empty()) {
        // At least one child runs even when jobs is zero or negative.
        while (next < specs.size() && static_cast<int>(running.size()) < std::max(1, jobs)) {
            // The parent pid and spec index keep the file names of concurrent batches and runs
            // apart.
            const std::string out = dir + "/levelpilot-run-" + std::to_string(getpid()) + "-" + std::to_string(next);
            outputs[next] = out;
            const pid_t pid = fork();
            if (pid == 0) {
                std::string text;
                {
                    text = Encode(RunHere(specs[next]));
                }
                std::ofstream(out) << text;
                // _exit skips the exit handlers and stdio flushing that the child inherited from
                // the parent.
                _exit(0);
            }
            // A failed fork records an error for that spec and moves on to the next one.
            if (pid < 0) {
                results[next].error = "cannot start a run";
                ++next;
                continue;
            }
            running[pid] = next++;
        }
        int status = 0;
        const pid_t done = wait(&status);
        // wait fails once no children remain, which ends the loop.
        if (done < 0) break;
        collect(done, status);
    }
    return results;
}

}  // namespace pilot
