// Effects with their three modes, and the song, through the audio journal.
#include "content_fixture.hpp"
#include "game/sound.hpp"
#include "game_test.hpp"
#include "plat/platform.hpp"

namespace {

using gametest::GameTest;
using namespace game;

// Opens a display and loads two effects, then clears the audio journal so only events from the
// test body are counted.
class SoundTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gametest::writecontent(dir);
        plat::Graphics(640, 480, 0, 60, 0);
        effect = plat::LoadSound("media\\sounds\\jump.ogg", 0);  // 0.25 s
        other = plat::LoadSound("media\\sounds\\cage.ogg", 0);
        ASSERT_NE(effect, nullptr);
        plat::GetJournal().audio.clear();
    }
    int count(const std::string& op) const {
        int n = 0;
        for (const auto& e : plat::GetJournal().audio) n += e.op == op;
        return n;
    }
    std::vector<plat::AudioEvent> events(const std::string& op) const {
        std::vector<plat::AudioEvent> out;
        for (const auto& e : plat::GetJournal().audio)
            if (e.op == op) out.push_back(e);
        return out;
    }
    plat::Sound effect, other;
};

// Mode 0 starts nothing while an instance of the same sound still plays: at 15 frames per 0.25 s
// instance, 40 calls cue about every 15 to 16 frames, three cues in all, with one record kept in
// the list.
TEST_F(SoundTest, KeepModePlaysOneInstanceAtATime) {
    for (int frame = 0; frame < 40; ++frame) {
        typ_sound::make(effect, 0);
        plat::Flip(-1);
    }
    const auto cues = events("CueSound");
    ASSERT_EQ(cues.size(), 3u);
    // 0.25 s is 15 frames: each new instance starts on the first call after the last ended.
    EXPECT_GE(cues[1].frame - cues[0].frame, 15);
    EXPECT_LE(cues[1].frame - cues[0].frame, 16);
    EXPECT_EQ(cues[2].frame - cues[1].frame, cues[1].frame - cues[0].frame);
    EXPECT_EQ(count("StopChannel"), 0);
    EXPECT_EQ(typ_sound::list->size(), 1u);
}

// Mode 1 stops every playing instance of the same sound before cueing: both mode-2 instances of
// effect are stopped and the instance of other is not, leaving two records.
TEST_F(SoundTest, RestartModeStopsEveryPlayingInstance) {
    typ_sound::make(effect, 2);
    typ_sound::make(effect, 2);
    typ_sound::make(other, 2);
    typ_sound::make(effect, 1);
    const auto stops = events("StopChannel");
    const auto cues = events("CueSound");
    ASSERT_EQ(cues.size(), 4u);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].channel, cues[0].channel);
    EXPECT_EQ(stops[1].channel, cues[1].channel);
    EXPECT_EQ(typ_sound::list->size(), 2u);  // the other sound and the new instance
}

TEST_F(SoundTest, OverlapModeStacksInstances) {
    for (int i = 0; i < 3; ++i) typ_sound::make(effect, 2);
    EXPECT_EQ(count("CueSound"), 3);
    EXPECT_EQ(count("StopChannel"), 0);
    int playing = 0;
    for (const auto& rec : *typ_sound::list) playing += plat::ChannelPlaying(rec->channel);
    EXPECT_EQ(playing, 3);
}

// A cue is paused until its volume is set to volume_sound / 10, here 0.7, and then resumed on the
// same channel.
TEST_F(SoundTest, CueThenVolumeThenResume) {
    volume_sound = 7;
    typ_sound::make(effect, 1);
    const auto& audio = plat::GetJournal().audio;
    ASSERT_EQ(audio.size(), 3u);
    EXPECT_EQ(audio[0].op, "CueSound");
    EXPECT_EQ(audio[1].op, "SetChannelVolume");
    EXPECT_EQ(audio[1].value, 0.7f);
    EXPECT_EQ(audio[2].op, "ResumeChannel");
    EXPECT_EQ(audio[0].channel, audio[2].channel);
}

TEST_F(SoundTest, NullSoundOrZeroVolumeStartsNothing) {
    typ_sound::make(nullptr, 1);
    EXPECT_TRUE(plat::GetJournal().audio.empty());

    typ_sound::make(effect, 2);
    // Twenty frames outlast the 15-frame effect, so its record has ended by the next call.
    for (int frame = 0; frame < 20; ++frame) plat::Flip(-1);  // it has ended by now
    volume_sound = 0;
    typ_sound::make(other, 2);
    EXPECT_EQ(count("CueSound"), 1);
    // At volume 0, make returns before purging, so the ended record stays; at volume 10 it is
    // purged and replaced by the new instance.
    EXPECT_EQ(typ_sound::list->size(), 1u);  // no purge while silent
    volume_sound = 10;
    typ_sound::make(other, 2);
    EXPECT_EQ(typ_sound::list->size(), 1u);  // purged, then the new one
}

// stopmusic stops only the song's channel and clears musicnumber and musicchannel; it also empties
// the effect list, so mode 0 no longer sees the instance still playing and cues a second beside
// it.
TEST_F(SoundTest, StopMusicForgetsEffectsWithoutStoppingThem) {
    typ_sound::make(effect, 0);
    handlemusic(0, 1);
    stopmusic();
    const auto stops = events("StopChannel");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].channel, events("PlaySound")[0].channel);  // only the song
    EXPECT_EQ(musicnumber, -1);
    EXPECT_EQ(musicchannel, nullptr);
    typ_sound::make(effect, 0);
    EXPECT_EQ(count("CueSound"), 2);  // a second instance beside the first
}

// The song's volume is volume_music / 10 times the factor: 0.8 at 1 and 0.4 at 0.5; a second call
// with the same number only sets the volume, and the song loads with the loop flag 1.
TEST_F(SoundTest, SongsStartOnlyWhenTheNumberChanges) {
    volume_music = 8;
    handlemusic(1, 1);
    handlemusic(1, 0.5f);
    EXPECT_EQ(count("LoadSound"), 1);
    EXPECT_EQ(count("PlaySound"), 1);
    const auto loads = events("LoadSound");
    EXPECT_TRUE(gametest::endswith(loads[0].path, "music1.ogg"));
    EXPECT_EQ(loads[0].value, 1);  // looping
    const auto volumes = events("SetChannelVolume");
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].value, 0.8f);
    EXPECT_EQ(volumes[1].value, 0.4f);
    EXPECT_EQ(musicnumber, 1);

    // A factor of 0 silences the song but leaves its channel playing.
    handlemusic(1, 0);
    EXPECT_EQ(events("SetChannelVolume").back().value, 0.0f);
    EXPECT_EQ(plat::ChannelPlaying(musicchannel), 1);

    stopmusic();
    handlemusic(1, 1);  // from the beginning again
    EXPECT_EQ(count("PlaySound"), 2);

    // A different number stops the current song and plays the new one, so two stops: one from
    // stopmusic and one here.
    handlemusic(0, 1);  // another song replaces it
    EXPECT_EQ(count("PlaySound"), 3);
    EXPECT_EQ(count("StopChannel"), 2);
    EXPECT_EQ(musicnumber, 0);
}

TEST_F(SoundTest, MissingSongStopsNamingTheFile) {
    EXPECT_THROW(handlemusic(42, 1), plat::ProgramEnded);
    EXPECT_TRUE(printed({"media\\sounds\\music42.ogg"}));
}

}  // namespace
