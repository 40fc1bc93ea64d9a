// Every problem with a file from outside reaches the one print line, named,
// whichever part of the platform found it: a picture, a sound refused at
// load, or a sound found damaged later while a decoding thread reads ahead.
// Nothing of it goes to the error stream instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/audio/mixer.hpp"
#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/png_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using testing_support::OggToneBytes;
using testing_support::ScratchDir;

// A long tone with one page halfway through spoilt (its checksum no longer
// matches): the load sees a sound of the full length, and only the decode
// ahead finds the samples of that page missing.
std::string ToneDamagedHalfway() {
    std::string bytes = OggToneBytes({.rate = 44100, .channels = 1, .frames = 44100 * 6});
    const size_t page = bytes.find("OggS", bytes.size() / 2);
    EXPECT_NE(page, std::string::npos);
    const size_t body = page + 27 + static_cast<unsigned char>(bytes[page + 26]);
    bytes[body + 10] = static_cast<char>(bytes[body + 10] ^ 0x5A);
    return bytes;
}

struct Case {
    const char* what;
    const char* file;
    std::function<std::string()> bytes;
    std::function<void()> use;
};

TEST(FileProblems, EachReachesThePrintLineNamingTheFile) {
    const Case cases[] = {
        {"a picture that is not a PNG", "media/pic.png", [] { return std::string("not a picture"); },
         [] { EXPECT_FALSE(plat::LoadImage("media\\pic.png")); }},
        {"a strip of too few cells", "media/strip.png",
         [] { return testing_support::PngFromArgb(8, 4, std::vector<uint32_t>(32, 0xFF102030u), false); },
         [] { EXPECT_FALSE(plat::LoadAnimImage("media\\strip.png", 4, 4, 0, 3)); }},
        {"a sound that is not an Ogg", "media/fx.ogg", [] { return std::string("not a sound"); },
         [] { EXPECT_EQ(plat::LoadSound("media\\fx.ogg"), nullptr); }},
        {"a sound damaged past its start", "media/song.ogg", ToneDamagedHalfway,
         [] {
             plat::Sound song = plat::LoadSound("media\\song.ogg", 1);
             ASSERT_NE(song, nullptr);
             song->wait_samples(song->frames);  // the decode ahead has read it all
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        plat::HeadlessBackend& backend = plat::InstallHeadless({.root = dir.str()});
        dir.write(c.file, c.bytes());
        testing::internal::CaptureStderr();
        c.use();
        const std::string stderr_text = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stderr_text, "");
        const std::vector<std::string> lines = backend.printed();
        ASSERT_EQ(lines.size(), 1u);
        std::string name = c.file;
        name.replace(name.find('/'), 1, "\\");
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    }
}

}  // namespace
