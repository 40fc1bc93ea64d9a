// Records the mix a player hears over a level played by its stored keys, and
// measures it.
//
//   mixrecord play <game folder> <level sources> <level> <out prefix> [--sdl] [--music=0] [--sound=0] [--still=N]
//     Plays the level's NN-name.keys through the real game. Headless (the
//     default), the platform's mixer is rendered on the virtual clock into
//     <prefix>.raw. With --sdl the real SDL backend plays at the real pace
//     (set SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=<prefix>.raw, or
//     SDL_AUDIODRIVER=dummy for a look). --music=0 or --sound=0 silences the
//     song or the effects for a stem. Every effect started is listed in
//     <prefix>.events: "<seconds> <sound file>", seconds from the first
//     mixed sample (headless) or from the opening of the device (SDL).
//     --still=N plays no keys and stops after N frames of the level (the
//     saucer hovers over the first level's start).
//
//   mixrecord files <sounds folder>
//     Every .ogg as heard at full volume (mono on both sides): length, peak,
//     integrated and loudest-400-ms loudness; first and last samples, the
//     largest step and the step from the last sample back to the first.
//
//   mixrecord report <prefix> [--music <prefix>] [--effects <prefix>]
//     Integrated loudness and peak of <prefix>.raw (s16 stereo, 44.1 kHz),
//     and for every effect started its loudest 400 ms against the music's
//     loudness: from the stems when given, else estimated from the mix.
//     For the sustained sounds (the saucer and the vehicles): the holes
//     (runs of silence) and the largest step while they play; record with
//     --music=0 to see them.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"
#include "kit/loudness.hpp"
#include "pilot/pilot_session.hpp"
#include "plat/backend.hpp"
#include "plat/input_events.hpp"
#include "plat/journal.hpp"
#include "plat/sdl.hpp"
#include "support/mixing_backend.hpp"

namespace {

constexpr double kRate = 44100;
constexpr int64_t kMaxFrames = 60 * 60 * 8;

// The SDL backend with the key script posted as the frames go by.
class ScriptedSdl : public plat::Backend {
public:
    ScriptedSdl(std::string root, std::vector<pilot::KeyEvent> keys)
        : sdl_(plat::MakeSdlBackend()), root_(std::move(root)), keys_(std::move(keys)) {}
    void start_keys() {
        start_ = frames_;
        next_ = 0;
    }
    int64_t frames() const { return frames_; }
    // Seconds from the opening of the device to the present that ended the
    // given frame (or the device's opening, before any).
    double seconds_at(int64_t frame) const {
        const int64_t at = frame > 0 && frame <= int64_t(presents_.size()) ? presents_[std::size_t(frame - 1)] : audio_opened_;
        return double(at - audio_opened_) / double(plat::kUnitsPerSecond);
    }

