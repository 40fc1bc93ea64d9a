// Sustained sounds on a device that mixes ahead in chunks, as a sound card
// does: the game restarts a one-shot the frame it is told it ended, and the
// new one must begin where the old one ended, not at the next chunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/audio/mixer.hpp"
#include "plat/platform.hpp"
#include "support/device_backend.hpp"

namespace {

using testing_support::DeviceBackend;
using testing_support::InstallDevice;

constexpr int64_t kGameFrame = 44100 / 60;  // mixer frames in one frame of the game

// Distinct values frame by frame, both signs, never 0: silence in the mix
// is then a hole, and each repeat can be checked sample by sample.
plat::Sound Ramp(int64_t frames, int channels) {
    auto s = std::make_shared<plat::SoundData>();
    s->path = "ramp";
    s->channels = channels;
    s->frames = frames;
    for (int64_t i = 0; i < frames * channels; ++i) s->samples.push_back(static_cast<int16_t>(((i * 37) % 20001 - 10000) | 1));
    return s;
}

// The game's way with a sustained sound: every frame, start it again if
// it has ended; a busy game first works for a while, longer in some frames
// than in others (0 to 5 ms). Returns how many times it started.
int KeepPlaying(DeviceBackend& device, const plat::Sound& sound, int frames, bool busy) {
    plat::Timer timer = plat::CreateTimer(60);
    plat::Channel channel;
    int starts = 0;
    for (int f = 0; f < frames; ++f) {
        if (busy) device.sleep_until(device.now() + (f * 7 % 11) * plat::kUnitsPerMs / 2);
        if (!plat::ChannelPlaying(channel)) {
            channel = plat::PlaySound(sound);
            ++starts;
        }
        plat::WaitTimer(timer);
    }
    return starts;
}

TEST(DeviceChunks, ARestartedOneShotPlaysWholeWithNoHoleLongerThanAGameFrame) {
    struct Case {
        const char* name;
        int64_t frames;
        int channels;
        bool busy;
        bool late_device = false;
    };
    // Lengths that leave a chunk nearly empty at the end (a hole of 956 and
    // 888 frames when starts wait for the next chunk), and whole chunks and
    // whole game frames, which never showed one; and a game whose calls come
    // late in its frames by varying amounts.
    const Case cases[] = {
        {"10 chunks and 68 frames", 10 * 1024 + 68, 1, false},
        {"2 chunks and 136 frames, stereo", 2 * 1024 + 136, 2, false},
        {"4 chunks", 4 * 1024, 1, false},
        {"9 game frames", 9 * kGameFrame, 2, false},
        {"10 chunks and 68 frames, a busy game", 10 * 1024 + 68, 1, true},
        {"3 chunks and 500 frames, a busy game", 3 * 1024 + 500, 1, true},
        {"10 chunks and 68 frames, a device late by 0 to 5 ms", 10 * 1024 + 68, 1, false, true},
        {"3 chunks and 500 frames, a busy game and a late device", 3 * 1024 + 500, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceBackend& device = InstallDevice({.journal = false});
        if (c.late_device) device.late_units = 5 * plat::kUnitsPerMs;
        const plat::Sound sound = Ramp(c.frames, c.channels);
        const int starts = KeepPlaying(device, sound, 600, c.busy);
        const std::vector<int16_t>& mix = device.samples();
        const int64_t heard = static_cast<int64_t>(mix.size()) / 2;
        auto silent = [&](int64_t i) { return mix[static_cast<size_t>(2 * i)] == 0 && mix[static_cast<size_t>(2 * i + 1)] == 0; };

        int64_t at = 0;
        while (at < heard && silent(at)) ++at;
        int whole = 0;
        int64_t longest_hole = 0;
        while (at + c.frames <= heard) {
            // One repeat, every frame of it in order.
            for (int64_t i = 0; i < c.frames; ++i) {
                const int16_t left = sound->samples[static_cast<size_t>(i * c.channels)];
                const int16_t right = sound->samples[static_cast<size_t>(i * c.channels + c.channels - 1)];
                ASSERT_EQ(mix[static_cast<size_t>(2 * (at + i))], left) << "repeat " << whole << ", frame " << i;
                ASSERT_EQ(mix[static_cast<size_t>(2 * (at + i) + 1)], right) << "repeat " << whole << ", frame " << i;
            }
            at += c.frames;
            ++whole;
            int64_t hole = 0;
            while (at < heard && silent(at)) ++at, ++hole;
            if (at < heard) longest_hole = std::max(longest_hole, hole);
        }
        EXPECT_GE(whole, starts - 1) << "every start but the last is heard whole";
        EXPECT_GE(whole, 600 * kGameFrame / (c.frames + kGameFrame));
        EXPECT_LE(longest_hole, kGameFrame);
    }
}

}  // namespace
