// Pictures and sounds are read whole, so only regular files of a sane size
// are read: a folder, a pipe or a huge sparse file where one should be
// gives a null handle and one line naming it, whether or not it was
// opened ahead on the decoding threads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "plat/headless.hpp"
#include "plat/platform.hpp"
#include "support/scratch_dir.hpp"

namespace {

using testing_support::ScratchDir;

struct Kind {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

const Kind kKinds[] = {
    {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    {"a terabyte, sparse",
     [](const std::filesystem::path& p) {
         { std::ofstream(p) << "x"; }
         std::filesystem::resize_file(p, uintmax_t{1} << 40);
     }},
};

TEST(MediaFileKind, OnlyRegularFilesOfASaneSizeAreReadAsPictures) {
    for (const Kind& kind : kKinds) {
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (ahead ? ", prefetched" : ""));
            ScratchDir dir;
            plat::HeadlessBackend& backend = plat::InstallHeadless({.root = dir.str()});
            kind.make(dir.path() / "pic.png");
            if (ahead) plat::PrefetchImages({"pic.png"});
            EXPECT_FALSE(plat::LoadImage("pic.png"));
            const std::vector<std::string> lines = backend.printed();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("pic.png"), std::string::npos) << lines[0];
        }
    }
}

TEST(MediaFileKind, OnlyRegularFilesOfASaneSizeAreReadAsSounds) {
    for (const Kind& kind : kKinds) {
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (ahead ? ", prefetched" : ""));
            ScratchDir dir;
            plat::HeadlessBackend& backend = plat::InstallHeadless({.root = dir.str()});
            kind.make(dir.path() / "fx.ogg");
            if (ahead) plat::PrefetchSounds({"fx.ogg"});
            EXPECT_EQ(plat::LoadSound("fx.ogg"), nullptr);
            ASSERT_EQ(backend.printed().size(), 1u);
            EXPECT_NE(backend.printed()[0].find("fx.ogg"), std::string::npos) << backend.printed()[0];
        }
    }
}

}  // namespace
