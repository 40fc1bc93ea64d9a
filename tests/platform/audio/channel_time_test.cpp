// Channels on the headless backend: they move with virtual time, so an
// effect ends on the same frame in every run, and every call is journalled.
#include <gtest/gtest.h>

#include "audio_probe.hpp"
#include "core/audio/mixer.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using audio_testing::InstallProbe;
using audio_testing::ProbeBackend;
using testing_support::OggToneBytes;
using testing_support::ScratchDir;

// Plays a half-second effect at the start of a frame and counts the
// frames it is heard for.
int FramesUntilSilent(const std::string& root) {
    // Each call installs its own headless backend, so the second run in the test below starts
    // afresh rather than carrying on from the first.
    plat::InstallHeadless({.root = root});
    plat::Timer frame = plat::CreateTimer(60);
    plat::Sound s = plat::LoadSound("half.ogg", 0);
    // Waiting once before playing puts the start of the effect on a frame boundary, so the count
    // below does not depend on where in a frame the call lands.
    plat::WaitTimer(frame);
    plat::Channel ch = plat::PlaySound(s);
    int frames = 0;
    // The cap of 1000 frames ends the loop even if the channel never stops, so a failure shows as
    // a wrong count rather than a hang.
    while (plat::ChannelPlaying(ch) && frames < 1000) {
        plat::WaitTimer(frame);
        ++frames;
    }
    return frames;
}

// 11025 frames at 22050 Hz last half a second, and a 60 Hz timer ticks 30 times in that, so both
// runs must count exactly 30.
TEST(ChannelTime, HalfSecondEffectEndsOnTheThirtiethFrameInEveryRun) {
    ScratchDir dir;
    dir.write("half.ogg", OggToneBytes({.rate = 22050, .frames = 11025}));
    EXPECT_EQ(FramesUntilSilent(dir.str()), 30);
    EXPECT_EQ(FramesUntilSilent(dir.str()), 30);
}

TEST(ChannelTime, CuedChannelWaitsForItsResume) {
    ScratchDir dir;
    dir.write("half.ogg", OggToneBytes({.rate = 22050, .frames = 11025}));
    plat::InstallHeadless({.root = dir.str()});
    plat::Timer frame = plat::CreateTimer(60);
    plat::Channel ch = plat::CueSound(plat::LoadSound("half.ogg", 0));
    // A hundred frames, far beyond the half second, pass while cued, so a channel that had started
    // on its own would have ended by now.
    for (int i = 0; i < 100; ++i) plat::WaitTimer(frame);
    EXPECT_EQ(plat::ChannelPlaying(ch), 1);  // cued counts as playing
    plat::ResumeChannel(ch);
    // After the resume, 29 frames still leave it playing and the 30th ends it, the same 30 frames
    // as a plain play.
    for (int i = 0; i < 29; ++i) plat::WaitTimer(frame);
    EXPECT_EQ(plat::ChannelPlaying(ch), 1);
    plat::WaitTimer(frame);
    EXPECT_EQ(plat::ChannelPlaying(ch), 0);
}

