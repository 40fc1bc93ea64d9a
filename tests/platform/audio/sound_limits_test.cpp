// Sounds whose length at the mixer rate would be out of all proportion to
// their file: refused with a line naming the file, before any large buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "audio_probe.hpp"
#include "core/shared/media_budget.hpp"
#include "fuzz/checksum_mend.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/address_space_limit.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"
#include "support/sparse_file.hpp"

namespace {

using testing_support::OggToneBytes;

// A file whose identification header states `rate` and whose last page
// claims `frames` in all, with its page checksums mended.
std::string WithClaims(std::string file, uint32_t rate, int64_t frames) {
    auto* bytes = reinterpret_cast<uint8_t*>(file.data());
    const size_t packet = 27 + bytes[26];  // the first page holds the header packet alone
    for (int i = 0; i < 4; ++i) bytes[packet + 12 + static_cast<size_t>(i)] = static_cast<uint8_t>(rate >> (8 * i));
    const size_t last = file.rfind("OggS");
    for (int i = 0; i < 8; ++i) bytes[last + 6 + static_cast<size_t>(i)] = static_cast<uint8_t>(frames >> (8 * i));
    fuzz_inputs::MendOggChecksums(bytes, file.size());
    return file;
}

// The loads run where the address space has room for 12 MB more, so that a
// refusal after the room is made would fail there (std::bad_alloc ends the
// child) instead of passing unseen.
TEST(SoundLimits, AVeryLowSampleRateCannotBlowASmallFileUpToGigabytes) {
    if (!testing_support::kAddressSpaceCanBeLimited) GTEST_SKIP() << testing_support::kNoAddressSpaceLimit;
    testing_support::ScratchDir dir;
    plat::HeadlessBackend& backend = plat::InstallHeadless({.root = dir.str()});
    struct Case {
        int rate;
        int64_t frames;
        bool loads;
    };
    // 2,000 frames at 1 Hz would be 88.2 million frames (33 minutes, 176 MB)
    // at the mixer rate, from a file of 3 kilobytes; a second at 8 kHz loads.
    for (const Case& c : {Case{1, 2000, false}, Case{8000, 8000, true}}) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rate) + " Hz");
        dir.write("low.ogg", OggToneBytes({.rate = c.rate, .channels = 1, .frames = c.frames, .hz = 0.1}));
        const testing_support::LimitedRun run = testing_support::RunWithAddressSpaceLimit(int64_t{12} << 20, [&] {
            const size_t printed = backend.printed().size();
            const plat::Sound sound = plat::LoadSound("low.ogg");
            std::string result = sound ? "a sound" : "none";
            for (size_t i = printed; i < backend.printed().size(); ++i) result += "\n" + backend.printed()[i];
            return result;
        });
        ASSERT_TRUE(run.outcome.ok()) << run.outcome.describe();
        if (c.loads) {
            EXPECT_EQ(run.result, "a sound");
            continue;
        }
        const std::string expected = "none\n";
        ASSERT_EQ(run.result.compare(0, expected.size(), expected), 0) << run.result;
        const std::string line = run.result.substr(expected.size());
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
        EXPECT_NE(line.find("low.ogg"), std::string::npos) << line;
        EXPECT_NE(line.find("too long"), std::string::npos) << line;
    }
}

// A file's bytes take their share of the media budget before they are
// read: one past it is refused naming it, and nothing is read (under the
// limit, 16 MB read first would end the child).
TEST(SoundLimits, AFilePastTheMediaBudgetIsRefusedBeforeItIsRead) {
    if (!testing_support::kAddressSpaceCanBeLimited) GTEST_SKIP() << testing_support::kNoAddressSpaceLimit;
    testing_support::ScratchDir dir;
    plat::HeadlessBackend& backend = plat::InstallHeadless({.root = dir.str()});
    ASSERT_TRUE(testing_support::WriteSparseFile(dir.path() / "big.ogg", int64_t{16} << 20, "OggS"));
    const testing_support::LimitedRun run = testing_support::RunWithAddressSpaceLimit(int64_t{12} << 20, [&] {
        plat::detail::SetMediaBudgetForTesting(int64_t{4} << 20);
        const size_t printed = backend.printed().size();
        const plat::Sound sound = plat::LoadSound("big.ogg");
        std::string result = sound ? "a sound" : "none";
        for (size_t i = printed; i < backend.printed().size(); ++i) result += "\n" + backend.printed()[i];
        return result;
    });
    ASSERT_TRUE(run.outcome.ok()) << run.outcome.describe();
    EXPECT_EQ(run.result, "none\nLoadSound: \"big.ogg\" needs 16 MB of memory, more than the 4 MB left of the 4 MB "
                          "kept for pictures and sounds");
}

