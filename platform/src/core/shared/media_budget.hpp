// The memory that decoded pictures and sounds, and the files read whole for
// them, may hold at once. Each file is limited on its own; without this
// several large ones together could take more memory than the machine has.
// A load that would pass the budget is refused, naming the file.
#pragma once

#include <cstdint>
#include <string>

namespace plat::detail {

// Far above what the game's own content holds at its peak.
constexpr int64_t kMediaBudgetBytes = int64_t{512} << 20;

// A share of the budget, given back when the claim is destroyed or released.
class MediaClaim {
public:
    MediaClaim() = default;
    MediaClaim(MediaClaim&& other) noexcept;
    MediaClaim& operator=(MediaClaim&& other) noexcept;
    MediaClaim(const MediaClaim&) = delete;
    MediaClaim& operator=(const MediaClaim&) = delete;
    ~MediaClaim() { Release(); }

    // Takes `bytes` more from the budget; false, taking nothing, when that
    // would pass it.
    bool Add(int64_t bytes);
    void Release();
    // Moves up to `bytes` of this claim to a claim of their own.
    MediaClaim Split(int64_t bytes);
    int64_t bytes() const { return bytes_; }

private:
    int64_t bytes_ = 0;
};

// What all claims hold now.
int64_t MediaBytesClaimed();

// The phrase for a refused claim of `bytes`: what it needs and what is left.
std::string OverMediaBudget(int64_t bytes);

// For tests: a smaller budget; 0 puts back the usual one.
void SetMediaBudgetForTesting(int64_t bytes);

}  // namespace plat::detail
