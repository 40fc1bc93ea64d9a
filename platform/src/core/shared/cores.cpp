/*
 * Picks a worker thread count from the cores usable, capped by a limit.
 */
#include "cores.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace plat::detail {

int ThreadsForCores(int most) {
    cpu_set_t set;
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    // The affinity count, when readable, replaces hardware_concurrency, which may report zero.
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    return std::clamp(cores, 1, std::max(1, most));
}

}  // namespace plat::detail
