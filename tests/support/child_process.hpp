// Runs part of a test in a child process made by fork, for what must hold
// in such a child or what ends the process.
#pragma once

#include <functional>

#include "child_processes.hpp"

namespace testing_support {

using children::ChildOutcome;

// Forks; the child runs `body` and ends with the status it returns (body
// may also end the process itself). Waits at most `seconds` for it.
inline ChildOutcome RunInChild(const std::function<int()>& body, int seconds = 20) {
    return children::RunInChild(body, seconds);
}

}  // namespace testing_support
