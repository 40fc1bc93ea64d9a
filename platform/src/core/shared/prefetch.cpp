#include "prefetch.hpp"

#include <atomic>
#include <condition_variable>
#include <vector>

#include "decoder_threads.hpp"
#include "internal.hpp"
#include "media_budget.hpp"

namespace plat::detail {
namespace {

std::atomic<int64_t> frames_presented{0};

std::mutex tables_mutex;
std::vector<PrefetchTable*>& Tables() {
    static auto* tables = new std::vector<PrefetchTable*>;
    return *tables;
}

void ClearAll() {
    std::lock_guard<std::mutex> lock(tables_mutex);
    for (PrefetchTable* table : Tables()) table->clear();
}
const ResetHook reset_hook(ClearAll);

std::mutex decode_hook_mutex;
std::condition_variable decode_hook_idle;
std::function<void(const std::string&)> decode_hook;
int decode_hook_calls = 0;  // calls of a hook under way on any thread

}  // namespace

// One file read and decoded on a decoding thread.
struct PrefetchTable::Job {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool read = false;  // the file could be read whole
    std::string bytes;
    MediaClaim bytes_claim;  // for the bytes kept to compare with the file
    std::shared_ptr<void> decoded;
    int64_t asked_at = 0;  // frames presented when it was asked for

    void wait() {
        WakeDecoders();
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    // Waits for it and gives back what it holds now, not whenever the
    // decoding thread lets go of the job.
    void release() {
        wait();
        MediaClaim claim;
        std::string held_bytes;
        std::shared_ptr<void> held_decode;
        std::lock_guard<std::mutex> lock(mutex);
        claim = std::move(bytes_claim);
        held_bytes.swap(bytes);
        held_decode.swap(decoded);
    }
};

PrefetchTable::PrefetchTable() {
    std::lock_guard<std::mutex> lock(tables_mutex);
    Tables().push_back(this);
}

std::size_t PrefetchTable::held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

// What is released goes after the lock: a sound still decoding waits for
// its decode to stop as it goes.
void PrefetchTable::clear() {
    std::map<std::string, std::shared_ptr<Job>> released;
    std::lock_guard<std::mutex> lock(mutex_);
    released.swap(jobs_);
}

void PrefetchTable::drop_all() {
    std::map<std::string, std::shared_ptr<Job>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(jobs_);
    }
    for (auto& [path, job] : dropped) job->release();
}

void PrefetchTable::release_stale(int64_t frames) {
    std::vector<std::shared_ptr<Job>> released;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (frames - it->second->asked_at >= kPrefetchFrames) {
            released.push_back(std::move(it->second));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

void PrefetchTable::start(const std::string& path, Decode decode) {
    const std::string file = ResolvePath(path);
    if (file.empty()) return;
    auto job = std::make_shared<Job>();
    job->asked_at = frames_presented.load();
    std::shared_ptr<Job> superseded;  // released after the lock
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::shared_ptr<Job>& slot = jobs_[path];
        superseded = std::move(slot);
        slot = job;
    }
    RunOnDecoder(
        [job, file, decode = std::move(decode)] {
            // What finds no room in the media budget now is left for the
            // load, which is refused or not by what is held then.
            std::string bytes;
            MediaClaim claim;
            const bool read = !DecodersStopping() && ReadWholeFile(file, bytes, &claim);
            std::shared_ptr<void> decoded = read ? decode(bytes) : nullptr;
            std::lock_guard<std::mutex> lock(job->mutex);
            job->read = read && decoded;
            job->bytes = std::move(bytes);
            job->bytes_claim = std::move(claim);
            job->decoded = std::move(decoded);
            job->done = true;
            job->finished.notify_all();
        },
        true);
}

std::shared_ptr<void> PrefetchTable::take(const std::string& path, const Stream* stream) {
    std::shared_ptr<Job> job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = jobs_.find(path);
        if (it == jobs_.end()) return nullptr;
        job = std::move(it->second);
        jobs_.erase(it);
    }
    if (!stream) return nullptr;
    job->wait();
    // The bytes go with this call, not whenever the worker lets go of the job.
    const MediaClaim bytes_claim = std::move(job->bytes_claim);
    const std::string bytes = std::move(job->bytes);
    if (!job->read || static_cast<int64_t>(bytes.size()) != StreamSize(*stream) || !StreamGives(*stream, bytes)) {
        SeekStream(*stream, 0);
        return nullptr;
    }
    return std::move(job->decoded);
}

void PrefetchFramePresented() {
    const int64_t frames = ++frames_presented;
    std::lock_guard<std::mutex> lock(tables_mutex);
    for (PrefetchTable* table : Tables()) table->release_stale(frames);
}

void DropPrefetches() {
    std::vector<PrefetchTable*> tables;
    {
        std::lock_guard<std::mutex> lock(tables_mutex);
        tables = Tables();
    }
    for (PrefetchTable* table : tables) table->drop_all();
}

bool ClaimForLoad(MediaClaim& claim, int64_t bytes) {
    return claim.Add(bytes) || (DropPrefetches(), claim.Add(bytes));
}

std::size_t PrefetchesHeld() {
    std::lock_guard<std::mutex> lock(tables_mutex);
    std::size_t held = 0;
    for (const PrefetchTable* table : Tables()) held += table->held();
    return held;
}

void SetDecodeHook(std::function<void(const std::string& path)> hook) {
    std::unique_lock<std::mutex> lock(decode_hook_mutex);
    decode_hook = std::move(hook);
    // A decode left running by earlier work may still be inside the old
    // hook: wait for it, so that the caller may free what the hook uses.
    decode_hook_idle.wait(lock, [] { return decode_hook_calls == 0; });
}

void Decoding(const std::string& path) {
    {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(decode_hook_mutex);
            if (!decode_hook) return;
            hook = decode_hook;
            ++decode_hook_calls;
        }
        hook(path);
    }
    std::lock_guard<std::mutex> lock(decode_hook_mutex);
    if (--decode_hook_calls == 0) decode_hook_idle.notify_all();
}

}  // namespace plat::detail
