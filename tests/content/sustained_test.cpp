// The saucer's hum and the balloon's sound are one-shots the game starts
// again each time they end. In the real game on a device that mixes ahead
// in chunks, as a sound card does, each repeat must begin where the last
// ended, within one frame of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content_set.hpp"
#include "core/audio/mixer.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"
#include "pilot/pilot_session.hpp"
#include "support/device_backend.hpp"

namespace content_test {
namespace {

constexpr int64_t kGameFrame = 44100 / 60;

struct Repeats {
    int found = 0;           // repeats that followed the one before without a break
    int64_t longest_hole = 0;
};

// Each start of `sound` in the mix is found by its first frames, heard
// alone at full volume; a start within three chunks of the last one's end
// is a repeat.
Repeats FindRepeats(const std::vector<int16_t>& mix, const Pcm& sound) {
    const int64_t length = int64_t(sound.frames()), heard = int64_t(mix.size() / 2);
    const int64_t probe = 32;
    auto starts_at = [&](int64_t at) {
        for (int64_t i = 0; i < probe; ++i)
            for (int side = 0; side < 2; ++side)
                if (mix[size_t(2 * (at + i) + side)] != sound.samples[size_t(i * sound.channels + side * (sound.channels - 1))])
                    return false;
        return true;
    };
    Repeats r;
    int64_t last = -1;
    for (int64_t at = 0; at + probe <= heard; ++at) {
        if (!starts_at(at)) continue;
        const int64_t hole = last < 0 ? -1 : at - (last + length);
        if (hole >= 0 && hole <= 3 * 1024) {
            ++r.found;
            r.longest_hole = std::max(r.longest_hole, hole);
        }
        last = at;
        at += probe;
    }
    return r;
}

TEST(Sustained, TheSaucerAndTheBalloonRepeatWithNoHoleLongerThanAFrame) {
    struct Case {
        int level;
        bool stored_keys;  // else the pibbit stands still
        int64_t frames;    // of the level at most
        const char* sound;
    };
    // Standing at the start of level 1 the saucer hovers overhead; level 4's
    // stored run rides the balloon across the lake.
    for (const Case& c : {Case{1, false, 700, "ufo"}, Case{4, true, 2500, "vehicle0"}}) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.sound);
        const std::string sources = std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels";
        const pilot::GameRoot root(game_dir());
        testing_support::DeviceBackend& device = testing_support::InstallDevice(pilot::RunConfig(root.path(), 60 * 60 * 2));
        game::startup();
        // Only the effects are heard, at full volume, so each repeat shows
        // sample for sample; the sounds are decoded whole before play.
        game::volume_music = 0;
        game::volume_sound = 10;
        for (const plat::Sound& s : {game::snd_ufo, game::snd_vehicles[0]}) {
            ASSERT_NE(s, nullptr);
            s->wait_samples(s->frames);
        }
        const int64_t start = device.frames();
        if (c.stored_keys)
            pilot::ScheduleKeys(device, pilot::ReadKeyScript(pilot::SiblingFile(pilot::LevelSourceFile(sources, c.level), ".keys")),
                                start);
        device.on_present = [&](int64_t f) {
            if (f - start >= c.frames) throw plat::StopRun{};
        };
        try {
            game::playlevel(c.level);
        } catch (const plat::StopRun&) {
        }
        device.on_present = nullptr;
        const Repeats r = FindRepeats(device.samples(), decode_ogg(game_dir() + "/media/sounds/" + c.sound + ".ogg"));
        EXPECT_GE(r.found, 3);
        EXPECT_LE(r.longest_hole, kGameFrame);
    }
}

}  // namespace
}  // namespace content_test
