// One scripted headless run, done twice, must give the same frames, the
// same sounds and the same random numbers: the ground every game test
// stands on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using testing_support::ScratchDir;

struct RunRecord {
    std::vector<uint64_t> frame_hashes;
    std::vector<std::string> audio;
    std::vector<int> randoms;
    int64_t virtual_time = 0;

    bool operator==(const RunRecord&) const = default;
};

// A little program: a box steered by the cursor keys, a blip on every
// jump, a random star each frame, paced like the game's play loop.
RunRecord RunScript(const std::string& root) {
    auto& hb = plat::InstallHeadless({.root = root, .keep_frames = 1});
    hb.load_script(
        "5 down 39\n"
        "40 up 39\n"
        "20 tap 88\n"
        "30 tap 88\n"
        "45+3 tap 27\n");
    RunRecord record;
    hb.on_present = [&](int64_t) { record.frame_hashes.push_back(plat::FrameHash(plat::FrameView(hb.last_frame()))); };

    plat::SetAppTitle("determinism");
    plat::Graphics(640, 480, 0, 60, 0);
    plat::Timer timer = plat::CreateTimer(60);
    plat::SeedRnd(plat::MilliSecs());
    plat::Sound blip = plat::LoadSound("blip.ogg", 0);
    plat::Channel last;
    float x = 100;
    for (int frame = 0; frame < 60; ++frame) {
        if (plat::KeyDown(39)) x += 2.5f;
        if (plat::KeyHit(88)) last = plat::PlaySound(blip);
        record.randoms.push_back(plat::Rand(0, 639));
        plat::Cls();
        plat::SetColor(255, 200, 0);
        plat::DrawRect(x, 200, 32, 32);
        plat::DrawRect(static_cast<float>(record.randoms.back()), 10, 2, 2);
        plat::SetColor(255, 255, 255);
        record.randoms.push_back(plat::ChannelPlaying(last));
        plat::Flip(-1);
        plat::WaitTimer(timer);
    }
    // A busy loop that waits for a key without presenting, as key capture does.
    int captured = 0;
    while (!captured)
        for (int vk = 1; vk < 256 && !captured; ++vk)
            if (plat::KeyHit(vk)) captured = vk;
    record.randoms.push_back(captured);
    for (const auto& e : plat::GetJournal().audio) {
        std::ostringstream line;
        line << e.frame << ' ' << e.op << ' ' << e.path << ' ' << e.channel << ' ' << e.value;
        record.audio.push_back(line.str());
    }
    record.virtual_time = hb.now();
    return record;
}

TEST(Determinism, AScriptedRunGivesIdenticalResultsTwice) {
    ScratchDir dir;
    dir.write("blip.ogg", testing_support::OggToneBytes({.frames = 8820}));

    RunRecord first = RunScript(dir.str());
    RunRecord second = RunScript(dir.str());

    ASSERT_EQ(first.frame_hashes.size(), 60u);
    EXPECT_EQ(first, second);
    // The run did what the script said: the box moved, both jumps sounded,
    // and the busy loop caught Escape.
    EXPECT_NE(first.frame_hashes.front(), first.frame_hashes.back());
    int plays = 0;
    for (const auto& line : first.audio) plays += line.find("PlaySound") != std::string::npos;
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(first.randoms.back(), 27);
}

}  // namespace
