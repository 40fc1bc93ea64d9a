// The real backend's audio on this machine: SDL's dummy output driver
// stands in for a sound card, and a driver that cannot open leaves the
// game silent with channels that still end on time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "sdl/sdl_backend.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::OggToneBytes;
using testing_support::ScratchDir;

class SdlAudio : public ::testing::Test {
protected:
    // Hints in code, overriding any environment, so no variable is needed.
    void Start(const char* audio_driver) {
        cwd_ = std::filesystem::current_path();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, audio_driver, SDL_HINT_OVERRIDE);
        auto backend = std::make_unique<plat::SdlBackend>();
        backend_ = backend.get();
        plat::InstallBackend(std::move(backend));
    }
    void TearDown() override {
        plat::InstallHeadless();  // closes the device and SDL
        SDL_ResetHints();
        std::filesystem::current_path(cwd_);
    }

    // Polls until the channel has ended; the time it took, or a timeout.
    static Clock::duration WaitForEnd(const plat::Channel& ch, Clock::time_point from) {
        const auto give_up = Clock::now() + std::chrono::seconds(20);
        while (plat::ChannelPlaying(ch) && Clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Clock::now() - from;
    }

    ScratchDir dir_;
    plat::SdlBackend* backend_ = nullptr;
    std::filesystem::path cwd_;
};

TEST_F(SdlAudio, DummyDeviceOpensAndItsCallbackPlaysChannelsToTheEnd) {
    Start("dummy");
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    dir_.write("beep.ogg", OggToneBytes({.frames = 4410}));
    plat::Sound beep = plat::LoadSound(dir_.str() + "/beep.ogg", 0);
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(plat::SetAudioDriver("directsound"), 1);
    ASSERT_TRUE(backend_->audio_device_open());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");

    plat::Channel ch = plat::CueSound(beep);
    plat::SetChannelVolume(ch, 0.5f);
    plat::ResumeChannel(ch);
    WaitForEnd(ch, Clock::now());
    EXPECT_EQ(plat::ChannelPlaying(ch), 0);
}

TEST_F(SdlAudio, WithoutADeviceTheGameRunsSilentAndChannelsEndByTheClock) {
    Start("no-such-driver");
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    dir_.write("half.ogg", OggToneBytes({.frames = 22050}));
    plat::Sound half = plat::LoadSound(dir_.str() + "/half.ogg", 0);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(plat::SetAudioDriver("freeaudio"), 1);
    EXPECT_FALSE(backend_->audio_device_open());

    const auto start = Clock::now();
    plat::Channel ch = plat::PlaySound(half);
    plat::Channel song = plat::PlaySound(plat::LoadSound(dir_.str() + "/half.ogg", 1));
    const auto took = WaitForEnd(ch, start);
    EXPECT_EQ(plat::ChannelPlaying(ch), 0);
    // It can never end before its half second has passed on the clock.
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_EQ(plat::ChannelPlaying(song), 1);
    plat::StopChannel(song);
    EXPECT_EQ(plat::ChannelPlaying(song), 0);
}

TEST_F(SdlAudio, ChannelCallsFromTheGameRunBesideTheDeviceThread) {
    // Many channel calls while the device renders: each must see a whole
    // state (the ThreadSanitizer run of scripts/sanitize.sh checks the locking).
    Start("dummy");
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    dir_.write("tick.ogg", OggToneBytes({.frames = 2205}));
    plat::Sound tick = plat::LoadSound(dir_.str() + "/tick.ogg", 0);
    ASSERT_NE(tick, nullptr);
    plat::SetAudioDriver("directsound");
    ASSERT_TRUE(backend_->audio_device_open());
    std::vector<plat::Channel> stopped, left;
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    for (int i = 0; Clock::now() < until; ++i) {
        plat::Channel ch = plat::CueSound(tick);
        plat::SetChannelVolume(ch, (i % 11) / 10.0f);
        plat::ResumeChannel(ch);
        if (i % 2) {
            plat::StopChannel(ch);
            stopped.push_back(ch);
        } else if (left.size() < 64) {
            left.push_back(ch);
        }
        plat::ChannelPlaying(ch);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (const auto& ch : stopped) ASSERT_EQ(plat::ChannelPlaying(ch), 0);
    // The ones left alone all run out in a twentieth of a second.
    for (const auto& ch : left) WaitForEnd(ch, Clock::now());
    for (const auto& ch : left) EXPECT_EQ(plat::ChannelPlaying(ch), 0);
}

TEST_F(SdlAudio, TheDeviceOpensOnceAWindowIsMadeAndChannelsPlayOnAcrossIt) {
    // The game asks for sound before its window opens; SDL's device thread
    // must not run while the window is made. Until then the mixer runs
    // silent, by the clock.
    Start("dummy");
    dir_.write("tone.ogg", OggToneBytes({.frames = 44100 * 30}));
    plat::Sound tone = plat::LoadSound(dir_.str() + "/tone.ogg", 0);
    ASSERT_NE(tone, nullptr);
    plat::SetAudioDriver("directsound");
    plat::Channel ch = plat::PlaySound(tone);
    EXPECT_FALSE(backend_->audio_device_open()) << "opened before any window";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    EXPECT_TRUE(backend_->audio_device_open());
    EXPECT_EQ(plat::ChannelPlaying(ch), 1);
    // A window made again leaves the open device alone.
    plat::EndGraphics();
    ASSERT_EQ(plat::Graphics(640, 480, 0, 60, 0), 1);
    EXPECT_TRUE(backend_->audio_device_open());
    EXPECT_EQ(plat::ChannelPlaying(ch), 1);
    plat::StopChannel(ch);
}

}  // namespace
