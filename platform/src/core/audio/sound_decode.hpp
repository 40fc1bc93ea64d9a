// Decoding a sound's samples on worker threads, ahead of playback. The
// sound's length is known when it loads, so silent runs finish and loop
// channels at the same frames whether or not the samples are there yet. A
// device's mixing, which must never wait, plays the frames published so far
// and has a channel wait in place for the rest; mixing in virtual time
// waits for exactly the samples it needs, so every run mixes the same.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace plat::detail {

// How far the decoding of one sound has got.
class SoundDecode {
public:
    // Frames [0, ready()) are decoded; once decoding is over, however it
    // ended, every frame may be read (those never decoded are silent).
    int64_t ready() const;
    // Blocks until frames [0, frames) are decoded, or decoding is over.
    void wait_for(int64_t frames);
    // Threads in wait_for now (for tests).
    int waiting() const { return waiters_.load(); }
    // Called by the sound's owner before the samples go away: a decode that
    // has not started never will, and one that runs is stopped and waited for.
    void cancel_and_wait();

    // What the decode reads from, given before it is queued. It is let go
    // of as soon as the decode is over, or cancelled before it began, rather
    // than whenever the decoding thread drops the job.
    void hold_input(std::shared_ptr<void> input) { input_ = std::move(input); }

    // ---- the worker's side ----
    void* input() const { return input_.get(); }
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
    std::shared_ptr<void> input_;
};

// For tests: called on the decoding thread each time the decode of the
// sound loaded from `path` has published frames [0, frames); it may block,
// holding that decode back. Null removes it.
void SetDecodeProgressHook(std::function<void(const std::string& path, int64_t frames)> hook);

}  // namespace plat::detail
