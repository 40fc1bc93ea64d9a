// Runs part of a test in a child process made by fork, for what must hold
// in such a child or what ends the process.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

struct ChildOutcome {
    bool hung = false;  // still running after the time allowed; killed
    bool exited = false;
    int code = -1;      // the exit status when it exited
    int signal = 0;     // the signal that ended it otherwise

    bool ok() const { return exited && code == 0; }
    std::string describe() const;
};

// Forks; the child runs `body` and ends with the status it returns (body
// may also end the process itself). Waits at most `seconds` for it.
ChildOutcome RunInChild(const std::function<int()>& body, int seconds = 20);

}  // namespace testing_support
