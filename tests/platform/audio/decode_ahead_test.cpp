// Sounds are decoded on worker threads while the program goes on: the
// samples the mixer plays must be exactly those of a whole decode, from the
// first call on, and a sound dropped while it decodes must be harmless.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_probe.hpp"
#include "core/audio/mixer.hpp"
#include "core/audio/sound_decode.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using audio_testing::InstallProbe;
using testing_support::OggTone;
using testing_support::OggToneBytes;
using testing_support::ScratchDir;

// Every sample of the file as vorbisfile gives it, read straight through.
std::vector<int16_t> WholeDecode(const std::string& path) {
    OggVorbis_File vf;
    EXPECT_EQ(ov_fopen(path.c_str(), &vf), 0);
    std::vector<int16_t> out;
    char buffer[4096];
    int section = 0;
    for (;;) {
        const long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        if (n <= 0) break;
        for (long i = 0; i + 1 < n; i += 2) {
            int16_t v;
            std::memcpy(&v, buffer + i, 2);
            out.push_back(v);
        }
    }
    ov_clear(&vf);
    return out;
}

TEST(DecodeAhead, TheMixerPlaysEverySampleOfAWholeDecodeFromTheFirstCall) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        ScratchDir dir;
        auto& probe = InstallProbe({.root = dir.str()});
        const int64_t frames = 44100 * 6;  // long enough that the decode is still going
        dir.write("song.ogg", OggToneBytes({.rate = 44100, .channels = channels, .frames = frames, .hz = 523}));
        const std::vector<int16_t> expected = WholeDecode((dir.path() / "song.ogg").string());
        ASSERT_EQ(static_cast<int64_t>(expected.size()), frames * channels);

        plat::Sound song = plat::LoadSound("song.ogg", 0);
        ASSERT_NE(song, nullptr);
        plat::PlaySound(song);
        // Rendered at once, in device-sized pieces, racing the decode.
        std::vector<int16_t> played;
        for (int64_t done = 0; done < frames; done += 1024) {
            const std::vector<int16_t> part = probe.render(static_cast<int>(std::min<int64_t>(1024, frames - done)));
            played.insert(played.end(), part.begin(), part.end());
        }
        ASSERT_EQ(static_cast<int64_t>(played.size()), 2 * frames);
        for (int64_t i = 0; i < frames; ++i) {
            const int16_t left = expected[static_cast<size_t>(i * channels)];
            const int16_t right = expected[static_cast<size_t>(i * channels + channels - 1)];
            ASSERT_EQ(played[static_cast<size_t>(2 * i)], left) << "frame " << i;
            ASSERT_EQ(played[static_cast<size_t>(2 * i + 1)], right) << "frame " << i;
        }
        EXPECT_TRUE(probe.printed().empty());
    }
}

// A device's thread must never wait: with the decode of a sound held back
// after its first piece, mixing for the device returns at once with what
// there is, and the channel waits in place, silent; released, it plays on
// from there, every sample in order, and ends that much later.
TEST(DecodeAhead, ADeviceNeverWaitsForADecodeAndTheSoundStillPlaysWhole) {
    ScratchDir dir;
    auto& probe = InstallProbe({.root = dir.str()});
    const int64_t frames = 44100 * 2;
    dir.write("held.ogg", OggToneBytes({.rate = 44100, .channels = 2, .frames = frames, .hz = 523}));
    const std::vector<int16_t> expected = WholeDecode((dir.path() / "held.ogg").string());
    ASSERT_EQ(static_cast<int64_t>(expected.size()), 2 * frames);

    std::mutex mutex;
    std::condition_variable changed;
    int64_t first = 0;  // frames published when the decode was held
    bool released = false, decoded = false;
    plat::detail::SetDecodeProgressHook([&](const std::string& path, int64_t published) {
        if (path != "held.ogg") return;
        std::unique_lock<std::mutex> lock(mutex);
        if (first == 0) {
            first = published;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
        }
        if (published == frames) {
            decoded = true;
            changed.notify_all();
        }
    });
    struct Unhook {
        ~Unhook() { plat::detail::SetDecodeProgressHook(nullptr); }
    } unhook;
    plat::Sound sound = plat::LoadSound("held.ogg", 0);
    ASSERT_NE(sound, nullptr);
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return first > 0; });
    }
    constexpr int kChunk = 1024, kHeldChunks = 3;
    ASSERT_LT(first, kChunk * kHeldChunks) << "the hold must fall inside the chunks mixed while it lasts";
    plat::Channel channel = plat::PlaySound(sound);

    std::vector<int16_t> played;
    auto mix_chunk = [&] {
        const size_t at = played.size();
        played.resize(at + 2 * kChunk);
        probe.mixer->render_at(played.data() + at, kChunk, probe.now());
    };
    auto release = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    };
    {
        // As the device's thread would: it returns while the decode is
        // held, or is caught waiting for it (and let go).
        std::atomic<bool> returned{false};
        std::thread device([&] {
            for (int i = 0; i < kHeldChunks; ++i) mix_chunk();
            returned = true;
        });
        while (!returned) {
            if (sound->decode->waiting() > 0) {
                ADD_FAILURE() << "the device's mixing waits for the decode";
                release();
                break;
            }
            std::this_thread::yield();
        }
        device.join();
    }
    EXPECT_EQ(sound->ready_frames(), first) << "the decode was still held";
    EXPECT_EQ(plat::ChannelPlaying(channel), 1);
    release();
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return decoded; });
    }
    while (plat::ChannelPlaying(channel) && static_cast<int64_t>(played.size()) < 4 * frames) mix_chunk();

    // What was there, the wait, then the rest: every sample, none twice.
    const int64_t waited = kChunk * kHeldChunks - first;
    const int64_t heard = static_cast<int64_t>(played.size()) / 2;
    ASSERT_GE(heard, frames + waited);
    for (int64_t i = 0; i < heard; ++i) {
        const int64_t from = i < first ? i : i < first + waited ? -1 : i - waited;
        for (int side = 0; side < 2; ++side) {
            const int16_t want = from >= 0 && from < frames ? expected[static_cast<size_t>(2 * from + side)] : 0;
            ASSERT_EQ(played[static_cast<size_t>(2 * i + side)], want) << "frame " << i << " side " << side;
        }
    }
    EXPECT_EQ(channel->end_at, frames + waited) << "its end moved on by the wait";
    EXPECT_TRUE(probe.printed().empty());
}

