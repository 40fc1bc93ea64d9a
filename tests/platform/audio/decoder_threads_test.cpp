// The threads that decode pictures and sounds ahead: a program may end
// while they work, and a child process made by fork, which inherits none of
// them, must load and play what it prefetches and end cleanly. Each case
// runs in a child, ended by exit so that everything static is torn down
// (the sanitizer build reports any use of what is gone).
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "audio_probe.hpp"
#include "plat/platform.hpp"
#include "support/child_process.hpp"
#include "support/ogg_fixtures.hpp"
#include "support/png_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace {

using audio_testing::InstallProbe;
using testing_support::ChildOutcome;
using testing_support::OggToneBytes;
using testing_support::RunInChild;
using testing_support::ScratchDir;

// A second of tone at the mixer's rate: its samples are decoded ahead,
// a job the sound's prefetch hands on to the other set of threads.
std::string Tone() {
    static const std::string bytes = OggToneBytes({.rate = 44100, .channels = 2, .frames = 44100, .hz = 330});
    return bytes;
}

std::vector<std::string> WriteSounds(const ScratchDir& dir, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back("sounds\\s" + std::to_string(i) + ".ogg");
        dir.write("sounds/s" + std::to_string(i) + ".ogg", Tone());
    }
    return paths;
}

std::vector<uint32_t> Picture(uint32_t seed) {
    std::vector<uint32_t> px(48 * 32);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>((i + seed) * 2654435761u >> 8);
    return px;
}

std::vector<uint32_t> Pixels(const plat::Image& image) {
    std::vector<uint32_t> out;
    if (!image) return out;
    plat::Pixmap pm = plat::LockImage(image);
    for (int y = 0; y < plat::ImageHeight(image); ++y)
        for (int x = 0; x < plat::ImageWidth(image); ++x) out.push_back(plat::ReadPixel(pm, x, y));
    return out;
}

// The first `frames` frames the sound plays, rendered straight away.
std::vector<int16_t> Played(audio_testing::ProbeBackend& probe, const plat::Sound& sound, int frames) {
    if (!sound) return {};
    plat::Channel ch = plat::PlaySound(sound);
    std::vector<int16_t> out = probe.render(frames);
    plat::StopChannel(ch);
    return out;
}

TEST(DecoderThreads, AProgramEndsCleanlyWhilePrefetchesRun) {
    ScratchDir dir;
    const std::vector<std::string> paths = WriteSounds(dir, 64);
    for (int run = 0; run < 3; ++run) {
        const ChildOutcome child = RunInChild([&] {
            plat::InstallHeadless({.root = dir.str()});
            plat::PrefetchSounds(paths);
            std::exit(0);
            return 1;
        });
        EXPECT_TRUE(child.ok()) << "run " << run << ": " << child.describe();
    }
}

