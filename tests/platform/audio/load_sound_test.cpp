// LoadSound on Ogg Vorbis files made by the tests, and what it does with
// files it cannot use.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "audio_probe.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using audio_testing::InstallProbe;
using audio_testing::ProbeBackend;
using testing_support::OggTone;
using testing_support::OggToneBytes;
using testing_support::ScratchDir;

// The exact length of a sound in mixer frames: it still plays after one
// frame less and has ended after exactly that many.
void ExpectLength(ProbeBackend& hb, const plat::Sound& sound, int64_t frames) {
    // Plays the sound, then checks it is still playing one frame before its expected end and has
    // stopped exactly at it.
    plat::Channel ch = plat::PlaySound(sound);
    // Advancing moves the mixer on without rendering output; frames - 1 leaves exactly one frame
    // still to play.
    hb.mixer->advance(frames - 1);
    EXPECT_EQ(plat::ChannelPlaying(ch), 1);
    hb.mixer->advance(1);
    EXPECT_EQ(plat::ChannelPlaying(ch), 0);
}

// Counts sign changes between successive frames on one side of interleaved stereo (side 0 left, 1
// right); starting at 2 + side makes i - 2 the same side one frame back, and zero counts as
// non-negative.
int ZeroCrossings(const std::vector<int16_t>& stereo, int side) {
    int n = 0;
    for (size_t i = 2 + side; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++n;
    return n;
}

// Sums the squares of one side's samples in double, so that long renders at full scale cannot
// overflow.
double Energy(const std::vector<int16_t>& stereo, int side) {
    double e = 0;
    for (size_t i = side; i < stereo.size(); i += 2) e += double(stereo[i]) * stereo[i];
    return e;
}

TEST(LoadSound, DecodesEveryRateToTheMixerRateAtItsExactLength) {
    struct Case {
        int rate, channels;
        int64_t frames, mixer_frames;
    };
    // mixer_frames is frames * 44100 / rate: 22050 Hz with 11025 frames gives 22050, 48000 Hz with
    // 4800 gives 4410, and 11025 Hz with 1000 gives 4000.
    for (Case c : {Case{44100, 1, 4410, 4410}, Case{44100, 2, 4410, 4410}, Case{22050, 1, 11025, 22050},
                   Case{48000, 2, 4800, 4410}, Case{11025, 1, 1000, 4000}, Case{32000, 2, 3200, 4410}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " ch");
        ScratchDir dir;
        ProbeBackend& hb = InstallProbe({.root = dir.str()});
        dir.write("tone.ogg", OggToneBytes({.rate = c.rate, .channels = c.channels, .frames = c.frames}));
        plat::Sound s = plat::LoadSound("tone.ogg", 0);
        ASSERT_NE(s, nullptr);
        ExpectLength(hb, s, c.mixer_frames);
        // A sound that loads well prints nothing.
        EXPECT_TRUE(hb.printed().empty());
    }
}

TEST(LoadSound, ResamplingKeepsThePitch) {
    // 441 Hz for 0.2 s: 176 sign changes at any rate.
    for (int rate : {22050, 44100, 48000}) {
        SCOPED_TRACE(rate);
        ScratchDir dir;
        ProbeBackend& hb = InstallProbe({.root = dir.str()});
        dir.write("tone.ogg", OggToneBytes({.rate = rate, .frames = rate / 5, .hz = 441}));
        plat::PlaySound(plat::LoadSound("tone.ogg", 0));
        // 8820 frames is 0.2 s at the mixer's 44100 Hz, so the render spans the tone's whole
        // length whatever rate it was decoded from; the tolerance of 2 absorbs crossings at its
        // two ends.
        const auto out = hb.render(8820);
        EXPECT_NEAR(ZeroCrossings(out, 0), 176, 2);
    }
}

TEST(LoadSound, MonoFeedsBothSidesAndStereoKeepsThemApart) {
    ScratchDir dir;
    ProbeBackend& hb = InstallProbe({.root = dir.str()});
    dir.write("mono.ogg", OggToneBytes({.channels = 1, .frames = 4410}));
    dir.write("left.ogg", OggToneBytes({.channels = 2, .frames = 4410, .amplitude = 0.5, .right_amplitude = 0}));

    plat::PlaySound(plat::LoadSound("mono.ogg", 0));
    const auto mono = hb.render(4410);
    // A mono source must put the same value on both sides in every frame, and the energy check
    // keeps an all-silent output from passing.
    for (size_t i = 0; i < mono.size(); i += 2) ASSERT_EQ(mono[i], mono[i + 1]) << i;
    EXPECT_GT(Energy(mono, 0), 0);

    plat::PlaySound(plat::LoadSound("left.ogg", 0));
    const auto left = hb.render(4410);
    // A right side written at amplitude 0 must come out with less than a thousandth of the left
    // side's energy, not necessarily exactly zero.
    EXPECT_LT(Energy(left, 1), Energy(left, 0) / 1000);
}

TEST(LoadSound, FlagBitZeroMakesItLoop) {
    ScratchDir dir;
    ProbeBackend& hb = InstallProbe({.root = dir.str()});
    dir.write("tone.ogg", OggToneBytes({.frames = 1000}));
    // Only bit 0 decides looping: after 5000 frames the 1000-frame tone still plays for flags 1
    // and 3 and has ended for 0 and 2, so bit 1 must change nothing.
    for (int flags : {0, 1, 2, 3}) {
        SCOPED_TRACE(flags);
        plat::Channel ch = plat::PlaySound(plat::LoadSound("tone.ogg", flags));
        hb.mixer->advance(5000);
        EXPECT_EQ(plat::ChannelPlaying(ch), flags & 1);
        // Stopping the channel keeps a looping one from carrying over into the next flag's check.
        plat::StopChannel(ch);
    }
}

TEST(LoadSound, ReadsThroughThePlatformPathRules) {
    ScratchDir dir;
    InstallProbe({.root = dir.str()});
    dir.write("media/sounds/jump.ogg", OggToneBytes({.frames = 441}));
    // The backslash-separated game path must resolve to the file written under nested directories
    // in the scratch root.
    EXPECT_NE(plat::LoadSound("media\\sounds\\jump.ogg", 0), nullptr);
}

TEST(LoadSound, UnusableFileGivesNullAndOneMessageNamingIt) {
    const std::string good = OggToneBytes({.frames = 44100});
    const std::string three = OggToneBytes({.channels = 3, .frames = 4410});
    struct Case {
        const char* name;
        std::string bytes;  // not written when `missing`
        const char* says;
        bool missing = false;
    };
    const Case cases[] = {
        {"missing", "", "cannot be opened", true},
        {"empty", "", "is empty"},
        {"text", "this is not a sound at all\n", "is not an Ogg Vorbis file"},
        {"picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\0'), "is not an Ogg Vorbis file"},
        {"cut in the first page", good.substr(0, 40), "is truncated"},
        {"only the first page", good.substr(0, good.find("OggS", 4)), "is truncated"},
        {"cut in a page's capture pattern", good.substr(0, good.find("OggS", 4) + 2), "is truncated"},
        {"cut in half", good.substr(0, good.size() / 2), "is truncated"},
        {"cut one byte short", good.substr(0, good.size() - 1), "is truncated"},
        {"last page missing", good.substr(0, good.rfind("OggS")), "is truncated"},
        {"three channels", three, "has 3 channels"},
    };
    // Each case gets a fresh directory and probe, so the printed messages and the journal start
    // empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        ProbeBackend& hb = InstallProbe({.root = dir.str()});
        if (!c.missing) dir.write("sounds/bad.ogg", c.bytes);
        // Asking for a loop (flag 1) makes no difference: an unusable file still gives null.
        plat::Sound s = plat::LoadSound("sounds\\bad.ogg", 1);
        EXPECT_EQ(s, nullptr);
        // Exactly one message per failure, naming the path as the game wrote it and the reason.
        ASSERT_EQ(hb.printed().size(), 1u);
        EXPECT_NE(hb.printed()[0].find("sounds\\bad.ogg"), std::string::npos) << hb.printed()[0];
        EXPECT_NE(hb.printed()[0].find(c.says), std::string::npos) << hb.printed()[0];
        // The journal records the failed load as one audio entry marked not ok.
        ASSERT_EQ(plat::GetJournal().audio.size(), 1u);
        EXPECT_FALSE(plat::GetJournal().audio[0].ok);
    }
}

// The same 44100-frame tone the truncation cases cut from must load cleanly, so those failures
// come from the cutting alone.
TEST(LoadSound, TheUncutFileOfTheTruncationCasesLoads) {
    ScratchDir dir;
    ProbeBackend& hb = InstallProbe({.root = dir.str()});
    dir.write("good.ogg", OggToneBytes({.frames = 44100}));
    EXPECT_NE(plat::LoadSound("good.ogg", 0), nullptr);
    EXPECT_TRUE(hb.printed().empty());
}

TEST(Channels, NullSoundsAndChannelsAreHarmless) {
    InstallProbe();
    // Null sounds and channels are accepted without a crash: playing or cueing a null sound
    // returns a null channel, and a null channel reports not playing.
    EXPECT_EQ(plat::PlaySound(nullptr), nullptr);
    EXPECT_EQ(plat::CueSound(nullptr), nullptr);
    plat::ResumeChannel(nullptr);
    plat::StopChannel(nullptr);
    plat::SetChannelVolume(nullptr, 0.5f);
    EXPECT_EQ(plat::ChannelPlaying(nullptr), 0);
    EXPECT_EQ(plat::SetAudioDriver("freeaudio"), 1);
}

}  // namespace
