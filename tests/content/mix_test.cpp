// The mix as a player hears it never reaches full scale: the platform's real
// mixer (which adds the song and every effect at full gain, then limits the
// sum) over the shipped sounds, with a song and the three loudest effects
// peaking together, and over the first level played by its stored keys at
// the default volumes.
// Songs start and loop without a click. Every effect is about as loud as
// the music, and the sounds the game restarts whenever they end run on back
// to back without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "content_set.hpp"
#include "core/audio/mixer_limiter.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/sound.hpp"
#include "game/startup.hpp"
#include "game/state.hpp"
#include "kit/loudness.hpp"
#include "pilot/pilot_session.hpp"
#include "support/mixing_backend.hpp"

namespace content_test {
namespace {

using testing_support::FullScaleSamples;
using testing_support::InstallMixing;
using testing_support::MixingBackend;

std::string sound(const std::string& name) { return game_dir() + "/media/sounds/" + name + ".ogg"; }
plat::Sound load(const std::string& name, int flags = 0) {
    return plat::LoadSound("media\\sounds\\" + name + ".ogg", flags);
}

int peak(const std::vector<int16_t>& samples) {
    int m = 0;
    for (int16_t s : samples) m = std::max(m, std::abs(int(s)));
    return m;
}

// The `count` effects with the highest peaks.
std::vector<std::string> loudest_effects(std::size_t count) {
    std::vector<std::pair<int, std::string>> by_peak;
    for (const std::string& e : effects()) by_peak.push_back({peak(decode_ogg(sound(e)).samples), e});
    std::sort(by_peak.rbegin(), by_peak.rend());
    std::vector<std::string> loud;
    for (std::size_t i = 0; i < count && i < by_peak.size(); ++i) loud.push_back(by_peak[i].second);
    return loud;
}

// Effects are as loud as the songs, so their peaks are near the songs' own:
// a song at its peak with the three loudest effects started together on it
// goes well past full scale as a plain sum. The mixer's limiter turns it
// down to no more than its ceiling without a step, and once the pile-up is
// over the song plays on exactly as it does alone.
TEST(Mix, ASongWithTheThreeLoudestEffectsNeverReachesFullScale) {
    const std::vector<std::string> loud = loudest_effects(3);
    ASSERT_EQ(loud.size(), 3u);
    // Where the three together swing furthest each way (mono, so both channels).
    std::vector<int> together;
    for (const std::string& e : loud) {
        const Pcm p = decode_ogg(sound(e));
        ASSERT_EQ(p.channels, 1) << e;
        together.resize(std::max(together.size(), p.samples.size()));
        for (std::size_t i = 0; i < p.samples.size(); ++i) together[i] += p.samples[i];
    }
    const auto [low, high] = std::minmax_element(together.begin(), together.end());
    const int64_t after = 44100 / 4;  // a quarter of a second past the effects' end
    for (int n : songs()) {
        const std::string name = "music" + std::to_string(n);
        SCOPED_TRACE(name + " with " + loud[0] + ", " + loud[1] + " and " + loud[2]);
        // The song's own furthest swing, and the effects started so that
        // their furthest swing the same way falls on it.
        const Pcm song = decode_ogg(sound(name));
        const auto far = std::max_element(song.samples.begin(), song.samples.end(),
                                          [](int16_t a, int16_t b) { return std::abs(int(a)) < std::abs(int(b)); });
        const int64_t song_at = (far - song.samples.begin()) / song.channels;
        const int effects_swing = *far >= 0 ? *high : -*low;
        const int64_t effects_at = *far >= 0 ? high - together.begin() : low - together.begin();
        const int64_t lead = (song_at - effects_at + int64_t(song.frames())) % int64_t(song.frames());
        // As a plain sum the pile-up would clip.
        ASSERT_GT(std::abs(int(*far)) + effects_swing, 32767);
        const int64_t frames = lead + int64_t(together.size()) + after;

        MixingBackend& mixer = InstallMixing({.root = game_dir(), .journal = false});
        plat::PlaySound(load(name, 1));
        mixer.mix(lead);
        for (const std::string& e : loud) plat::PlaySound(load(e));
        mixer.mix(frames - lead);
        const std::vector<int16_t> mix = mixer.samples();
        ASSERT_EQ(mix.size(), std::size_t(2 * frames));
        EXPECT_EQ(FullScaleSamples(mix), 0);
        // Turned down to the ceiling at the crest, not far below it.
        EXPECT_LE(peak(mix), plat::detail::MixLimiter::kCeiling);
        EXPECT_GT(peak(mix), plat::detail::MixLimiter::kCeiling * 95 / 100);

        // No click where it is turned down: the gain (the mix over the plain
        // sum, read where that is large) moves smoothly from frame to frame.
        double last = -1, largest_change = 0;
        for (int64_t f = lead; f < lead + int64_t(together.size()); ++f) {
            const int64_t at = f % int64_t(song.frames()) * song.channels;
            const int plain = song.samples[std::size_t(at)] + together[std::size_t(f - lead)];
            if (std::abs(plain) < 8000) {
                last = -1;
                continue;
            }
            const double gain = double(mix[std::size_t(2 * f)]) / plain;
            if (last >= 0) largest_change = std::max(largest_change, std::abs(gain - last));
            last = gain;
        }
        EXPECT_LT(largest_change, 0.01);

        MixingBackend& alone = InstallMixing({.root = game_dir(), .journal = false});
        plat::PlaySound(load(name, 1));
        alone.mix(frames);
        const std::vector<int16_t>& song_alone = alone.samples();
        // Up to the effects the mix is the song's alone; a tenth of a second
        // after them it is again, sample for sample.
        EXPECT_TRUE(std::equal(mix.begin(), mix.begin() + 2 * lead, song_alone.begin()));
        const std::size_t settled = std::size_t(2 * (frames - after + 44100 / 10));
        EXPECT_TRUE(std::equal(mix.begin() + std::ptrdiff_t(settled), mix.end(), song_alone.begin() + std::ptrdiff_t(settled)));
    }
}

// In interleaved stereo: the larger change of the two channels from frame
// at - 1 to frame at, and the mean change from frame to frame over [0, end).
int step_at(const std::vector<int16_t>& mix, std::size_t at) {
    return std::max(std::abs(mix[2 * at] - mix[2 * at - 2]), std::abs(mix[2 * at + 1] - mix[2 * at - 1]));
}
double mean_step(const std::vector<int16_t>& mix, std::size_t end) {
    int64_t sum = 0;
    for (std::size_t i = 2; i < 2 * end; ++i) sum += std::abs(mix[i] - mix[i - 2]);
    return double(sum) / double(2 * (end - 1));
}

// A step from silence to a song's first frame, or from its last frame back
// to its first, that is larger than the song's ordinary moves stands out as
// a click. The bound is the song's mean step between neighbouring frames;
// the songs as rendered stay within about half of it at the seam and a
// third at the start.
TEST(Mix, EverySongStartsFromSilenceAndLoopsWithoutAStep) {
    for (int n : songs()) {
        const std::string name = "music" + std::to_string(n);
        SCOPED_TRACE(name);
        MixingBackend& mixer = InstallMixing({.root = game_dir(), .journal = false});
        const std::size_t frames = decode_ogg(sound(name)).frames();
        ASSERT_GT(frames, 2u);
        plat::PlaySound(load(name, 1));
        mixer.mix(int64_t(frames) + 1);  // once round the loop and on into its start again
        const std::vector<int16_t>& mix = mixer.samples();
        ASSERT_EQ(mix.size(), 2 * (frames + 1));
        // The mixer wrapped the loop: it plays the first frame again.
        ASSERT_EQ(mix[2 * frames], mix[0]);
        ASSERT_EQ(mix[2 * frames + 1], mix[1]);
        const double typical = mean_step(mix, frames);
        // Before the song the device heard silence.
        EXPECT_LE(std::max(std::abs(int(mix[0])), std::abs(int(mix[1]))), typical) << "the start";
        EXPECT_LE(step_at(mix, frames), typical) << "the seam";
    }
}

// The game switches songs by stopping one and starting the next (the title's
// song gives way to the level map's). Stopped at its loudest frame, the old
// song must not drop to silence in one step: the mix moves no further there
// than the song itself moves from that frame to the next, give or take its
// mean step, and once the old song has faded out only the new one is heard,
// sample for sample.
TEST(Mix, SwitchingSongsStepsNoFurtherThanTheSongsDo) {
    const Pcm old_song = decode_ogg(sound("music0")), new_song = decode_ogg(sound("music1"));
    const auto far = std::max_element(old_song.samples.begin(), old_song.samples.end(),
                                      [](int16_t a, int16_t b) { return std::abs(int(a)) < std::abs(int(b)); });
    const auto lead = std::size_t(far - old_song.samples.begin()) / 2;
    const std::size_t fade = 2 * 441, after = 400;  // fade: twice the 10 ms a stop may take

    MixingBackend& mixer = InstallMixing({.root = game_dir(), .journal = false});
    game::ResetGlobals();
    game::handlemusic(0, 1);
    mixer.mix(int64_t(lead) + 1);  // up to and including the loudest frame
    game::handlemusic(1, 1);
    mixer.mix(int64_t(fade + after));
    const std::vector<int16_t>& mix = mixer.samples();
    ASSERT_EQ(mix.size(), 2 * (lead + 1 + fade + after));
    const double typical = mean_step(old_song.samples, old_song.frames());
    // (A limited song's loudest frame can be a sharp crest that falls away
    // steeply by itself; a cut to silence would step by the whole crest.)
    EXPECT_LE(step_at(mix, lead + 1), step_at(old_song.samples, lead + 1) + typical);
    for (std::size_t i = fade; i < fade + after; ++i) {
        ASSERT_EQ(mix[2 * (lead + 1 + i)], new_song.samples[2 * i]) << i;
        ASSERT_EQ(mix[2 * (lead + 1 + i) + 1], new_song.samples[2 * i + 1]) << i;
    }
    game::stopmusic();
}

// A recording as the loudness measure takes it: planar, -1 .. 1; a mono
// sound on both sides, as the mixer plays it at full volume.
kit::Channels heard(const Pcm& p) {
    kit::Channels c(2, std::vector<double>(p.frames()));
    for (std::size_t i = 0; i < p.frames(); ++i)
        for (std::size_t side = 0; side < 2; ++side)
            c[side][i] = p.samples[i * std::size_t(p.channels) + (p.channels == 2 ? side : 0)] / 32768.0;
    return c;
}
kit::Channels heard(const std::vector<int16_t>& stereo) { return heard(Pcm{stereo, 2, 44100}); }

// The songs share one loudness, and every effect's loudest 400 ms (a short
// one with the rest of the 400 ms silent) lies within 3 LU of it either way:
// none drowns the music and none is lost under it.
TEST(Mix, EveryEffectIsWithin3LUOfTheMusicsLoudness) {
    std::vector<double> song_loudness;
    for (int n : songs()) {
        const std::string name = "music" + std::to_string(n);
        song_loudness.push_back(kit::integrated_loudness(heard(decode_ogg(sound(name))), 44100));
        SCOPED_TRACE(name);
        EXPECT_NEAR(song_loudness.back(), song_loudness.front(), 1.0) << "against music" << songs().front();
    }
    const auto [quietest, loudest] = std::minmax_element(song_loudness.begin(), song_loudness.end());
    for (const std::string& e : effects()) {
        const double loudness = kit::max_momentary_loudness(heard(decode_ogg(sound(e))), 44100, 441);
        EXPECT_GE(loudness, *loudest - 3) << e;
        EXPECT_LE(loudness, *quietest + 3) << e;
    }
}

// The saucer's hum and the vehicles' sounds are one-shots the game starts
// again whenever they end. Each file begins and ends on silence, and played
// back to back through the mixer the join steps no further than the sound
// does anywhere else.
TEST(Mix, SustainedSoundsStartAndEndAtRestAndRunOnBackToBack) {
    ASSERT_FALSE(repeating_effects().empty());
    for (const std::string& name : repeating_effects()) {
        SCOPED_TRACE(name);
        const Pcm p = decode_ogg(sound(name));
        ASSERT_EQ(p.channels, 1);
        ASSERT_GT(p.frames(), 2u);
        int largest = 0;
        for (std::size_t i = 1; i < p.frames(); ++i)
            largest = std::max(largest, std::abs(p.samples[i] - p.samples[i - 1]));
        // At rest: within a tenth of its largest step of zero (the lossy
        // coding leaves a little).
        EXPECT_LE(std::abs(int(p.samples.front())), largest / 10) << "the first sample";
        EXPECT_LE(std::abs(int(p.samples.back())), largest / 10) << "the last sample";

        MixingBackend& mixer = InstallMixing({.root = game_dir(), .journal = false});
        const int64_t frames = int64_t(p.frames());
        plat::PlaySound(load(name));
        mixer.mix(frames);
        plat::PlaySound(load(name));
        mixer.mix(frames);
        const std::vector<int16_t>& mix = mixer.samples();
        ASSERT_EQ(mix.size(), std::size_t(4 * frames));
        EXPECT_EQ(mix[2 * std::size_t(frames)], mix[0]) << "the second start";
        EXPECT_LE(step_at(mix, std::size_t(frames)), largest) << "the join";
    }
}

TEST(Mix, TheFirstLevelPlayedByItsKeysStaysBelowFullScale) {
    const std::string sources = std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels";
    const std::string lvl = pilot::LevelSourceFile(sources, 1);
    ASSERT_FALSE(lvl.empty());
    const pilot::GameRoot root(game_dir());
    MixingBackend& mixer = InstallMixing(pilot::RunConfig(root.path(), 60 * 60 * 2));
    plat::GetJournal().enabled = true;
    plat::GetJournal().keep_frames = false;
    game::startup();
    pilot::ScheduleKeys(mixer, pilot::ReadKeyScript(pilot::SiblingFile(lvl, ".keys")), mixer.frames());
    EXPECT_EQ(game::playlevel(1), 2);

    // The run was heard: the song and the effects of jumps, shots and cages.
    int effects_started = 0;
    for (const plat::AudioEvent& e : plat::GetJournal().audio)
        effects_started += e.op == "ResumeChannel" && e.path.find("music") == std::string::npos;
    EXPECT_GE(effects_started, 8);
    const std::vector<int16_t>& mix = mixer.samples();
    EXPECT_GT(mix.size(), std::size_t(2 * 44100 * 12));
    EXPECT_GT(peak(mix), 8000);
    EXPECT_EQ(FullScaleSamples(mix), 0);
    // Loud enough to be heard over a room, with room left under full scale.
    const double loudness = kit::integrated_loudness(heard(mix), 44100);
    EXPECT_GE(loudness, -18.0);
    EXPECT_LE(loudness, -16.0);
}

}  // namespace
}  // namespace content_test