TEST(DecoderThreads, AChildOfForkLoadsAndPlaysWhatWasPrefetched) {
    ScratchDir dir;
    auto& probe = InstallProbe({.root = dir.str()});
    plat::SetMaskColor(255, 0, 255);
    for (const char* name : {"before", "at_fork", "in_child"})
        dir.write(std::string("media/") + name + ".png",
                  testing_support::PngFromArgb(48, 32, Picture(static_cast<uint32_t>(name[0])), false));
    const std::vector<std::string> sounds = WriteSounds(dir, 3);
    constexpr int kFrames = 44100;

    // Both sets of threads run in the parent before the fork.
    plat::PrefetchImages({"media\\before.png"});
    const std::vector<uint32_t> before = Pixels(plat::LoadImage("media\\before.png"));
    ASSERT_EQ(before.size(), 48u * 32u);
    plat::PrefetchSounds({sounds[0]});
    const std::vector<int16_t> tone = Played(probe, plat::LoadSound(sounds[0], 0), kFrames);
    ASSERT_EQ(tone.size(), 2u * kFrames);
    const std::vector<uint32_t> at_fork = Pixels(plat::LoadImage("media\\at_fork.png"));
    const std::vector<uint32_t> in_child = Pixels(plat::LoadImage("media\\in_child.png"));

    // Work under way or queued as the process forks.
    plat::PrefetchImages({"media\\at_fork.png"});
    plat::PrefetchSounds({sounds[1]});
    const ChildOutcome child = RunInChild([&] {
        int failed = 0;
        if (Pixels(plat::LoadImage("media\\at_fork.png")) != at_fork) failed |= 1;
        if (Played(probe, plat::LoadSound(sounds[1], 0), kFrames) != tone) failed |= 2;
        plat::PrefetchImages({"media\\in_child.png"});
        if (Pixels(plat::LoadImage("media\\in_child.png")) != in_child) failed |= 4;
        plat::PrefetchSounds({sounds[2]});
        if (Played(probe, plat::LoadSound(sounds[2], 0), kFrames) != tone) failed |= 8;
        std::exit(failed);
        return failed;
    });
    EXPECT_TRUE(child.ok()) << child.describe()
                            << " (bits: 1 picture prefetched at the fork, 2 sound prefetched at the fork,"
                               " 4 picture prefetched in the child, 8 sound prefetched in the child)";
    // The parent's threads carry on.
    EXPECT_EQ(Pixels(plat::LoadImage("media\\at_fork.png")), at_fork);
    EXPECT_EQ(Played(probe, plat::LoadSound(sounds[1], 0), kFrames), tone);
}

// The threads this process has now.
int ThreadCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}

// A fork's child may find the allocator's locks held by threads it does
// not have, so it starts no thread (and takes no lock) until it first uses
// the decoders; what was queued at the fork then runs on its own threads.
// The child forks again before that use, so a grandchild inherits the
// queue too.
TEST(DecoderThreads, AChildOfForkStartsNoThreadUntilItUsesThem) {
    ScratchDir dir;
    InstallProbe({.root = dir.str()});
    constexpr int kPictures = 48;
    std::vector<std::string> paths;
    std::vector<std::vector<uint32_t>> expected;
    for (int i = 0; i < kPictures; ++i) {
        std::vector<uint32_t> px(256 * 256);
        for (size_t k = 0; k < px.size(); ++k) px[k] = 0xFF000000u | static_cast<uint32_t>((k + i) * 2654435761u >> 8);
        const std::string name = "media/p" + std::to_string(i) + ".png";
        dir.write(name, testing_support::PngFromArgb(256, 256, px, false));
        paths.push_back("media\\p" + std::to_string(i) + ".png");
        expected.push_back(std::move(px));
    }
    // Far more pictures than threads: most are still queued at the fork.
    plat::PrefetchImages(paths);
    const ChildOutcome child = RunInChild([&] {
        if (ThreadCount() != 1) return 1;
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // not left behind should the child be killed
            int failed = ThreadCount() != 1 ? 4 : 0;
            for (int i = 0; i < kPictures; ++i)
                if (Pixels(plat::LoadImage(paths[i])) != expected[i]) failed |= 8;
            std::exit(failed);
        }
        int status = -1;
        if (grandchild < 0 || waitpid(grandchild, &status, 0) != grandchild) return 16;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return WIFEXITED(status) ? WEXITSTATUS(status) : 32;
        int failed = 0;
        for (int i = 0; i < kPictures; ++i)
            if (Pixels(plat::LoadImage(paths[i])) != expected[i]) failed |= 2;
        std::exit(failed);
        return failed;
    });
    EXPECT_TRUE(child.ok()) << child.describe()
                            << " (bits: 1 the child had threads at once, 2 the child's pictures differ,"
                               " 4 the grandchild had threads at once, 8 the grandchild's pictures differ,"
                               " 16 no grandchild, 32 the grandchild was killed)";
    for (int i = 0; i < kPictures; ++i) EXPECT_EQ(Pixels(plat::LoadImage(paths[i])), expected[i]) << paths[i];
}

}  // namespace