// What a header states is checked against what a sound card plays and what
// the file's packets can hold, before any buffer is sized from it.
TEST(SoundLimits, RatesAndLengthsTheFileCannotBackAreNotTakenAtTheirWord) {
    testing_support::ScratchDir dir;
    auto& probe = audio_testing::InstallProbe({.root = dir.str()});
    // Eight seconds: long enough to take more than one page of sound, so
    // that the last page's claim is the file's length.
    const std::string tone = OggToneBytes({.rate = 44100, .channels = 2, .frames = 352800, .hz = 441});
    const int64_t twenty_minutes = int64_t{44100} * 60 * 20;
    struct Case {
        const char* name;
        uint32_t rate;
        int64_t claimed;
        bool loads;
        int64_t plays;  // frames at the mixer rate it plays for, when it loads
    };
    const Case cases[] = {
        // Would ask for terabytes at once.
        {"4 GHz, 4e12 frames", 4000000000u, 4000000000000, false, 0},
        {"just past the fastest card", 192001, 352800, false, 0},
        {"the fastest card", 192000, 352800, true, 81034},  // 352,800 frames at 192 kHz
        // A few kilobytes cannot hold 20 minutes: it plays what it holds.
        {"claims 20 minutes", 44100, twenty_minutes - 1, true, 352800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("fx.ogg", WithClaims(tone, c.rate, c.claimed));
        const size_t printed = probe.printed().size();
        const plat::Sound sound = plat::LoadSound("fx.ogg");
        EXPECT_EQ(sound != nullptr, c.loads);
        if (!c.loads) {
            ASSERT_EQ(probe.printed().size(), printed + 1);
            EXPECT_NE(probe.printed().back().find("fx.ogg"), std::string::npos);
            EXPECT_NE(probe.printed().back().find("sample rate"), std::string::npos) << probe.printed().back();
            continue;
        }
        // Give or take the last block, which a lying last page no longer trims.
        const plat::Channel channel = plat::PlaySound(sound);
        probe.mixer->advance(c.plays - 1);
        EXPECT_EQ(plat::ChannelPlaying(channel), 1);
        probe.mixer->advance(4096);
        EXPECT_EQ(plat::ChannelPlaying(channel), 0);
    }
}

}  // namespace

// Every logical stream a file begins costs its headers' parsing when it
// opens: a chain of thousands of tiny links would hold the start for most
// of a minute. A few still play, one after the other; more are refused.
TEST(SoundLimits, AChainOfManyOggStreamsIsRefusedNamingTheFile) {
    testing_support::ScratchDir dir;
    auto& probe = audio_testing::InstallProbe({.root = dir.str()});
    const int64_t link_frames = 441;
    auto chain = [&](int links, bool own_serials) {
        std::string file;
        for (int i = 0; i < links; ++i)
            file += OggToneBytes({.frames = link_frames, .hz = 441.0 + i, .serial = own_serials ? 100 + i : 7});
        return file;
    };
    struct Case {
        int links;
        bool own_serials;
        bool loads;
    };
    for (const Case& c : {Case{3, true, true}, Case{16, true, true}, Case{17, true, false}, Case{200, true, false},
                          Case{40, false, false}}) {
        SCOPED_TRACE(std::to_string(c.links) + (c.own_serials ? " links" : " links of one serial"));
        dir.write("chain.ogg", chain(c.links, c.own_serials));
        for (bool prefetched : {false, true}) {
            SCOPED_TRACE(prefetched ? "prefetched" : "loaded");
            if (prefetched) plat::PrefetchSounds({"chain.ogg"});
            const size_t printed = probe.printed().size();
            const plat::Sound sound = plat::LoadSound("chain.ogg");
            ASSERT_EQ(sound != nullptr, c.loads);
            if (!c.loads) {
                ASSERT_EQ(probe.printed().size(), printed + 1);
                EXPECT_NE(probe.printed().back().find("\"chain.ogg\" is a chain of more than 16 Ogg streams"),
                          std::string::npos)
                    << probe.printed().back();
                continue;
            }
            EXPECT_EQ(probe.printed().size(), printed);
            // Every link plays, whole, in turn.
            const plat::Channel channel = plat::PlaySound(sound);
            int64_t played = 0;
            while (plat::ChannelPlaying(channel) && played <= c.links * link_frames) {
                probe.mixer->advance(1);
                ++played;
            }
            EXPECT_EQ(played, c.links * link_frames);
        }
    }
}