TEST(DecodeAhead, ASoundEndsAtItsExactLengthBeforeItsSamplesAreThere) {
    // Channel state only needs the length, known at load: the silent mixer
    // moves on without waiting for the decode and ends the channel on time.
    ScratchDir dir;
    auto& probe = InstallProbe({.root = dir.str()});
    dir.write("long.ogg", OggToneBytes({.rate = 44100, .channels = 2, .frames = 44100 * 4 + 17}));
    plat::Sound s = plat::LoadSound("long.ogg", 0);
    ASSERT_NE(s, nullptr);
    plat::Channel ch = plat::PlaySound(s);
    probe.mixer->advance(44100 * 4 + 16);
    EXPECT_EQ(plat::ChannelPlaying(ch), 1);
    probe.mixer->advance(1);
    EXPECT_EQ(plat::ChannelPlaying(ch), 0);
}

TEST(DecodeAhead, SoundsDroppedWhileTheyDecodeAreHarmless) {
    ScratchDir dir;
    InstallProbe({.root = dir.str()});
    dir.write("a.ogg", OggToneBytes({.rate = 44100, .channels = 2, .frames = 44100 * 3}));
    for (int i = 0; i < 40; ++i) {
        plat::Sound s = plat::LoadSound("a.ogg", i % 2);
        ASSERT_NE(s, nullptr);
        if (i % 3 == 0) plat::StopChannel(plat::PlaySound(s));
    }
    // The stopped ones fade out, reading their samples as they decode.
    auto& probe = static_cast<audio_testing::ProbeBackend&>(plat::CurrentBackend());
    probe.render(int(plat::detail::CoreMixer::kStopFadeFrames));
    // The last one still plays its first samples correctly.
    plat::Sound s = plat::LoadSound("a.ogg", 0);
    const std::vector<int16_t> expected = WholeDecode((dir.path() / "a.ogg").string());
    plat::PlaySound(s);
    const std::vector<int16_t> played = probe.render(256);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(played[static_cast<size_t>(2 * i)], expected[static_cast<size_t>(2 * i)]);
}

TEST(DecodeAhead, ALoadAfterAPrefetchGivesWhatAPlainLoadGives) {
    ScratchDir dir;
    auto& probe = InstallProbe({.root = dir.str()});
    dir.write("sounds/a.ogg", OggToneBytes({.rate = 44100, .channels = 1, .frames = 5000, .hz = 300}));
    dir.write("sounds/b.ogg", OggToneBytes({.rate = 22050, .channels = 2, .frames = 3000}));
    dir.write("sounds/changed.ogg", OggToneBytes({.frames = 1000}));
    dir.write("sounds/bad.ogg", "not a sound");
    plat::PrefetchSounds({"sounds\\a.ogg", "sounds\\b.ogg", "sounds\\changed.ogg", "sounds\\bad.ogg",
                          "sounds\\missing.ogg"});
    dir.write("sounds/changed.ogg", OggToneBytes({.frames = 2000}));  // after the prefetch
    auto length = [&](const plat::Sound& s) {
        plat::Channel ch = plat::PlaySound(s);
        int64_t n = 0;
        while (plat::ChannelPlaying(ch)) {
            probe.mixer->advance(1);
            ++n;
        }
        return n;
    };
    plat::Sound a = plat::LoadSound("sounds\\a.ogg", 1);
    ASSERT_NE(a, nullptr);
    plat::Channel ch = plat::PlaySound(a);
    const std::vector<int16_t> played = probe.render(5000);
    const std::vector<int16_t> expected = WholeDecode((dir.path() / "sounds" / "a.ogg").string());
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(played[static_cast<size_t>(2 * i)], expected[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(plat::ChannelPlaying(ch), 1) << "flag 1 loops";
    plat::StopChannel(ch);
    EXPECT_EQ(length(plat::LoadSound("sounds\\b.ogg", 0)), 6000);
    EXPECT_EQ(length(plat::LoadSound("sounds\\changed.ogg", 0)), 2000) << "the file as it is now";
    EXPECT_EQ(plat::LoadSound("sounds\\bad.ogg", 0), nullptr);
    EXPECT_EQ(plat::LoadSound("sounds\\missing.ogg", 0), nullptr);
    ASSERT_EQ(probe.printed().size(), 2u);
    EXPECT_NE(probe.printed()[0].find("is not an Ogg Vorbis file"), std::string::npos) << probe.printed()[0];
    EXPECT_NE(probe.printed()[1].find("cannot be opened"), std::string::npos) << probe.printed()[1];
}

}  // namespace