    bool open_display(int w, int h, bool full, const std::string& title) override {
        return sdl_->open_display(w, h, full, title);
    }
    void close_display() override { sdl_->close_display(); }
    void present(const uint32_t* argb, int w, int h) override { sdl_->present(argb, w, h); }
    void set_cursor_visible(bool v) override { sdl_->set_cursor_visible(v); }
    void pump_events() override {
        sdl_->pump_events();
        while (start_ >= 0 && next_ < keys_.size() && frames_ - start_ >= keys_[next_].frame) {
            plat::PostKey(keys_[next_].key, keys_[next_].down);
            ++next_;
        }
    }
    int open_joysticks() override { return 0; }
    int64_t now_units() override { return sdl_->now_units(); }
    void sleep_until(int64_t units) override { sdl_->sleep_until(units); }
    int32_t millisecs() override { return sdl_->millisecs(); }
    void audio_open(plat::Mixer& mixer) override {
        audio_opened_ = sdl_->now_units();
        sdl_->audio_open(mixer);
    }
    void audio_close() override { sdl_->audio_close(); }
    void audio_lock() override { sdl_->audio_lock(); }
    void audio_unlock() override { sdl_->audio_unlock(); }
    [[noreturn]] void end_program(int code) override {
        sdl_->end_program(code);
        std::abort();  // not reached: the call does not return
    }
    void print_line(const std::string& line) override { sdl_->print_line(line); }
    std::string root() const override { return root_; }
    void after_present() override {
        sdl_->after_present();
        ++frames_;
        presents_.push_back(sdl_->now_units());
        if (stop_after_ >= 0 && start_ >= 0 && frames_ - start_ >= stop_after_) throw plat::StopRun{};
    }
    void stop_after(int64_t frames) { stop_after_ = frames; }
    void after_flush_keys() override { sdl_->after_flush_keys(); }
    int64_t presented_frames() const override { return frames_; }
    void on_query() override { sdl_->on_query(); }

private:
    std::unique_ptr<plat::Backend> sdl_;
    std::string root_;
    std::vector<pilot::KeyEvent> keys_;
    int64_t frames_ = 0, start_ = -1, audio_opened_ = 0, stop_after_ = -1;
    std::vector<int64_t> presents_;
    std::size_t next_ = 0;
};

bool is_effect(const plat::AudioEvent& e) {
    return e.op == "ResumeChannel" && e.path.find("music") == std::string::npos;
}
std::string sound_name(const std::string& path) {
    std::string name = path.substr(path.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

int Play(const std::string& game_dir, const std::string& sources, int level, const std::string& prefix, bool sdl,
         bool music, bool sound, int64_t still) {
    const std::string lvl = pilot::LevelSourceFile(sources, level);
    if (lvl.empty()) throw std::runtime_error("no level " + std::to_string(level) + " in " + sources);
    const std::vector<pilot::KeyEvent> keys =
        still > 0 ? std::vector<pilot::KeyEvent>{} : pilot::ReadKeyScript(pilot::SiblingFile(lvl, ".keys"));
    const pilot::GameRoot root(game_dir);
    testing_support::MixingBackend* mixer = nullptr;
    ScriptedSdl* scripted = nullptr;
    if (sdl) {
        auto backend = std::make_unique<ScriptedSdl>(root.path(), keys);
        scripted = backend.get();
        plat::InstallBackend(std::move(backend));
    } else {
        mixer = &testing_support::InstallMixing(pilot::RunConfig(root.path(), kMaxFrames));
    }
    plat::GetJournal().enabled = true;
    plat::GetJournal().keep_frames = false;
    game::startup();
    if (!music) game::volume_music = 0;
    if (!sound) game::volume_sound = 0;
    const int64_t level_start = sdl ? scripted->frames() : mixer->frames();
    if (sdl) {
        scripted->start_keys();
        if (still > 0) scripted->stop_after(still);
    } else {
        pilot::ScheduleKeys(*mixer, keys, mixer->frames());
        if (still > 0)
            mixer->on_present = [&](int64_t f) {
                if (f - level_start >= still) throw plat::StopRun{};
            };
    }
    int next = -1;
    try {
        next = game::playlevel(level);
    } catch (const plat::RunLimitReached&) {
    } catch (const plat::ProgramEnded&) {
    } catch (const plat::StopRun&) {
    }
    // Where each effect started: the virtual clock's frame, or the real time
    // of the frame it was started in from the device's opening (where the
    // disk driver's file begins).
    std::FILE* events = std::fopen((prefix + ".events").c_str(), "w");
    if (!events) throw std::runtime_error("cannot write " + prefix + ".events");
    // SDL's disk driver writes at its own pace, a little off the clock: the
    // report stretches the times to the file's length by this.
    if (scripted) std::fprintf(events, "%.4f device\n", scripted->seconds_at(scripted->frames()));
    for (const plat::AudioEvent& e : plat::GetJournal().audio)
        if (is_effect(e))
            std::fprintf(events, "%.4f %s\n", scripted ? scripted->seconds_at(e.frame) : double(e.frame) / 60.0,
                         sound_name(e.path).c_str());
    std::fclose(events);
    if (mixer) {
        std::ofstream out(prefix + ".raw", std::ios::binary);
        const std::vector<int16_t>& s = mixer->samples();
        out.write(reinterpret_cast<const char*>(s.data()), std::streamsize(s.size() * sizeof(int16_t)));
    }
    std::printf("level %d: answer %d after %lld frames\n", level, next,
                static_cast<long long>(mixer ? mixer->frames() : scripted->frames()));
    if (scripted)
        std::printf("device open for %.2f s; the level started %.2f s after it opened\n",
                    scripted->seconds_at(scripted->frames()), scripted->seconds_at(level_start));
    return 0;
}

struct Recording {
    std::vector<int16_t> samples;
    kit::Channels channels() const {
        kit::Channels c(2, std::vector<double>(samples.size() / 2));
        for (std::size_t i = 0; i < samples.size() / 2; ++i)
            c[0][i] = samples[2 * i] / 32768.0, c[1][i] = samples[2 * i + 1] / 32768.0;
        return c;
    }
};

Recording ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    Recording r;
    in.seekg(0, std::ios::end);
    r.samples.resize(std::size_t(in.tellg()) / 2 / 2 * 2);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(r.samples.data()), std::streamsize(r.samples.size() * 2));
    return r;
}

struct Event {
    double seconds;
    std::string name;
};
std::vector<Event> ReadEvents(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Event> out;
    Event e;
    while (in >> e.seconds >> e.name) out.push_back(e);
    return out;
}

// Momentary loudness every 10 ms (index i: the block starting at i x 441).
std::vector<double> Momentary(const Recording& r) { return kit::momentary_loudness(r.channels(), kRate, 441); }

double PowerOf(double lufs) { return std::pow(10.0, (lufs + 0.691) / 10.0); }

bool Sustained(const std::string& name) { return name == "ufo" || name.rfind("vehicle", 0) == 0; }

int Report(const std::string& prefix, const std::string& music_prefix, const std::string& effects_prefix) {
    const Recording mix = ReadRaw(prefix + ".raw");
    std::vector<Event> events = ReadEvents(prefix + ".events");
    if (!events.empty() && events.front().name == "device") {
        const double stretch = double(mix.samples.size()) / 2 / kRate / events.front().seconds;
        events.erase(events.begin());
        for (Event& e : events) e.seconds *= stretch;
        std::printf("(times stretched by %.3f to the recording's length)\n", stretch);
    }
    int peak = 0;
    int64_t full = 0;
    for (int16_t s : mix.samples) {
        peak = std::max(peak, std::abs(int(s)));
        full += s == 32767 || s == -32768;
    }
    std::printf("%s: %.1f s, integrated %.1f LUFS, peak %.1f dBFS (%d), %lld samples at full scale\n", prefix.c_str(),
                double(mix.samples.size()) / 2 / kRate, kit::integrated_loudness(mix.channels(), kRate),
                20 * std::log10(std::max(peak, 1) / 32768.0), peak, static_cast<long long>(full));

    const std::vector<double> m_mix = Momentary(mix);
    std::vector<double> m_music, m_effects;
    double music_integrated = 0;
    if (!music_prefix.empty()) {
        const Recording music = ReadRaw(music_prefix + ".raw");
        m_music = Momentary(music);
        music_integrated = kit::integrated_loudness(music.channels(), kRate);
        std::printf("music alone: integrated %.1f LUFS\n", music_integrated);
    }
    if (!effects_prefix.empty()) m_effects = Momentary(ReadRaw(effects_prefix + ".raw"));

    // Per effect: the loudest block that holds its start (from 0.3 s before
    // to 0.1 s after it), less what sounded in the block before it, against
    // the music's block at the same place.
    std::map<std::string, std::vector<double>> diffs;
    std::printf("\n  time    effect        effect  music   diff (LU)\n");
    for (const Event& e : events) {
        if (Sustained(e.name)) continue;
        // Only an effect with no other one started within half a second
        // either way is measured alone.
        bool alone = true;
        for (const Event& other : events)
            if (&other != &e && !Sustained(other.name) && std::fabs(other.seconds - e.seconds) < 0.5) alone = false;
        const long at = std::lround(e.seconds * 100);
        double eff = -200, mus = -200;
        for (long i = std::max(0L, at - 30); i <= at + 10; ++i) {
            if (std::size_t(i) >= m_mix.size()) break;
            if (!m_effects.empty()) {
                // Less what the effects already sounded in the block before
                // (a vehicle's hum, an effect still ringing).
                const double before = at >= 40 ? PowerOf(m_effects[std::size_t(at - 40)]) : 0;
                const double p = PowerOf(m_effects[std::size_t(i)]) - before;
                const double est = p > 0 ? kit::lufs_of_power(p) : -200;
                if (est > eff) eff = est, mus = m_music.empty() ? -200 : m_music[std::size_t(i)];
            } else {
                // From the mix: its block less the music's block just before.
                const long before = i - 45;
                if (before < 0) continue;
                const double pm = PowerOf(m_mix[std::size_t(i)]), pb = PowerOf(m_mix[std::size_t(before)]);
                const double est = pm > pb ? kit::lufs_of_power(pm - pb) : -200;
                if (est > eff) eff = est, mus = m_mix[std::size_t(before)];
            }
        }
        if (eff < -100) continue;
        if (alone) diffs[e.name].push_back(eff - mus);
        std::printf("  %6.2f  %-12s  %6.1f  %6.1f  %+5.1f%s\n", e.seconds, e.name.c_str(), eff, mus, eff - mus,
                    alone ? "" : "  (with another)");
    }
    std::printf("\n  effects started alone:\n  effect        n   mean diff  min   max\n");
    for (const auto& [name, d] : diffs) {
        double sum = 0;
        for (double v : d) sum += v;
        std::printf("  %-12s %3zu  %+5.1f     %+5.1f %+5.1f\n", name.c_str(), d.size(), sum / double(d.size()),
                    *std::min_element(d.begin(), d.end()), *std::max_element(d.begin(), d.end()));
    }

    // Sustained sounds: a device that starts a sound on its next chunk leaves
    // a hole of silence at each restart, shorter than a chunk; seen where
    // nothing else sounds (record with --music=0). Each hole's longest run
    // and the steps into and out of it.
    std::size_t starts = 0;
    for (const Event& e : events) starts += Sustained(e.name);
    if (starts > 0) {
        const std::size_t n = mix.samples.size() / 2;
        auto silent = [&](std::size_t i) { return mix.samples[2 * i] == 0 && mix.samples[2 * i + 1] == 0; };
        auto level = [&](std::size_t i) { return std::max(std::abs(int(mix.samples[2 * i])), std::abs(int(mix.samples[2 * i + 1]))); };
        std::size_t holes = 0, longest = 0;
        int edge = 0;
        for (std::size_t i = 1; i < n;) {
            if (!silent(i)) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < n && silent(end)) ++end;
            if (end < n && end - i >= 32 && end - i <= 1100) {
                ++holes;
                longest = std::max(longest, end - i);
                edge = std::max({edge, level(i - 1), level(end)});
            }
            i = end;
        }
        std::printf("\nsustained sounds started %zu times; %zu holes of 32 to 1100 frames of silence, the longest %zu "
                    "frames (%.1f ms), stepping by up to %d into or out of them\n",
                    starts, holes, longest, 1000.0 * double(longest) / kRate, edge);
    }
    return 0;
}

