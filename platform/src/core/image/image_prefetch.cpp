#include "image_prefetch.hpp"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "core/audio/sound_decode.hpp"
#include "core/shared/image_data.hpp"
#include "core/shared/internal.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

// One file decoded on a worker thread.
struct Prefetched {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool read = false;  // the file could be read whole, and decoded unless it is damaged
    std::string bytes;
    detail::MediaClaim bytes_claim;
    detail::DecodedPng png;
    bool ok = false;
    std::string error;
    detail::Cells cells;         // asked for by a prefetch of an animation
    std::vector<Pixmap> frames;  // those cells, when the picture holds them

    void wait() {
        detail::WakeDecoders();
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

void Prefetch(const std::string& path, const detail::Cells& cells) {
    const std::string file = ResolvePath(path);
    if (file.empty()) return;
    auto job = std::make_shared<Prefetched>();
    job->cells = cells;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        Table()[path] = job;
    }
    detail::RunOnDecoder([job, file, cells] {
        // What finds no room in the media budget now is left for the load,
        // which is refused or not by what is held then.
        std::string bytes;
        detail::MediaClaim claim;
        bool read = !detail::DecodersStopping() && detail::ReadWholeFile(file, bytes, &claim);
        detail::DecodedPng png;
        std::string error;
        const bool ok = read && detail::DecodeBytes(bytes, png, error);
        if (png.over_budget) read = false;
        // What the blitter draws by (the spans of the picture, or of each
        // frame of an animation), worked out here rather than by the load
        // or on the first frame that shows it.
        std::vector<Pixmap> frames;
        if (ok && cells.count > 0) {
            if (detail::HoldsCells(*png.pixels, cells)) frames = detail::CutCells(*png.pixels, cells);
            for (const Pixmap& frame : frames) detail::Summarise(*frame);
        } else if (ok) {
            detail::Summarise(*png.pixels);
        }
        std::lock_guard<std::mutex> lock(job->mutex);
        job->read = read;
        job->bytes = std::move(bytes);
        job->bytes_claim = std::move(claim);
        job->png = std::move(png);
        job->ok = ok;
        job->error = std::move(error);
        job->frames = std::move(frames);
        job->done = true;
        job->finished.notify_all();
    }, true);
}

}  // namespace

void PrefetchImages(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) Prefetch(path, {});
}

void PrefetchAnimImage(const std::string& path, int cellw, int cellh, int first, int count) {
    // Cells LoadAnimImage would refuse are not cut; the picture still decodes.
    const bool valid = cellw > 0 && cellh > 0 && first >= 0 && count > 0;
    Prefetch(path, valid ? detail::Cells{cellw, cellh, first, count} : detail::Cells{});
}

namespace detail {

void DropPrefetchedPictures() {
    std::map<std::string, std::shared_ptr<Prefetched>> dropped;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        dropped.swap(Table());
    }
    for (auto& [path, job] : dropped) job->wait();
}

bool DecodeBytes(const std::string& bytes, DecodedPng& out, std::string& error) {
    return DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

bool TakePrefetchedPicture(const std::string& path, const Stream& stream, DecodedPng& out, bool& ok,
                           std::string& error, const Cells& cells, std::vector<Pixmap>* frames) {
    std::shared_ptr<Prefetched> job;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        auto it = Table().find(path);
        if (it == Table().end()) return false;
        job = std::move(it->second);
        Table().erase(it);
    }
    job->wait();
    // The bytes go with this call, not whenever the worker lets go of the job.
    const detail::MediaClaim bytes_claim = std::move(job->bytes_claim);
    const std::string bytes = std::move(job->bytes);
    if (!job->read || static_cast<int64_t>(bytes.size()) != StreamSize(stream) || !StreamGives(stream, bytes)) {
        SeekStream(stream, 0);
        return false;
    }
    out = std::move(job->png);
    ok = job->ok;
    error = std::move(job->error);
    if (frames && job->cells == cells) *frames = std::move(job->frames);
    return true;
}

}  // namespace detail
}  // namespace plat
