// Sounds decoded whole at load time and the channels that play them.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/shared/decoder_threads.hpp"
#include "core/shared/file_problems.hpp"
#include "core/shared/internal.hpp"
#include "core/shared/media_budget.hpp"
#include "core/shared/prefetch.hpp"
#include "mixer.hpp"
#include "ogg_pages.hpp"
#include "plat/backend.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"
#include "sound_decode.hpp"

namespace plat {
namespace {

using detail::OggPage;
using detail::OggWalkEnd;

struct AudioState {
    detail::CoreMixer mixer;
    bool attached = false;  // handed to the current backend
    int next_serial = 1;
    std::string driver;
};

AudioState& Audio() {
    static AudioState state;
    return state;
}

void Reset() {
    // InstallBackend has closed the old backend's audio already, so no
    // device thread is looking at the mixer here.
    AudioState& a = Audio();
    a.mixer.clear();
    a.attached = false;
    a.next_serial = 1;
    a.driver.clear();
}
detail::ResetHook reset_hook(Reset);

// Holds the backend's audio lock, handing the mixer over on first use.
class MixerLock {
public:
    MixerLock() : backend_(CurrentBackend()) {
        AudioState& a = Audio();
        if (!a.attached) {
            a.attached = true;
            backend_.audio_open(a.mixer);
        }
        backend_.audio_lock();
    }
    ~MixerLock() { backend_.audio_unlock(); }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;
    detail::CoreMixer& mixer() { return Audio().mixer; }
    // The mixer frame a channel call made now takes effect at. Calls in a
    // frame are dated by the time the frame was due, however long the game
    // worked in it before them, so that a sound restarted every time it
    // ends does so in step with the frames; a frame begun more than a frame
    // late, or a call outside the frames, is dated by the clock.
    int64_t now() {
        const int64_t clock = backend_.now_units();
        const int64_t due = detail::FrameDueTime();
        const bool in_frame = due >= 0 && due <= clock && clock - due < kUnitsPerSecond / 60;
        return Audio().mixer.frame_at(in_frame ? due : clock);
    }

private:
    Backend& backend_;
};

void Record(const char* op, const std::string& path, const Channel& channel, float value, bool ok = true) {
    Journal& j = GetJournal();
    if (!j.enabled) return;
    AudioEvent e;
    e.frame = HasBackend() ? CurrentBackend().presented_frames() : 0;
    e.op = op;
    e.path = path;
    e.channel = channel ? channel->serial : 0;
    e.value = value;
    e.ok = ok;
    j.audio.push_back(std::move(e));
}

void Record(const char* op, const Channel& channel, float value = 0) {
    Record(op, channel ? channel->sound->path : std::string(), channel, value);
}

// ---- decoding -------------------------------------------------------------

// The whole file, read once; vorbisfile reads it through these callbacks.
struct MemoryFile {
    std::string bytes;
    int64_t pos = 0;
};

size_t ReadCallback(void* dst, size_t size, size_t count, void* source) {
    auto& f = *static_cast<MemoryFile*>(source);
    if (size == 0 || count == 0) return 0;
    const int64_t left = static_cast<int64_t>(f.bytes.size()) - f.pos;
    const int64_t want = static_cast<int64_t>(size * count);
    const int64_t got = std::max<int64_t>(0, std::min(left, want));
    if (got > 0) std::memcpy(dst, f.bytes.data() + f.pos, static_cast<size_t>(got));
    f.pos += got;
    return static_cast<size_t>(got) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
    auto& f = *static_cast<MemoryFile*>(source);
    const int64_t size = static_cast<int64_t>(f.bytes.size());
    int64_t base = 0;
    if (whence == SEEK_CUR) base = f.pos;
    else if (whence == SEEK_END) base = size;
    else if (whence != SEEK_SET) return -1;
    const int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    f.pos = target;
    return 0;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

// Whether the file ends where an Ogg stream should: on a whole page that
// closes its stream. vorbisfile plays a cut-off file without complaint,
// only shorter, so truncation is found by walking the page headers.
// Anything that is not a page stops the walk without a verdict.
bool EndsTruncated(const std::string& bytes) {
    bool last_closes = false;
    const OggWalkEnd end = detail::WalkOggPages(bytes, [&](const OggPage& page) {
        last_closes = page.closes_stream();
        return true;
    });
    if (end == OggWalkEnd::kCut) return true;
    return end == OggWalkEnd::kAtEnd && !last_closes;
}

// The most frames the file's packets can decode to, whatever its last page
// claims: each packet gives at most half a block, and no block is longer
// than 8192 samples. Packets are counted from the lacing values of every
// whole page.
int64_t MostFramesHeld(const std::string& bytes) {
    int64_t packets = 0;
    detail::WalkOggPages(bytes, [&](const OggPage& page) {
        packets += page.packets_ended();
        return true;
    });
    return packets * (8192 / 2);
}

// Logical streams one file may begin (a chain of them, or several side by
// side). Opening a file makes vorbisfile find and parse every stream's
// headers, a few milliseconds and tens of kilobytes each: a hostile file of
// thousands of tiny links would hold the game for most of a minute.
constexpr int kMostStreams = 16;

// Whether the file begins more than kMostStreams logical streams. Pages are
// found as vorbisfile finds them, so a page it would take is never missed
// here; the count stops past the limit.
bool BeginsTooManyStreams(const std::string& bytes) {
    int begun = 0;
    detail::WalkOggPagesAsDecoded(bytes, [&](const OggPage& page) {
        if (page.begins_stream()) ++begun;
        return begun <= kMostStreams;
    });
    return begun > kMostStreams;
}

// Sound cards play up to this rate; a higher one can only be a damaged
// header, and would make any length a lie about seconds.
constexpr long kMostSampleRate = 192000;

// The longest sound kept, in frames at the mixer rate: 20 minutes. A very
// low sample rate multiplies a file's frames when they are brought to the
// mixer rate (a few kilobytes at 1 Hz would become gigabytes), and the total
// a file states comes from its last page and may lie, so the limit applies
// to the input as it is decoded and to any buffer sized from that total.
constexpr int64_t kMaxSoundFrames = int64_t{detail::kMixerRate} * 60 * 20;

// An opened file and its decoder state, owned by whoever decodes it.
struct VorbisSource {
    detail::MediaClaim bytes_claim;  // for the file's bytes; given back last
    MemoryFile file;
    OggVorbis_File vf;
    bool open = false;
    ~VorbisSource() {
        if (open) ov_clear(&vf);
    }
};

// Reads decoded samples into `out` (at most `room` samples); returns how
// many, 0 at the end, or a vorbisfile error.
long ReadSamples(OggVorbis_File& vf, int16_t* out, long room, int& section) {
    char buffer[8192];
    const long want = std::min<long>(static_cast<long>(sizeof buffer), room * 2);
    for (;;) {
        const long n = ov_read(&vf, buffer, static_cast<int>(want), 0 /*little-endian*/, 2, 1 /*signed*/, &section);
        if (n == OV_HOLE) continue;  // a gap vorbisfile has skipped; go on after it
        if (n <= 0) return n;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
        for (long i = 0; i + 1 < n; i += 2)
            out[i / 2] = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return n / 2;
    }
}

std::mutex progress_hook_mutex;
std::function<void(const std::string&, int64_t)> progress_hook;

void Published(const SoundData& sound, detail::SoundDecode& progress, int64_t frames) {
    progress.publish(frames);
    std::function<void(const std::string&, int64_t)> hook;
    {
        std::lock_guard<std::mutex> lock(progress_hook_mutex);
        hook = progress_hook;
    }
    if (hook) hook(sound.path, frames);
}

// Decodes the rest of the file into the sound's samples, publishing them as
// they come. The length was fixed at load; should the file hold fewer
// frames after all (damage the load could not see), the rest stays silent
// and a message names the file.
void DecodeAhead(SoundData& sound, VorbisSource& src, detail::SoundDecode& progress) {
    const int channels = sound.channels;
    const int64_t total = sound.frames * channels;
    int16_t* out = sound.ahead.get();
    int64_t have = 0;  // samples written
    int section = 0;
    std::string why;
    while (have < total) {
        if (progress.cancelled() || detail::DecodersStopping()) return;
        const long n = ReadSamples(src.vf, out + have, static_cast<long>(std::min<int64_t>(total - have, 1 << 20)),
                                   section);
        if (n == 0) break;
        if (n < 0) {
            why = "is damaged (decoder error " + std::to_string(n) + ")";
            break;
        }
        have += n;
        Published(sound, progress, have / channels);
    }
    // The frames after `have` stay as allocated: silent.
    if (have < total && why.empty()) why = "holds fewer samples than its header says";
    if (!why.empty()) detail::ReportFileProblem("LoadSound: \"" + sound.path + "\" " + why + "; the rest plays silent");
    Published(sound, progress, sound.frames);
}

// Where a decode finds room in the media budget: a load has the prefetches
// not yet taken give way; a prefetch that finds none leaves the file to its
// load, which is refused or not by what the program holds then.
struct Room {
    bool for_load = true;
    bool refused = false;  // set when a claim found no room

    bool claim(detail::MediaClaim& claim, int64_t bytes, std::string& why) {
        if (for_load ? detail::ClaimForLoad(claim, bytes) : claim.Add(bytes)) return true;
        refused = true;
        why = detail::OverMediaBudget(bytes);
        return false;
    }
};

// Decodes the whole file at once; on failure returns null with `why` set.
Sound DecodeWhole(const std::string& path, VorbisSource& src, int channels, long rate, int64_t held, Room& room,
                  std::string& why) {
    // Input frames that stay within kMaxSoundFrames at the mixer rate, and
    // no more than that many in all, so that neither the samples as decoded
    // nor as resampled outgrow it.
    const int64_t max_frames = std::min(kMaxSoundFrames, kMaxSoundFrames * rate / detail::kMixerRate);
    // Room for the most the file's packets can decode to, never for what
    // its last page claims; the buffer is then not moved while it fills,
    // and only the part really filled is ever touched.
    const int64_t most = std::min(held, max_frames + 4096) * channels;
    detail::MediaClaim claim;
    if (!room.claim(claim, most * 2, why)) return nullptr;
    std::vector<int16_t> pcm;
    pcm.reserve(static_cast<size_t>(most));
    int section = 0;
    int16_t chunk[4096];
    for (;;) {
        const long n = ReadSamples(src.vf, chunk, 4096, section);
        if (n == 0) break;
        if (n < 0) {
            why = "is damaged (decoder error " + std::to_string(n) + ")";
            return nullptr;
        }
        pcm.insert(pcm.end(), chunk, chunk + n);
        if (static_cast<int64_t>(pcm.size()) / channels > max_frames) {
            why = "is too long: more than " + std::to_string(max_frames / rate) + " seconds at " +
                  std::to_string(rate) + " Hz";
            return nullptr;
        }
    }
    const int64_t frames = static_cast<int64_t>(pcm.size()) / channels;
    if (frames == 0) {
        why = "holds no sound";
        return nullptr;
    }
    pcm.resize(static_cast<size_t>(frames * channels));

    auto sound = std::make_shared<SoundData>();
    sound->path = path;
    sound->channels = channels;
    if (rate == detail::kMixerRate) {
        sound->samples = std::move(pcm);
    } else {
        const int64_t resampled = (frames * detail::kMixerRate / rate + 64) * channels * 2;
        if (!room.claim(claim, resampled, why)) return nullptr;
        sound->samples = detail::ResampleToMixerRate(pcm, channels, rate);
    }
    sound->frames = static_cast<int64_t>(sound->samples.size()) / channels;
    sound->claim = claim.Split(static_cast<int64_t>(sound->samples.size()) * 2);
    return sound;
}

// Opens and checks the file. A sound at the mixer rate whose length the
// file states is then decoded on a worker thread while the program goes on;
// anything else is decoded here and now. The file's bytes are held, with
// their claim, until the decode is over. On failure returns null with `why`
// set.
Sound Decode(const std::string& path, int64_t size, std::string bytes, detail::MediaClaim bytes_claim, Room& room,
             std::string& why) {
    detail::Decoding(path);
    if (size == 0) {
        why = "is empty";
        return nullptr;
    }
    if (BeginsTooManyStreams(bytes)) {
        why = "is a chain of more than " + std::to_string(kMostStreams) + " Ogg streams";
        return nullptr;
    }
    auto src = std::make_shared<VorbisSource>();
    src->bytes_claim = std::move(bytes_claim);
    src->file.bytes = std::move(bytes);
    const ov_callbacks callbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};
    const int opened = ov_open_callbacks(&src->file, &src->vf, nullptr, 0, callbacks);
    if (opened != 0) {
        if (EndsTruncated(src->file.bytes)) why = "is truncated";
        else if (opened == OV_EREAD) why = "cannot be read";
        else why = "is not an Ogg Vorbis file";
        return nullptr;
    }
    src->open = true;

    const vorbis_info* info = ov_info(&src->vf, 0);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    for (long link = 1; link < ov_streams(&src->vf); ++link) {
        const vorbis_info* other = ov_info(&src->vf, static_cast<int>(link));
        if (!other || other->channels != channels || other->rate != rate) {
            why = "changes its channels or rate part-way";
            return nullptr;
        }
    }
    if (channels != 1 && channels != 2) {
        why = "has " + std::to_string(channels) + " channels; only mono and stereo are supported";
        return nullptr;
    }
    if (rate <= 0) {
        why = "has no sample rate";
        return nullptr;
    }
    if (rate > kMostSampleRate) {
        why = "has a sample rate of " + std::to_string(rate) + " Hz; at most " + std::to_string(kMostSampleRate) +
              " Hz is supported";
        return nullptr;
    }
    if (EndsTruncated(src->file.bytes)) {
        why = "is truncated";
        return nullptr;
    }
    // Opening a chain leaves vorbisfile past its first link, whose samples
    // a plain read would skip: back to the start.
    if (ov_streams(&src->vf) > 1 && ov_pcm_seek(&src->vf, 0) != 0) {
        why = "is damaged (its chain of streams cannot be read from the start)";
        return nullptr;
    }

    // The length a decode ahead is given comes from the last page, which may
    // lie; it is trusted only when the file's packets could hold it.
    const ogg_int64_t total = ov_pcm_total(&src->vf, -1);
    const int64_t held = MostFramesHeld(src->file.bytes);
    if (rate != detail::kMixerRate || ov_streams(&src->vf) != 1 || total <= 0 || total > kMaxSoundFrames ||
        total > held)
        return DecodeWhole(path, *src, channels, rate, held, room, why);

    auto sound = std::make_shared<SoundData>();
    sound->path = path;
    sound->channels = channels;
    sound->frames = total;
    const size_t sample_bytes = static_cast<size_t>(total * channels) * sizeof(int16_t);
    if (!room.claim(sound->claim, static_cast<int64_t>(sample_bytes), why)) return nullptr;
    void* pages = mmap(nullptr, sample_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages != MAP_FAILED) sound->ahead = {static_cast<int16_t*>(pages), UnmapSamples{sample_bytes}};
    if (!sound->ahead) {
        why = "is too long to hold in memory";
        return nullptr;
    }
    auto progress = std::make_shared<detail::SoundDecode>();
    progress->hold_input(std::move(src));
    sound->decode = progress;
    // The sound outlives the decode or cancels it (its destructor waits), so
    // the job may hold it by a plain pointer.
    SoundData* target = sound.get();
    detail::RunOnDecoder([target, progress] {
        if (!progress->begin()) return;
        DecodeAhead(*target, *static_cast<VorbisSource*>(progress->input()), *progress);
        progress->end();
    });
    return sound;
}

// A new channel for the sound, started now or, cued, when it is resumed.
Channel OpenChannel(const char* op, const Sound& sound, bool start) {
    if (!sound) {
        Record(op, "", nullptr, 0);
        return nullptr;
    }
    auto ch = std::make_shared<ChannelData>();
    ch->serial = Audio().next_serial++;
    ch->sound = sound;
    {
        // A cued channel has nothing to mix yet, but the device should be
        // ready for it.
        MixerLock lock;
        lock.mixer().sweep();
        if (start) lock.mixer().start(ch, lock.now());
    }
    Record(op, ch);
    return ch;
}

// ---- opening ahead ----------------------------------------------------------

// A sound file opened (and, when short, decoded) ahead.
struct PrefetchedSound {
    Sound sound;
    std::string why;
};

detail::Prefetches<PrefetchedSound>& Prefetches() {
    static auto& table = *new detail::Prefetches<PrefetchedSound>;
    return table;
}

}  // namespace

void detail::SetDecodeProgressHook(std::function<void(const std::string& path, int64_t frames)> hook) {
    std::lock_guard<std::mutex> lock(progress_hook_mutex);
    progress_hook = std::move(hook);
}

void PrefetchSounds(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        Prefetches().start(path, [path](const std::string& bytes) -> std::optional<PrefetchedSound> {
            PrefetchedSound p;
            Room room{.for_load = false};
            const auto size = static_cast<int64_t>(bytes.size());
            detail::MediaClaim copy_claim;  // the decode keeps a copy of the bytes
            if (room.claim(copy_claim, size, p.why))
                p.sound = Decode(path, size, bytes, std::move(copy_claim), room, p.why);
            if (room.refused) return std::nullopt;  // left for the load
            return p;
        });
    }
}

