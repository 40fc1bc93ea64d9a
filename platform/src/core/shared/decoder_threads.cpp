// The decoding threads (see RunOnDecoder). They live as long as the
// process: a job may hand work to the other set at any moment, also while
// the program exits, so neither set is ever freed. At exit both stop and
// are joined before the statics their jobs use go away; a child of fork has
// none of the parent's threads and starts its own.
#include "decoder_threads.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cores.hpp"

namespace plat::detail {
namespace {

std::atomic<bool> stopping_all{false};

using Job = std::function<void()>;

// Every job runs: on a thread of the set while it works, else at once on
// the caller, where a job queued at exit sees DecodersStopping and only
// releases whoever waits for it.
class DecoderThreads {
public:
    explicit DecoderThreads(bool background) : background_(background) {}

    void run(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!stopped_ && threads_.empty()) Start();
            if (!stopped_ && !threads_.empty()) {
                jobs_.push_back(std::move(job));
                job = nullptr;
            }
        }
        if (job) job();  // stopped, or no thread could be started
        else wake_.notify_one();
    }

    // Refuses further work, runs what is queued here and waits for the
    // threads to finish their jobs. Once stopped_ is set no thread joins
    // threads_ (a thread started after that is joined by its starter).
    void stop() {
        std::deque<Job> left;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
            left.swap(jobs_);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) {
            if (t.get_id() == std::this_thread::get_id()) t.detach();  // a job that ended the program
            else t.join();
        }
        threads_.clear();
        for (Job& job : left) job();
    }

    // Around fork: no job may be part-way (holding its own locks, or
    // half-way through a file) when the child's copy of memory is made.
    // Returns with the set's lock held.
    // Nor may a thread be starting: its start allocates, and the child
    // would find the allocator's locks held for good.
    void pause() {
        std::unique_lock<std::mutex> lock(mutex_);
        paused_ = true;
        idle_.wait(lock, [&] { return running_ == 0 && starting_ == 0; });
        lock.release();
    }
    void resume() {
        paused_ = false;
        mutex_.unlock();
        wake_.notify_all();
    }
    // In a child of fork, whose copy of the lock stays held from pause and
    // whose copies of the threads do not exist: the jobs not yet begun.
    std::deque<Job> take_queued() { return std::move(jobs_); }

private:
    // Under mutex_. Whatever number starts is enough; none means the jobs
    // run on their callers. Only the first thread is started here: each
    // starts the next before it takes work, so the caller (the game's
    // thread, at start-up) pays for one thread, not one per core.
    void Start() {
        const auto n = static_cast<unsigned>(ThreadsForCores(kMostDecoders));
        ++starting_;
        try {
            threads_.emplace_back([this, n] { Work(1, n); });
        } catch (const std::system_error&) {
            --starting_;
        }
    }

    // On a thread of the set as it begins, done starting.
    void Started() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--starting_ == 0 && running_ == 0) idle_.notify_all();
    }

    // Starts thread k of n, which starts the rest the same way.
    void StartNext(unsigned k, unsigned n) {
        if (k >= n) return;
        {
            // Not while a fork waits for the set to be at rest.
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopped_ || !paused_; });
            if (stopped_) return;
            ++starting_;
        }
        std::thread next;
        try {
            next = std::thread([this, k, n] { Work(k + 1, n); });
        } catch (const std::system_error&) {
            Started();
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        if (!stopped_) {
            threads_.push_back(std::move(next));
            return;
        }
        // Too late for stop to join it: it sees stopped_ and ends at once.
        lock.unlock();
        next.join();
    }

    void Work(unsigned next, unsigned n) {
        Started();
        if (background_) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        StartNext(next, n);
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopped_ || (!paused_ && !jobs_.empty()); });
            if (stopped_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
            lock.unlock();
            job();
            job = nullptr;  // what it holds goes now, not part-way through a fork
            lock.lock();
            if (--running_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    int running_ = 0;
    int starting_ = 0;  // threads asked for that have not yet begun their work
    bool paused_ = false;
    bool stopped_ = false;
    const bool background_;
};

// Pictures the game is about to load, at normal priority, and sounds
// decoding ahead of playback at a lower one, so that on a busy machine they
// do not take turns from the game's frames.
struct Pools {
    DecoderThreads pictures{false};
    DecoderThreads sounds{true};
    Pools* parent = nullptr;  // a child's: the parent's sets, kept reachable, never touched
};

// This process's sets, made on first use. A child of fork starts with none:
// its handler may not allocate or start threads (the allocator's locks may
// be held by a thread the child does not have), so the sets are made at
// the child's first use, from its own threads.
std::atomic<Pools*> pools{nullptr};
Pools* forked_from = nullptr;  // in a child of fork: the parent's sets, their queued jobs not yet taken
std::mutex making;             // held while the sets are made, and across fork

// Destroyed at exit before any static made before the first job.
struct StopAtExit {
    ~StopAtExit() {
        stopping_all.store(true);
        Pools* p = pools.load();
        if (!p) return;  // a child of fork that never used them
        // Picture jobs hand sounds on, so the sound threads stop last.
        p->pictures.stop();
        p->sounds.stop();
    }
};

void BeforeFork() {
    making.lock();
    // Sound jobs hand nothing on: with the picture threads idle, nothing
    // more reaches the sound set while it is brought to rest.
    if (Pools* p = pools.load()) {
        p->pictures.pause();
        p->sounds.pause();
    }
}

void AfterForkInParent() {
    if (Pools* p = pools.load()) {
        p->sounds.resume();
        p->pictures.resume();
    }
    making.unlock();
}

// Only marks the sets as the parent's; their locks stay held, never to be
// taken again here.
void AfterForkInChild() {
    if (Pools* p = pools.load(std::memory_order_relaxed)) forked_from = p;
    pools.store(nullptr, std::memory_order_relaxed);
    making.unlock();
}

Pools& ThePools() {
    if (Pools* p = pools.load(std::memory_order_acquire)) return *p;
    std::unique_lock<std::mutex> lock(making);
    if (Pools* p = pools.load(std::memory_order_relaxed)) return *p;
    auto* p = new Pools;
    std::deque<Job> pictures, sounds;
    if (forked_from) {
        // The jobs not yet begun at the fork run on the child's threads;
        // those under way had finished before it.
        p->parent = forked_from;
        forked_from = nullptr;
        pictures = p->parent->pictures.take_queued();
        sounds = p->parent->sounds.take_queued();
    } else {
        static std::once_flag once;
        std::call_once(once, [] {
            static StopAtExit stop_at_exit;
            pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
        });
    }
    pools.store(p, std::memory_order_release);
    lock.unlock();
    for (Job& job : pictures) p->pictures.run(std::move(job));
    for (Job& job : sounds) p->sounds.run(std::move(job));
    return *p;
}

}  // namespace

bool DecodersStopping() { return stopping_all.load(std::memory_order_relaxed); }

void WakeDecoders() {
    if (!pools.load(std::memory_order_acquire)) ThePools();
}

void RunOnDecoder(std::function<void()> job, bool urgent) {
    Pools& p = ThePools();
    (urgent ? p.pictures : p.sounds).run(std::move(job));
}

}  // namespace plat::detail
