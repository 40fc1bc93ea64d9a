// Work done in child processes made by fork: for what keeps its state in
// globals (the game), or what must hold in such a child, or ends the process.
// Every child started is waited for, whatever the others do.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace children {

struct ChildOutcome {
    bool started = true;  // false when fork failed
    bool hung = false;    // still running after the time allowed; killed
    bool exited = false;
    int code = -1;   // the exit status when it exited
    int signal = 0;  // the signal that ended it otherwise

    bool ok() const { return exited && code == 0; }
    std::string describe() const;
};

// Runs each job in a child of its own, at most `at_once` at a time; a job's
// result is its child's exit status (an exception escaping it ends the child
// with status 1, its message on stderr). A child still running `seconds`
// after it started (0: no limit) is killed. Returns one outcome per job.
std::vector<ChildOutcome> RunInChildren(const std::vector<std::function<int()>>& jobs, int at_once, int seconds = 0);

// One job in a child, as RunInChildren.
ChildOutcome RunInChild(const std::function<int()>& job, int seconds = 0);

}  // namespace children