int SetAudioDriver(const std::string& name) {
    // The output is whatever SDL finds; the name only documents the wish.
    Audio().driver = name;
    MixerLock lock;
    return 1;
}

Sound LoadSound(const std::string& path, int flags) {
    std::string why;
    Sound sound;
    if (Stream stream = ReadFile(path)) {
        const int64_t size = StreamSize(stream);
        if (const std::shared_ptr<PrefetchedSound> early = Prefetches().take(path, stream)) {
            sound = early->sound;
            why = early->why;
        } else {
            std::string bytes;
            detail::MediaClaim bytes_claim;  // taken before the bytes are read
            Room room;
            if ((size > detail::kMostMediaFileBytes || room.claim(bytes_claim, size, why)) &&
                detail::ReadWholeStream(stream, bytes, why))
                sound = Decode(path, size, std::move(bytes), std::move(bytes_claim), room, why);
        }
        CloseFile(stream);
    } else {
        Prefetches().drop(path);
        why = "cannot be opened";
    }
    if (sound) {
        sound->loop = (flags & 1) != 0;
    } else {
        detail::ReportFileProblem("LoadSound: \"" + path + "\" " + why);
    }
    Record("LoadSound", path, nullptr, static_cast<float>(flags), sound != nullptr);
    return sound;
}

Channel PlaySound(const Sound& sound, const Channel&) { return OpenChannel("PlaySound", sound, true); }

Channel CueSound(const Sound& sound, const Channel&) { return OpenChannel("CueSound", sound, false); }

void ResumeChannel(const Channel& channel) {
    Record("ResumeChannel", channel);
    if (!channel) return;
    MixerLock lock;
    lock.mixer().start(channel, lock.now());
}

void StopChannel(const Channel& channel) {
    Record("StopChannel", channel);
    if (!channel) return;
    MixerLock lock;
    lock.mixer().stop(channel, lock.now());
}

void SetChannelVolume(const Channel& channel, float volume) {
    Record("SetChannelVolume", channel, volume);
    if (!channel) return;
    MixerLock lock;
    channel->volume = volume;
}

int ChannelPlaying(const Channel& channel) {
    if (!channel) return 0;
    MixerLock lock;
    lock.mixer().sweep();
    // A cued channel counts as playing: it will as soon as it is resumed.
    return lock.mixer().playing(*channel, lock.now()) ? 1 : 0;
}

}  // namespace plat
