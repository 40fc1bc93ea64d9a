#include "child_processes.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>

namespace {
bool in_child = false;
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The leak checker cannot look at the parent's threads from a child of
// fork (they do not exist there), so whatever those threads alone point to
// would be reported as lost; a child is checked for misuse of memory only.
extern "C" int __lsan_is_turned_off() { return in_child ? 1 : 0; }
#endif

namespace children {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void RunChild(const std::function<int()>& job) {
    in_child = true;
    int code = 1;
    try {
        code = job();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "a child process ended by an unknown exception\n");
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

void Record(ChildOutcome& outcome, int status) {
    outcome.exited = WIFEXITED(status);
    if (outcome.exited) outcome.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

struct Running {
    size_t job;
    Clock::time_point started;
};

}  // namespace

std::string ChildOutcome::describe() const {
    if (!started) return "the child could not be started";
    if (hung) return "the child hung";
    if (exited) return "the child exited with status " + std::to_string(code);
    if (signal == 0) return "the child could not be waited for";
    return "the child was ended by signal " + std::to_string(signal);
}

std::vector<ChildOutcome> RunInChildren(const std::vector<std::function<int()>>& jobs, int at_once, int seconds) {
    std::vector<ChildOutcome> outcomes(jobs.size());
    std::map<pid_t, Running> running;
    size_t next = 0;
    std::fflush(nullptr);  // nothing buffered is written twice
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < std::max(1, at_once)) {
            const pid_t pid = fork();
            if (pid == 0) RunChild(jobs[next]);
            if (pid < 0) outcomes[next].started = false;
            else running[pid] = {next, Clock::now()};
            ++next;
        }
        if (running.empty()) continue;
        // Each child is waited for by its own id, so that no one else's
        // child is reaped; with a time limit they are looked at in turn.
        bool ended = false;
        for (auto it = running.begin(); it != running.end();) {
            ChildOutcome& outcome = outcomes[it->second.job];
            int status = 0;
            const pid_t done = waitpid(it->first, &status, seconds > 0 || running.size() > 1 ? WNOHANG : 0);
            if (done == 0) {
                if (seconds > 0 && Clock::now() - it->second.started >= std::chrono::seconds(seconds)) {
                    kill(it->first, SIGKILL);
                    while (waitpid(it->first, &status, 0) < 0 && errno == EINTR) {
                    }
                    outcome.hung = true;
                    it = running.erase(it);
                    ended = true;
                    continue;
                }
                ++it;
                continue;
            }
            if (done < 0 && errno == EINTR) {
                ++it;
                continue;
            }
            // Ended, or no longer a child of ours to wait for (ECHILD).
            if (done > 0) Record(outcome, status);
            it = running.erase(it);
            ended = true;
        }
        if (!ended && !running.empty()) usleep(seconds > 0 ? 10000 : 2000);
    }
    return outcomes;
}

ChildOutcome RunInChild(const std::function<int()>& job, int seconds) {
    return RunInChildren({job}, 1, seconds).front();
}

}  // namespace children