// Interleaved samples of an Ogg file, mono made stereo as the mixer plays it.
Recording DecodeOgg(const std::string& path, int& channels) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) throw std::runtime_error("cannot decode " + path);
    channels = ov_info(&vf, -1)->channels;
    std::vector<int16_t> raw;
    char buffer[8192];
    int section = 0;
    for (long got; (got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;)
        raw.insert(raw.end(), reinterpret_cast<int16_t*>(buffer), reinterpret_cast<int16_t*>(buffer + got));
    ov_clear(&vf);
    Recording r;
    if (channels == 2) r.samples = raw;
    else
        for (int16_t s : raw) r.samples.push_back(s), r.samples.push_back(s);
    return r;
}

int Files(const std::string& dir) {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".ogg") paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    std::printf("%-12s %2s %7s %7s %7s %7s  %6s %6s %6s %6s\n", "sound", "ch", "seconds", "peak", "integr", "max400",
                "first", "last", "step", "seam");
    for (const std::string& path : paths) {
        int channels = 0;
        const Recording r = DecodeOgg(path, channels);
        const std::size_t n = r.samples.size() / 2;
        if (n < 2) continue;
        int peak = 0, step = 0;
        for (std::size_t i = 0; i < r.samples.size(); ++i) {
            peak = std::max(peak, std::abs(int(r.samples[i])));
            if (i >= 2) step = std::max(step, std::abs(r.samples[i] - r.samples[i - 2]));
        }
        const int seam = std::max(std::abs(r.samples[0] - r.samples[2 * n - 2]), std::abs(r.samples[1] - r.samples[2 * n - 1]));
        std::printf("%-12s %2d %7.2f %7.1f %7.1f %7.1f  %6d %6d %6d %6d\n",
                    std::filesystem::path(path).stem().string().c_str(), channels, double(n) / kRate,
                    20 * std::log10(std::max(peak, 1) / 32768.0), kit::integrated_loudness(r.channels(), kRate),
                    kit::max_momentary_loudness(r.channels(), kRate, 441), int(r.samples[0]), int(r.samples[2 * n - 2]),
                    step, seam);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() >= 5 && args[0] == "play") {
            bool sdl = false, music = true, sound = true;
            int64_t still = 0;
            for (std::size_t i = 5; i < args.size(); ++i) {
                if (args[i] == "--sdl") sdl = true;
                else if (args[i].rfind("--still=", 0) == 0) still = std::stoll(args[i].substr(8));
                else if (args[i] == "--music=0") music = false;
                else if (args[i] == "--sound=0") sound = false;
                else throw std::runtime_error("unknown option " + args[i]);
            }
            return Play(args[1], args[2], std::stoi(args[3]), args[4], sdl, music, sound, still);
        }
        if (args.size() == 2 && args[0] == "files") return Files(args[1]);
        if (args.size() >= 2 && args[0] == "report") {
            std::string music, effects;
            for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
                if (args[i] == "--music") music = args[i + 1];
                else if (args[i] == "--effects") effects = args[i + 1];
                else throw std::runtime_error("unknown option " + args[i]);
            }
            return Report(args[1], music, effects);
        }
        std::fprintf(stderr,
                     "usage: mixrecord play <game> <level sources> <level> <out prefix> [--sdl] [--music=0] [--sound=0] [--still=N]\n"
                     "       mixrecord files <sounds folder>\n"
                     "       mixrecord report <prefix> [--music <prefix>] [--effects <prefix>]\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mixrecord: %s\n", e.what());
        return 1;
    }
}
