#include "sound_decode.hpp"

#include "core/shared/decoder_threads.hpp"

namespace plat::detail {

int64_t SoundDecode::ready() const { return ready_.load(std::memory_order_acquire); }

void SoundDecode::wait_for(int64_t frames) {
    if (ready_.load() >= frames) return;
    WakeDecoders();
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiters_;
    changed_.wait(lock, [&] { return ready_.load() >= frames || over_; });
    --waiters_;
}

void SoundDecode::cancel_and_wait() {
    cancelled_.store(true);
    std::shared_ptr<void> input;  // let go of after the lock
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !running_; });
    over_ = true;
    ready_.store(INT64_MAX, std::memory_order_release);
    input.swap(input_);
}

bool SoundDecode::begin() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_.load() || over_) return false;
    running_ = true;
    return true;
}

void SoundDecode::publish(int64_t frames) {
    ready_.store(frames);  // ordered before the look at waiters_ (see wait_for)
    if (waiters_.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
    }
}

void SoundDecode::end() {
    ready_.store(INT64_MAX, std::memory_order_release);
    // Gone before anyone waiting for the decode hears that it is over.
    input_.reset();
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    over_ = true;
    changed_.notify_all();
}

}  // namespace plat::detail
