#include "sound_decode.hpp"

#include <algorithm>
#include <deque>
#include <thread>
#include <vector>

namespace plat::detail {

void SoundDecode::wait_for(int64_t frames) {
    if (ready_.load() >= frames) return;
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiters_;
    changed_.wait(lock, [&] { return ready_.load() >= frames || over_; });
    --waiters_;
}

void SoundDecode::cancel_and_wait() {
    cancelled_.store(true);
    std::unique_lock<std::mutex> lock(mutex_);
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

class DecoderThreads {
public:
    ~DecoderThreads() {
        stopping_all.store(true);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            jobs_.clear();
            urgent_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void run(std::function<void()> job, bool urgent) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (threads_.empty()) {
                const unsigned n = std::max(1u, std::thread::hardware_concurrency());
                for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
            }
            if (urgent) {
                urgent_.push_back(std::move(job));
            } else {
                jobs_.push_back(std::move(job));
            }
        }
        wake_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty() || !urgent_.empty(); });
                if (stopping_) return;
                std::deque<std::function<void()>>& from = urgent_.empty() ? jobs_ : urgent_;
                job = std::move(from.front());
                from.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_, urgent_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

DecoderThreads& Threads() {
    static DecoderThreads threads;
    return threads;
}

}  // namespace

bool DecodersStopping() { return stopping_all.load(std::memory_order_relaxed); }

void RunOnDecoder(std::function<void()> job, bool urgent) { Threads().run(std::move(job), urgent); }

}  // namespace plat::detail
