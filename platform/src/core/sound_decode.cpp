/*
 * Coordinates one SoundDecode between the decoding thread and its readers, and runs the decoding
 * thread sets. The decoder calls begin, then publish as frames become ready, then end. Readers
 * call wait_for to block until enough frames are ready. cancel_and_wait stops a decode and blocks
 * until it is no longer running.
 */
#include "sound_decode.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <thread>
#include <vector>

namespace plat::detail {

void SoundDecode::wait_for(int64_t frames) {
    // Fast path: once enough frames are published, no lock is taken.
    if (ready_.load() >= frames) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // Counted so that publish locks and notifies only while someone waits.
    ++waiters_;
    // over_ also ends the wait when the decode finishes or is cancelled short of `frames`.
    changed_.wait(lock, [&] { return ready_.load() >= frames || over_; });
    --waiters_;
}

void SoundDecode::cancel_and_wait() {
    cancelled_.store(true);
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns at once if begin never ran. Setting over_ makes a later begin refuse.
    changed_.wait(lock, [&] { return !running_; });
    over_ = true;
}

bool SoundDecode::begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_.load() || over_) return false;
    running_ = true;
    return true;
}

void SoundDecode::publish(int64_t frames) {
    ready_.store(frames);
    // The waiter counts itself under the lock, and notifying under the lock means it either still
    // sees the new ready_ or is already asleep and is woken.
    if (waiters_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
    }
}

void SoundDecode::end() {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    over_ = true;
    changed_.notify_all();
}

namespace {

std::atomic<bool> stopping_all{false};

// Two sets of threads: pictures the game is about to load, at normal
// priority, and sounds decoding ahead of playback, at a lower one, so that
// on a busy machine they do not take turns from the game's frames.
class DecoderThreads {
public:
    explicit DecoderThreads(bool background) : background_(background) {}
    ~DecoderThreads() {
        // Running jobs see DecodersStopping() and end early. Queued jobs are cleared and never
        // run.
        stopping_all.store(true);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (threads_.empty()) {
                // Started on first use, one per hardware thread the library reports, and at least
                // one when it reports 0.
                const unsigned n = std::max(1u, std::thread::hardware_concurrency());
                for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
            }
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void work() {
        // On Linux, setpriority with a thread id lowers only this thread, to niceness 10.
        if (background_) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                // Checked before the queue, so jobs still queued at shutdown are dropped.
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    const bool background_;
};

DecoderThreads& Threads(bool urgent) {
    // Both sets are built on the first call of either.
    static DecoderThreads pictures(false), sounds(true);
    return urgent ? pictures : sounds;
}

}  // namespace

bool DecodersStopping() { return stopping_all.load(std::memory_order_relaxed); }

void RunOnDecoder(std::function<void()> job, bool urgent) { Threads(urgent).run(std::move(job)); }

}  // namespace plat::detail
