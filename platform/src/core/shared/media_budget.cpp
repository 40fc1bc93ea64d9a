/*
 * Keeps one count of bytes claimed across the whole process against a limit that tests may lower.
 * A MediaClaim adds to that count only when the new total stays within the limit, and gives its
 * bytes back when released, moved over or destroyed. Split moves bytes between claims without
 * changing the count. OverMediaBudget reads both counters to word a refusal.
 */
#include "media_budget.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace plat::detail {
namespace {

std::atomic<int64_t> budget{kMediaBudgetBytes};
std::atomic<int64_t> claimed{0};

// Rounded up: a claim is never said to fit where it did not.
std::string Size(int64_t bytes) {
    // Example: 1025 bytes gives (1025 + 1023) >> 10 = 2 KB, and 1 MB plus one byte gives 2 MB.
    if (bytes < (int64_t{1} << 20)) return std::to_string((bytes + 1023) >> 10) + " KB";
    return std::to_string((bytes + (int64_t{1} << 20) - 1) >> 20) + " MB";
}

}  // namespace

MediaClaim::MediaClaim(MediaClaim&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}

MediaClaim& MediaClaim::operator=(MediaClaim&& other) noexcept {
    if (this != &other) {
        Release();
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

bool MediaClaim::Add(int64_t bytes) {
    if (bytes <= 0) return true;
    const int64_t limit = budget.load(std::memory_order_relaxed);
    int64_t now = claimed.load(std::memory_order_relaxed);
    do {
        // Written as limit - now so that now + bytes is never formed just to be refused. A failed
        // exchange reloads now, so the test runs again against the latest total.
        if (bytes > limit - now) return false;
    } while (!claimed.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    bytes_ += bytes;
    return true;
}

void MediaClaim::Release() {
    if (bytes_ != 0) claimed.fetch_sub(std::exchange(bytes_, 0), std::memory_order_relaxed);
}

MediaClaim MediaClaim::Split(int64_t bytes) {
    MediaClaim part;
    // Clamped to [0, bytes_]: a negative request moves nothing, and one larger than the claim
    // moves all of it.
    part.bytes_ = std::min(std::max<int64_t>(bytes, 0), bytes_);
    bytes_ -= part.bytes_;
    return part;
}

int64_t MediaBytesClaimed() { return claimed.load(std::memory_order_relaxed); }

std::string OverMediaBudget(int64_t bytes) {
    const int64_t limit = budget.load(std::memory_order_relaxed);
    const int64_t left = limit - claimed.load(std::memory_order_relaxed);
    return "needs " + Size(bytes) + " of memory, more than the " + Size(left > 0 ? left : 0) + " left of the " +
           Size(limit) + " kept for pictures and sounds";
}

// Zero or a negative size puts back kMediaBudgetBytes.
void SetMediaBudgetForTesting(int64_t bytes) { budget.store(bytes > 0 ? bytes : kMediaBudgetBytes); }

}  // namespace plat::detail