// It counts as stopped at once; it is heard no longer than its fade-out.
TEST(ChannelTime, StopEndsAChannelAtOnceAndForGood) {
    ScratchDir dir;
    dir.write("song.ogg", OggToneBytes({.frames = 4410}));
    ProbeBackend& hb = InstallProbe({.root = dir.str()});
    plat::Channel song = plat::PlaySound(plat::LoadSound("song.ogg", 1));
    // Flag 1 loops the sound, so it still plays after 100000 frames of a 4410-frame file.
    hb.mixer->advance(100'000);
    EXPECT_EQ(plat::ChannelPlaying(song), 1);
    plat::StopChannel(song);
    EXPECT_EQ(plat::ChannelPlaying(song), 0);
    // Resuming a stopped channel does not bring it back.
    plat::ResumeChannel(song);
    EXPECT_EQ(plat::ChannelPlaying(song), 0);
    // The fade-out is rendered and thrown away first; only what follows must be silent.
    hb.render(int(plat::detail::CoreMixer::kStopFadeFrames));
    for (int16_t v : hb.render(2000)) ASSERT_EQ(v, 0);
}

TEST(ChannelTime, ForgottenChannelsPlayOnToTheirEnd) {
    ScratchDir dir;
    dir.write("beep.ogg", OggToneBytes({.frames = 4410}));
    ProbeBackend& hb = InstallProbe({.root = dir.str()});
    plat::Sound s = plat::LoadSound("beep.ogg", 0);
    std::weak_ptr<plat::ChannelData> watch;
    {
        plat::Channel ch = plat::PlaySound(s);
        // The handle converts to a weak_ptr, so the test can see whether the channel's data
        // outlives the last handle going out of scope here.
        watch = ch;
    }
    // Nobody holds the channel, but it is still heard.
    const auto out = hb.render(4410);
    double energy = 0;
    // A sum of squares above zero shows at least one sample was not silent.
    for (int16_t v : out) energy += double(v) * v;
    EXPECT_GT(energy, 0);
    EXPECT_FALSE(watch.expired());
}

TEST(ChannelTime, VolumeAppliesToTheChannelItWasSetOn) {
    ScratchDir dir;
    dir.write("tone.ogg", OggToneBytes({.frames = 2000}));
    ProbeBackend& hb = InstallProbe({.root = dir.str()});
    plat::Sound s = plat::LoadSound("tone.ogg", 0);
    plat::PlaySound(s);
    // The 2000-frame tone ends within this render, so the next render holds only the quiet
    // channel.
    const auto full = hb.render(2000);
    plat::Channel quiet = plat::CueSound(s);
    plat::SetChannelVolume(quiet, 0.5f);
    plat::ResumeChannel(quiet);
    const auto half = hb.render(2000);
    // Each sample must equal a full-volume one halved as an arithmetic shift does, so 1001 gives
    // 500 and -1001 gives -501.
    for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(half[i], full[i] >> 1) << i;
}

TEST(AudioJournal, RecordsEveryCallWithItsFrameAndChannel) {
    ScratchDir dir;
    dir.write("a.ogg", OggToneBytes({.frames = 441}));
    ProbeBackend& hb = InstallProbe({.root = dir.str()});
    plat::Sound a = plat::LoadSound("a.ogg", 0);
    plat::LoadSound("missing.ogg", 1);
    // Each call moves the journal's frame on by one, so the cue below is recorded at frame 2 and
    // the plays after the next call at frame 3.
    hb.after_present();  // what Flip does once a frame is shown
    hb.after_present();
    plat::Channel c1 = plat::CueSound(a);
    plat::SetChannelVolume(c1, 0.7f);
    plat::ResumeChannel(c1);
    hb.after_present();
    plat::Channel c2 = plat::PlaySound(a);
    plat::StopChannel(c2);
    // A play of no sound is still journalled, with an empty path and channel 0.
    plat::PlaySound(nullptr);

    struct Want {
        int64_t frame;
        std::string op, path;
        int channel;
        float value;
        bool ok;
    };
    // The value field holds the load flag for LoadSound and the volume for SetChannelVolume, and
    // channels are numbered 1, 2 in the order they are made.
    const Want want[] = {
        {0, "LoadSound", "a.ogg", 0, 0, true},        {0, "LoadSound", "missing.ogg", 0, 1, false},
        {2, "CueSound", "a.ogg", 1, 0, true},         {2, "SetChannelVolume", "a.ogg", 1, 0.7f, true},
        {2, "ResumeChannel", "a.ogg", 1, 0, true},    {3, "PlaySound", "a.ogg", 2, 0, true},
        {3, "StopChannel", "a.ogg", 2, 0, true},      {3, "PlaySound", "", 0, 0, true},
    };
    const auto& got = plat::GetJournal().audio;
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].frame, want[i].frame);
        EXPECT_EQ(got[i].op, want[i].op);
        EXPECT_EQ(got[i].path, want[i].path);
        EXPECT_EQ(got[i].channel, want[i].channel);
        EXPECT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].ok, want[i].ok);
    }
}

TEST(AudioJournal, StaysEmptyWhenNotEnabled) {
    ScratchDir dir;
    dir.write("a.ogg", OggToneBytes({.frames = 441}));
    InstallProbe({.root = dir.str(), .journal = false});
    plat::PlaySound(plat::LoadSound("a.ogg", 0));
    EXPECT_TRUE(plat::GetJournal().audio.empty());
}

TEST(AudioReset, InstallingABackendSilencesEveryChannel) {
    ScratchDir dir;
    dir.write("song.ogg", OggToneBytes({.frames = 4410}));
    InstallProbe({.root = dir.str()});
    plat::Channel song = plat::PlaySound(plat::LoadSound("song.ogg", 1));
    // The song was started on the first backend, so installing the second must end it and leave
    // the new mixer silent.
    ProbeBackend& next = InstallProbe({.root = dir.str()});
    EXPECT_EQ(plat::ChannelPlaying(song), 0);
    for (int16_t v : next.render(1000)) ASSERT_EQ(v, 0);
}

}  // namespace
