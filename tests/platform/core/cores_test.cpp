// The number of threads the drawing helpers and the decoding threads are
// given follows the cores this process may run on, within each set's cap.
#include <dirent.h>
#include <sched.h>

#include <future>

#include <gtest/gtest.h>

#include "core/shared/cores.hpp"
#include "core/shared/decoder_threads.hpp"
#include "support/child_process.hpp"

namespace {

// The cores this process may run on now.
int AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return CPU_COUNT(&set);
}

// Holds this process to the first core it may run on, as a container or
// taskset may, though the machine has more.
bool HoldToOneCore() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
    int first = 0;
    while (!CPU_ISSET(first, &set)) ++first;
    CPU_ZERO(&set);
    CPU_SET(first, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

int ThreadsNow() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

TEST(ThreadsForCores, FollowsTheAffinityWithinTheCap) {
    const int allowed = AllowedCores();
    EXPECT_EQ(plat::detail::ThreadsForCores(1000), allowed);
    EXPECT_EQ(plat::detail::ThreadsForCores(1), 1);
    EXPECT_EQ(plat::detail::ThreadsForCores(0), 1) << "never no thread at all";
    if (allowed > 1) {
        EXPECT_EQ(plat::detail::ThreadsForCores(allowed - 1), allowed - 1);
    }
    const auto outcome = testing_support::RunInChild([] {
        if (!HoldToOneCore()) return 2;
        return plat::detail::ThreadsForCores(8) == 1 ? 0 : 1;
    });
    EXPECT_TRUE(outcome.ok()) << outcome.describe();
}

// A child of fork starts its decoding threads afresh. Each thread of a set
// starts the next before it takes a job, so once a job has run, a set of
// more than one thread has started at least two.
TEST(ThreadsForCores, TheDecodingThreadsKeepToTheCoresAllowed) {
    const auto outcome = testing_support::RunInChild([] {
        if (!HoldToOneCore()) return 2;
        const int before = ThreadsNow();
        std::promise<void> ran;
        plat::detail::RunOnDecoder([&] { ran.set_value(); }, true);
        ran.get_future().wait();
        const int started = ThreadsNow() - before;
        if (started != 1) std::fprintf(stderr, "%d decoding threads on one core\n", started);
        return started == 1 ? 0 : 1;
    });
    EXPECT_TRUE(outcome.ok()) << outcome.describe();
}

}  // namespace
