// The drawing helpers: started on first use, never stopped (they sleep
// between frames), and started afresh in a child process after fork.
#include "draw_workers.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/shared/cores.hpp"

namespace plat::detail {
namespace {

// More helpers than this gain nothing on a 640 x 480 frame.
constexpr int kMostBands = 8;
// How long a helper stays awake for the next batch before sleeping, when
// batches follow each other closely (a program drawing as fast as it can);
// at a steady 60 frames a second they sleep at once rather than burn a
// core between frames.
constexpr auto kStayAwake = std::chrono::microseconds(300);
constexpr auto kClose = std::chrono::milliseconds(2);

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

struct Job {
    void (*band)(void*, int) = nullptr;
    void* context = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};

    // The first band that threw; the rest are skipped. Every band counts
    // as done either way, so the caller never waits for one that failed.
    std::exception_ptr failure;
    std::atomic<bool> failed{false};

    void Work() {
        for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    band(context, k);
                } catch (...) {
                    if (!failed.exchange(true)) failure = std::current_exception();
                }
            }
            done.fetch_add(1, std::memory_order_release);
        }
    }
};

int failing_start = -1;  // test hook: helper starts from this one on fail

class Workers {
public:
    // Once this is set up, and never after it is gone: a helper that cannot
    // start leaves the others to work without it, and the caller draws
    // whatever bands no helper takes. Each helper starts the next before it
    // waits for work, so the caller pays for starting one thread, not all
    // (a thread takes a quarter of a millisecond to start on some systems).
    void Start(int helpers) { Launch(0, helpers); }

    void Run(Job& job) {
        const auto now = std::chrono::steady_clock::now();
        stay_awake_.store(now - last_run_ < kClose, std::memory_order_relaxed);
        last_run_ = now;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            generation_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        job.Work();
        // A helper may have been put aside by the system mid-band: spin a
        // little, then give it the core.
        for (int k = 0; job.done.load(std::memory_order_acquire) < job.count; ++k) {
            if (k < 4096) Pause();
            else std::this_thread::yield();
        }
        // No helper may still hold the job once this returns.
        {
            std::unique_lock<std::mutex> lock(mutex_);
            job_ = nullptr;
            idle_.wait(lock, [this] { return holders_ == 0; });
        }
        if (job.failure) std::rethrow_exception(job.failure);
    }

private:
    void Launch(int k, int helpers) {
        if (k >= helpers) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++launching_;
        }
        try {
            if (failing_start >= 0 && k >= failing_start)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            std::thread([this, k, helpers] {
                Launch(k + 1, helpers);
                Launched();
                Loop();
            }).detach();
        } catch (const std::system_error&) {
            Launched();
        }
    }

    void Launched() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--launching_ == 0) idle_.notify_all();
    }

public:
    // Before fork: a helper part-way through starting allocates, and the
    // child would find the allocator's locks held for good.
    void WaitLaunched() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return launching_ == 0; });
    }

private:

    void Loop() {
        uint64_t seen = generation_.load(std::memory_order_acquire);
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kStayAwake;
            const bool spin = stay_awake_.load(std::memory_order_relaxed);
            for (int k = 0; spin && generation_.load(std::memory_order_acquire) == seen; ++k) {
                Pause();
                if ((k & 63) == 63 && std::chrono::steady_clock::now() > until) break;
            }
            Job* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
                seen = generation_.load(std::memory_order_acquire);
                job = job_;
                if (!job) continue;  // finished without this helper
                ++holders_;
            }
            job->Work();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --holders_;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::atomic<uint64_t> generation_{0};
    Job* job_ = nullptr;  // under mutex_
    std::chrono::steady_clock::time_point last_run_{};  // the caller's
    std::atomic<bool> stay_awake_{false};
    int holders_ = 0;     // helpers working on job_, under mutex_
    int launching_ = 0;   // helpers asked for that have not yet begun to wait for work, under mutex_
};

// Never destroyed: the helpers may be asleep in it when the program ends.
Workers* workers = nullptr;
Workers* left_in_parent = nullptr;  // kept reachable: its threads live on in the parent
std::once_flag fork_hook;

Workers& TheWorkers() {
    std::call_once(fork_hook, [] {
        // A child of fork has none of the helper threads: it starts its own.
        pthread_atfork([] {
            if (workers) workers->WaitLaunched();
        }, nullptr, [] {
            left_in_parent = workers;
            workers = nullptr;
        });
    });
    if (!workers) {
        workers = new Workers;
        workers->Start(DrawWorkerCount() - 1);
    }
    return *workers;
}

}  // namespace

void FailHelperStartsFrom(int helper) { failing_start = helper; }

void StartDrawWorkers() {
    if (DrawWorkerCount() > 1) TheWorkers();
}

int DrawWorkerCount() {
    static const int count = ThreadsForCores(kMostBands);
    return count;
}

void RunBands(int count, void (*band)(void*, int), void* context) {
    Job job;
    job.band = band;
    job.context = context;
    job.count = count;
    if (count <= 1 || DrawWorkerCount() == 1) {
        job.Work();
        return;
    }
    TheWorkers().Run(job);
}

}  // namespace plat::detail
