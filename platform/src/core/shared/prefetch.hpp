// Files read and decoded ahead on the decoding threads for the loads that
// follow, pictures and sounds alike. A load takes what was prefetched only
// when the file gives the very bytes that were decoded. A prefetch is for a
// load that comes soon: one that no load has taken once the program has
// presented kPrefetchFrames frames since it was asked for is released, as is
// one that the same path is prefetched over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "media_budget.hpp"
#include "plat/platform.hpp"

namespace plat::detail {

// Two seconds at 60 frames a second; the game loads what it prefetches
// within a frame or two.
constexpr int64_t kPrefetchFrames = 120;

// The prefetches of one kind of file, by the path as the program names it.
// Tables are never destroyed (a decoding thread may finish a job at exit);
// installing a backend clears them all.
class PrefetchTable {
public:
    PrefetchTable();
    PrefetchTable(const PrefetchTable&) = delete;
    PrefetchTable& operator=(const PrefetchTable&) = delete;

    std::size_t held() const;
    void clear();
    // Waits for the prefetches under way and releases all not yet taken.
    void drop_all();
    // Releases those asked for at frame `frames - kPrefetchFrames` or before.
    void release_stale(int64_t frames);

protected:
    using Decode = std::function<std::shared_ptr<void>(const std::string& bytes)>;
    // Reads the file at `path` and decodes its bytes on an urgent decoding
    // thread; nothing when the path names no file.
    void start(const std::string& path, Decode decode);
    // Takes the prefetch of `path` out of the table, waiting for it: its
    // decode when `stream` (just opened) gives the very bytes decoded, else
    // null with the stream back at its start. Null stream: only drops it.
    std::shared_ptr<void> take(const std::string& path, const Stream* stream);

private:
    struct Job;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
};

// A table whose decodes are `Decoded` values.
template <class Decoded>
class Prefetches : public PrefetchTable {
public:
    // `decode` gives nothing when the load should decode the file itself.
    void start(const std::string& path, std::function<std::optional<Decoded>(const std::string& bytes)> decode) {
        PrefetchTable::start(path, [decode = std::move(decode)](const std::string& bytes) -> std::shared_ptr<void> {
            std::optional<Decoded> decoded = decode(bytes);
            if (!decoded) return nullptr;
            return std::make_shared<Decoded>(std::move(*decoded));
        });
    }
    std::shared_ptr<Decoded> take(const std::string& path, const Stream& stream) {
        return std::static_pointer_cast<Decoded>(PrefetchTable::take(path, &stream));
    }
    void drop(const std::string& path) { PrefetchTable::take(path, nullptr); }
};

// Waits for the prefetches under way and releases every one not yet taken,
// pictures and sounds alike: a load that finds no room in the media budget
// is then refused only for what the program holds, whichever prefetch found
// room first. Never called on a decoding thread (a prefetch waits there).
void DropPrefetches();

// Takes `bytes` from the media budget for a load, the prefetches giving way
// when there is no room otherwise; false, taking nothing, when there is
// still none.
bool ClaimForLoad(MediaClaim& claim, int64_t bytes);

// Called by Flip once a frame is presented: the prefetches no load has
// taken in time are released.
void PrefetchFramePresented();

// For tests: the prefetches held now, of every kind.
std::size_t PrefetchesHeld();

// For tests: called with the path each time a picture or sound file is
// decoded, ahead or by its load. Null removes it. Returns once no call of
// the old hook is under way on any thread (so a hook must not set one).
void SetDecodeHook(std::function<void(const std::string& path)> hook);
// Called by the decoders as they begin on a file.
void Decoding(const std::string& path);

}  // namespace plat::detail
