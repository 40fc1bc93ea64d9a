// Runs part of a test in a child process whose address space can grow only
// a little past what it holds when it starts. A large allocation there fails
// (std::bad_alloc, or an mmap error) where in the test process it would
// quietly succeed, so a test can tell a refusal made before the room is made
// from one made after it.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "child_process.hpp"

namespace testing_support {

// The sanitizers reserve terabytes of address space for their own
// bookkeeping: a limit near what the process holds cannot be set there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif
inline constexpr const char* kNoAddressSpaceLimit =
    "the sanitizers reserve more address space than a limit near what the test holds allows";

// The address space this process holds now, in bytes; 0 when unknown.
inline int64_t AddressSpaceHeld() {
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}

struct LimitedRun {
    ChildOutcome outcome;
    std::string result;  // what the body returned, when the child ended normally
};

// Forks; the child limits its address space to what it holds plus
// `headroom` bytes, runs `body`, and hands back the text it returns. A
// child ended by an allocation that failed (std::bad_alloc escaping aborts
// it) shows in the outcome.
inline LimitedRun RunWithAddressSpaceLimit(int64_t headroom, const std::function<std::string()>& body) {
    LimitedRun run;
    std::FILE* out = std::tmpfile();
    if (!out) {
        run.outcome.started = false;
        return run;
    }
    run.outcome = RunInChild([&] {
        // Every allocation of a megabyte or more that the heap cannot serve
        // from what it holds gets a mapping of its own, counted in the limit.
        ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
        const int64_t held = AddressSpaceHeld();
        if (held <= 0) return 2;
        rlimit limit{static_cast<rlim_t>(held), static_cast<rlim_t>(held + headroom)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;
        // What the tests before freed is still the heap's, and each thread's
        // heap keeps room it has reserved: all taken here (and never
        // touched), the body's allocations need fresh room.
        for (size_t size = size_t{64} << 20; size >= 4096; size /= 2) {
            // Each block is shown to escape, so that no call is left out.
            for (void* block; (block = std::malloc(size)) != nullptr;) asm volatile("" : : "g"(block) : "memory");
        }
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;
        const std::string result = body();
        return std::fwrite(result.data(), 1, result.size(), out) == result.size() && std::fflush(out) == 0 ? 0 : 4;
    });
    std::rewind(out);
    char piece[4096];
    for (size_t got; (got = std::fread(piece, 1, sizeof piece, out)) > 0;) run.result.append(piece, got);
    std::fclose(out);
    return run;
}

}  // namespace testing_support
