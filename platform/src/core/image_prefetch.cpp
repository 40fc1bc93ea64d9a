/*
 * Decodes picture files ahead of their loads on the decoder threads and hands each result to a
 * later load of the same path. PrefetchImages files a shared job under the path and queues a task
 * that reads, decodes and marks it done under the job's mutex. DecodePicture takes the job out of
 * the table, waits for it, and keeps its result only when the bytes match; otherwise it decodes
 * the bytes itself.
 */
#include "image_prefetch.hpp"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "image_data.hpp"
#include "internal.hpp"
#include "plat/platform.hpp"
#include "sound_decode.hpp"

namespace plat {
namespace {

bool DecodeBytes(const std::string& bytes, detail::DecodedPng& out, std::string& error) {
    return detail::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

// One file decoded on a worker thread.
struct Prefetched {
    std::mutex mutex;
    std::condition_variable finished;
    // The task sets this last, under the mutex, on every path through it, so a waiter is never
    // left waiting on a job that read nothing.
    bool done = false;
    bool read = false;  // the file could be read whole
    std::string bytes;
    detail::DecodedPng png;
    bool ok = false;
    std::string error;

    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
};


// By the path as the program names it; cleared when a backend is installed.
std::mutex table_mutex;
std::map<std::string, std::shared_ptr<Prefetched>>& Table() {
    static std::map<std::string, std::shared_ptr<Prefetched>> table;
    return table;
}

void Reset() {
    std::lock_guard<std::mutex> lock(table_mutex);
    Table().clear();
}
const detail::ResetHook reset_hook(Reset);

}  // namespace

void PrefetchImages(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::string file = ResolvePath(path);
        if (file.empty()) continue;
        auto job = std::make_shared<Prefetched>();
        {
            std::lock_guard<std::mutex> lock(table_mutex);
            // A second prefetch of the same path replaces the first job here; the first still
            // runs, but no load takes its result.
            Table()[path] = job;
        }
        detail::RunOnDecoder([job, file] {
            std::string bytes;
            // Once the decoders are stopping, the file is not read, and the job ends with read
            // false, so the load decodes for itself.
            const bool read = !detail::DecodersStopping() && detail::ReadWholeFile(file, bytes);
            detail::DecodedPng png;
            std::string error;
            const bool ok = read && DecodeBytes(bytes, png, error);
            // The spans the blitter draws by, worked out here rather than on
            // the first frame that shows the picture.
            if (ok) detail::Summarise(*png.pixels);
            std::lock_guard<std::mutex> lock(job->mutex);
            job->read = read;
            job->bytes = std::move(bytes);
            job->png = std::move(png);
            job->ok = ok;
            job->error = std::move(error);
            job->done = true;
            job->finished.notify_all();
        }, true);
    }
}

namespace detail {

bool DecodePicture(const std::string& path, const std::string& bytes, DecodedPng& out, std::string& error) {
    std::shared_ptr<Prefetched> job;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        auto it = Table().find(path);
        if (it != Table().end()) {
            // The job is taken out of the table, so only one load uses it; a later load of the
            // same path decodes its bytes itself.
            job = std::move(it->second);
            Table().erase(it);
        }
    }
    if (job) {
        job->wait();
        // The bytes decoded ahead must equal this load's bytes, so a file changed since the
        // prefetch is decoded afresh.
        if (job->read && job->bytes == bytes) {
            out = std::move(job->png);
            error = std::move(job->error);
            return job->ok;
        }
    }
    return DecodeBytes(bytes, out, error);
}

}  // namespace detail
}  // namespace plat
