// Work in child processes: every outcome in its job's place, never more
// children at once than asked, and no child left running on return.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_processes.hpp"
#include "support/scratch_dir.hpp"

namespace {

using children::ChildOutcome;
using children::RunInChildren;

// Each case pairs a job with the outcome it should leave: a plain return, a return of 3, a throw
// (expected as a normal exit with code 1), an _Exit that skips the job's own return, and a
// self-kill that reports its signal with code -1 instead of an exit.
TEST(ChildProcesses, EachOutcomeIsItsJobs) {
    struct Case {
        const char* what;
        std::function<int()> job;
        bool exited;
        int code;
        int signal;
    };
    const std::vector<Case> cases = {
        {"returns 0", [] { return 0; }, true, 0, 0},
        {"returns 3", [] { return 3; }, true, 3, 0},
        {"throws", []() -> int { throw std::runtime_error("thrown in a child"); }, true, 1, 0},
        {"exits itself", []() -> int { std::_Exit(7); }, true, 7, 0},
        {"is killed", []() -> int { raise(SIGKILL); return 0; }, false, -1, SIGKILL},
    };
    std::vector<std::function<int()>> jobs;
    for (const Case& c : cases) jobs.push_back(c.job);
    // The same jobs run one at a time, two at once and more at once than there are jobs (8 against
    // 5), so each outcome must land at its job's index whatever order the children end in.
    for (int at_once : {1, 2, 8}) {
        const std::vector<ChildOutcome> outcomes = RunInChildren(jobs, at_once);
        ASSERT_EQ(outcomes.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].what) + ", " + std::to_string(at_once) + " at once");
            EXPECT_TRUE(outcomes[i].started);
            EXPECT_FALSE(outcomes[i].hung);
            EXPECT_EQ(outcomes[i].exited, cases[i].exited) << outcomes[i].describe();
            EXPECT_EQ(outcomes[i].code, cases[i].code) << outcomes[i].describe();
            EXPECT_EQ(outcomes[i].signal, cases[i].signal) << outcomes[i].describe();
            // ok() must be true only for a normal exit with code 0; the "returns 3" case shows a
            // normal exit alone is not enough.
            EXPECT_EQ(outcomes[i].ok(), cases[i].code == 0 && cases[i].exited);
        }
    }
}

TEST(ChildProcesses, NoMoreRunAtOnceThanAsked) {
    // A count in memory the children share: each adds itself while it runs.
    struct Shared {
        std::atomic<int> running{0}, most{0};
    };
    // Anonymous shared mapping, so counters changed by forked children are seen by the parent; an
    // ordinary object would be copied into each child by fork.
    void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    for (int at_once : {1, 3}) {
        // Placement new resets both counters in the same mapping for each round.
        Shared* shared = new (memory) Shared;
        std::vector<std::function<int()>> jobs(9, [shared] {
            const int now = ++shared->running;
            // Raises most to now unless a child already recorded as much; on failure
            // compare_exchange_weak reloads most, and the loop ends once most is at least now.
            for (int most = shared->most; now > most && !shared->most.compare_exchange_weak(most, now);) {
            }
            // 20 ms of work lets children started together see each other in running.
            usleep(20000);
            --shared->running;
            return 0;
        });
        for (const ChildOutcome& o : RunInChildren(jobs, at_once)) EXPECT_TRUE(o.ok()) << o.describe();
        EXPECT_GE(shared->most.load(), 1);
        // Children may never overlap, so only an upper bound and a floor of 1 are checked.
        EXPECT_LE(shared->most.load(), at_once);
        // running is back at 0 only if every child decremented before RunInChildren returned.
        EXPECT_EQ(shared->running.load(), 0) << "a child still runs after the return";
    }
    munmap(memory, sizeof(Shared));
}

// Empty handler: with no SA_RESTART in sa_flags its only effect is to interrupt the parent's
// blocking calls.
void Interrupted(int) {}

TEST(ChildProcesses, AnInterruptedWaitLeavesNoChildBehind) {
    // A signal that interrupts the parent's waiting (no SA_RESTART) must not
    // end it while children run: each child writes its file just before it ends.
    struct sigaction on{}, before{};
    on.sa_handler = Interrupted;
    sigemptyset(&on.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &on, &before), 0);
    testing_support::ScratchDir dir;
    // Taken before forking, so each child signals the test process, not itself.
    const pid_t parent = getpid();
    for (int at_once : {1, 2}) {
        std::vector<std::string> files;
        std::vector<std::function<int()>> jobs;
        for (int i = 0; i < 4; ++i) {
            // Names carry at_once, so the second round cannot pass on files left by the first.
            files.push_back(dir.str() + "/" + std::to_string(at_once) + "-" + std::to_string(i));
            jobs.push_back([parent, file = files.back()] {
                for (int k = 0; k < 5; ++k) {
                    // Five signals 10 ms apart keep interrupting the parent's wait throughout the
                    // child's life.
                    kill(parent, SIGUSR1);
                    usleep(10000);
                }
                // The file exists only once the child is at its end, so a missing file after the
                // return means the parent stopped waiting too early.
                std::ofstream(file) << "done";
                return 0;
            });
        }
        const std::vector<ChildOutcome> outcomes = RunInChildren(jobs, at_once);
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_TRUE(std::filesystem::exists(files[i])) << "child " << i << " was left running";
            EXPECT_TRUE(outcomes[i].ok()) << outcomes[i].describe();
        }
    }
    sigaction(SIGUSR1, &before, nullptr);
}

TEST(ChildProcesses, AChildPastItsTimeIsKilled) {
    // The second job never returns, so only the limit given as the last argument ends it; the
    // first job beside it must still come back ok.
    const std::vector<ChildOutcome> outcomes = RunInChildren({[] { return 0; }, [] { for (;;) pause(); return 0; }}, 2, 1);
    EXPECT_TRUE(outcomes[0].ok()) << outcomes[0].describe();
    EXPECT_TRUE(outcomes[1].hung);
    EXPECT_FALSE(outcomes[1].ok());
}

}  // namespace
