// Decoding a sound's samples on worker threads, ahead of playback. The
// sound's length is known when it loads, so channels finish and loop at the
// same frames whether or not the samples are there yet; whoever needs
// samples (the mixer's render) waits for exactly those.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace plat::detail {

// How far the decoding of one sound has got.
class SoundDecode {
public:
    // Blocks until frames [0, frames) are decoded, or decoding is over.
    void wait_for(int64_t frames);
    // Called by the sound's owner before the samples go away: a decode that
    // has not started never will, and one that runs is stopped and waited for.
    void cancel_and_wait();

    // ---- the worker's side ----
    // False when the decode was cancelled before it started; else it now runs.
    bool begin();
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }
    void publish(int64_t frames);
    // Everything there is has been written (or the decode stopped).
    void end();

private:
    std::atomic<int64_t> ready_{0};
    std::atomic<int> waiters_{0};
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool running_ = false;
    bool over_ = false;
};

// True once the program is on its way out: running decodes stop early.
bool DecodersStopping();

// Runs a job on one of the decoding threads (one per core, started on first
// use), in the order given. Urgent jobs (the game will wait for them soon)
// have threads of their own at normal priority; the rest run at a lower one.
// Every job runs exactly once: once the program is stopping (or when no
// thread can start) it runs at once on the caller, and should see
// DecodersStopping() and end early. A fork waits for the jobs under way;
// the child runs those queued on its own threads.
void RunOnDecoder(std::function<void()> job, bool urgent = false);

// Called before waiting for a job's result: a child of fork makes its own
// threads at its first use, and they take the jobs queued at the fork.
void WakeDecoders();

}  // namespace plat::detail
