// Frames drawn in bands of rows side by side: the helper threads behave
// in a child process made by fork, which inherits none of them.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx_fixture.hpp"
#include "plat/blitter_paths.hpp"

namespace {

using gfx_test::Drawing;

// A full-screen picture and a half-transparent one over it: large enough
// to be drawn in bands.
uint64_t DrawAndHash(const plat::Image& back, const plat::Image& veil) {
    plat::Cls();
    plat::SetBlend(3);
    plat::DrawImage(back, 0, 0);
    plat::DrawImage(veil, 13, 7);
    const plat::FrameView v = plat::BackBufferView();
    uint64_t hash = 1469598103934665603u;
    for (int i = 0; i < v.width * v.height; ++i) hash = (hash ^ v.pixels[i]) * 1099511628211u;
    return hash;
}

TEST_F(Drawing, BandsDrawTheSameInAChildOfFork) {
    std::vector<uint32_t> px(640 * 480), veil(640 * 480);
    for (int i = 0; i < 640 * 480; ++i) {
        px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        veil[i] = (i % 7 == 0 ? 0u : 0x80000000u) | 0x00336699u;
    }
    const plat::Image back = gfx_test::ImageOf(640, 480, px);
    const plat::Image top = gfx_test::ImageOf(640, 480, veil);
    plat::UseDrawBands(4);  // the helpers are running from here on
    const uint64_t banded = DrawAndHash(back, top);
    plat::UseDrawBands(1);
    ASSERT_EQ(DrawAndHash(back, top), banded);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A helper the child thinks it has would never answer: the draw
        // would hang.
        plat::UseDrawBands(4);
        const bool same = DrawAndHash(back, top) == banded;
        std::_Exit(same ? 0 : 1);
    }
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < 2000 && (done = waitpid(child, &status, WNOHANG)) == 0; ++waited) usleep(10000);
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child hung drawing in bands";
    }
    ASSERT_EQ(done, child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child drew a different frame";
}

}  // namespace
