#include "support/child_process.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
bool in_child = false;
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The leak checker cannot look at the parent's threads from a child of
// fork (they do not exist there), so whatever those threads alone point to
// would be reported as lost; a child is checked for misuse of memory only.
extern "C" int __lsan_is_turned_off() { return in_child ? 1 : 0; }
#endif

namespace testing_support {

std::string ChildOutcome::describe() const {
    if (hung) return "the child hung";
    if (exited) return "the child exited with status " + std::to_string(code);
    return "the child was ended by signal " + std::to_string(signal);
}

ChildOutcome RunInChild(const std::function<int()>& body, int seconds) {
    std::fflush(nullptr);  // nothing buffered is written twice
    ChildOutcome outcome;
    const pid_t child = fork();
    if (child < 0) {
        outcome.signal = -1;
        return outcome;
    }
    if (child == 0) {
        in_child = true;
        std::_Exit(body());
    }
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < seconds * 100 && (done = waitpid(child, &status, WNOHANG)) == 0; ++waited)
        usleep(10000);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        outcome.hung = true;
        return outcome;
    }
    outcome.exited = WIFEXITED(status);
    if (outcome.exited) outcome.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

}  // namespace testing_support
