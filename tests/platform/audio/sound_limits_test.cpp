// Sounds whose length at the mixer rate would be out of all proportion to
// their file: refused with a line naming the file, before any large buffer.
#include <gtest/gtest.h>

#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using testing_support::OggToneBytes;

TEST(SoundLimits, AVeryLowSampleRateCannotBlowASmallFileUpToGigabytes) {
    testing_support::ScratchDir dir;
    plat::HeadlessBackend& backend = plat::InstallHeadless({.root = dir.str()});
    struct Case {
        int rate;
        int64_t frames;
        bool loads;
    };
    // 2,000 frames at 1 Hz would be 88.2 million frames (33 minutes) at the
    // mixer rate, from a file of 3 kilobytes; a second at 8 kHz loads.
    for (const Case& c : {Case{1, 2000, false}, Case{8000, 8000, true}}) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rate) + " Hz");
        dir.write("low.ogg", OggToneBytes({.rate = c.rate, .channels = 1, .frames = c.frames, .hz = 0.1}));
        const size_t printed = backend.printed().size();
        const plat::Sound sound = plat::LoadSound("low.ogg");
        EXPECT_EQ(sound != nullptr, c.loads);
        if (c.loads) continue;
        ASSERT_EQ(backend.printed().size(), printed + 1);
        EXPECT_NE(backend.printed().back().find("low.ogg"), std::string::npos);
        EXPECT_NE(backend.printed().back().find("too long"), std::string::npos);
    }
}

}  // namespace
